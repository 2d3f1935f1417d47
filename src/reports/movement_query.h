#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "stockout/movement_kind.h"

class Database;

// The movement query: the recorded stock-ins, stock-outs or write-offs of a period,
// narrowed by supplier, manufacturer, reagent and group, one grid line per movement.

// What tells the three kinds apart in the query, beyond their flag and word.
struct MovementKindInfo {
    QString reportName;    // title of the printed sheet and workbook
    QString personHeader;  // title of the last grid column
    int right;             // rights position of the query
};
const MovementKindInfo& MovementKindOf(MovementKind kind);

enum class MovementPeriod { Today, ThisMonth, LastMonth, ThisYear, LastYear, AnyTime, Custom };

// A filter combo's choice; not chosen (item 0 or none) leaves the filter out.
struct MovementFilter {
    bool chosen = false;
    qint64 value = 0;
    QString text;
};

struct MovementQueryRequest {
    MovementKind kind = MovementKind::StockIn;
    MovementPeriod period = MovementPeriod::AnyTime;
    QDate today;
    QDate start;  // the custom period, in either order
    QDate end;
    MovementFilter supplier;
    MovementFilter manufacturer;
    MovementFilter reagent;
    MovementFilter group;  // matched by its text
};

// The result as the grid shows it: 18 texts per line from the line number on, and the
// total of the amounts as shown, so that the amount column foots.
struct MovementQueryResult {
    QString description;  // "〖2016年5月〗由甲公司提供的乙厂生产的生化试剂A入库"
    QList<QStringList> lines;
    double total = 0;
};

inline constexpr int kMovementColumns = 18;

// The grid's column titles for the kind.
QStringList MovementHeaders(MovementKind kind);
// The default column widths, as LoadGridColumnWidths takes them.
inline const QString kMovementWidths = QStringLiteral("38,92,128,66,66,87,35,45,33,60,92,60,89,65,112,79,71,60");
inline const QString kMovementWidthSection = QStringLiteral("出入库查询列表");

// The query's statement with its bound values and its readable description.
struct MovementStatement {
    QString sql;
    QVariantList params;
    QString description;
};
MovementStatement MovementQueryStatement(const MovementQueryRequest& request);

MovementQueryResult RunMovementQuery(Database& db, const MovementQueryRequest& request);

// "  〖…〗…入库试剂记录共：N条，合计金额：￥1,234.50".
QString MovementCaption(const MovementQueryResult& result);

// An amount rounded half away from zero to two decimals, as the grid shows it.
double RoundedAmount(double value);

// One choice of a filter combo: its text and value.
struct FilterItem {
    QString text;
    qint64 value = 0;
};

// The filter lists, without the empty item 0 the combos put first.
QList<FilterItem> MovementSuppliers(Database& db);
QList<FilterItem> MovementManufacturers(Database& db);
QList<FilterItem> MovementGroups(Database& db);
// Reagents with any movement, by ID; a reagent gone from the catalogue keeps an empty name.
QList<FilterItem> MovementReagents(Database& db);
// Reagents with movements whose pinyin code holds the typed text, by name; stopped
// reagents only when `withStopped`.
QList<FilterItem> SearchMovementReagents(Database& db, const QString& pinyin, bool withStopped);
