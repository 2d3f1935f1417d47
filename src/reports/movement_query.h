#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/query_rows.h"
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

// The result as the grid shows it: 18 texts per line from the line number on, each line's
// amount as shown (rounded to the fen) as a number, and their total, so that the amount
// column foots. A read that failed or stopped early gives no line and its failure.
struct MovementQueryResult {
    QString description;  // "〖2016年5月〗由甲公司提供的乙厂生产的生化试剂A入库"
    QList<QStringList> lines;
    QList<double> amounts;
    double total = 0;
    QString failure;  // empty when every line was read
};

inline constexpr int kMovementColumns = 18;
// The grid columns of the figures the totals are made of.
inline constexpr int kMovementAmountColumn = 9;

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
QString MovementCaption(const QString& description, int lineCount, double total);
QString MovementCaption(const MovementQueryResult& result);
// The caption's end that the user asked for, kept in view before the description:
// "试剂记录共：N条，合计金额：￥1,234.50".
QString MovementCaptionFigures(int lineCount, double total);

// --- The query's printed report and workbook

// ReportTitlePrefix + the kind's report name: "市一医院试剂入库查询报表".
QString MovementReportName(const QString& titlePrefix, MovementKind kind);
// The period as the report names it: "2026年12月" (this or last month), "2026年12月14日"
// (today), "2026年" (this or last year), "2026年1月1日-2026年3月31日" (custom, earlier day
// first) or "不限时间". Counted from the request's own day.
QString MovementReportPeriod(const MovementQueryRequest& request);
// The filters as the print's condition line names them: "〖供应商〗甲 〖组别〗不限 〖试剂名称〗不限
// 〖生产厂家〗不限".
QString MovementReportFilters(const MovementQueryRequest& request);
// The same line piece by piece: each filter's label and the chosen name or "不限". Where the
// line cannot be printed whole, the chosen names give way in the order of `yieldRank`: the
// reagent's first, then the supplier's, the manufacturer's and the group's.
struct MovementFilterPiece {
    QString label;
    QString value;
    bool chosen = false;
    int yieldRank = 0;
};
QList<MovementFilterPiece> MovementReportFilterPieces(const MovementQueryRequest& request);

enum class MovementReportUse { Print, Export };
struct MovementReportCheck {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};
// The checks before the print or the export, in order: the query report right (26), a grid
// of `gridRows` rows (title counted) with a data row, then the query's own layout. A list the
// quick tree filled is not the query's report: the refusal, with an information icon, sends
// the user to the advanced query.
MovementReportCheck CheckMovementReport(MovementReportUse use, const QString& rights, const QString& userName,
                                        int gridRows, bool queryLayout);

// One choice of a filter combo: its text and value.
struct FilterItem {
    QString text;
    qint64 value = 0;
};

// The filter lists, without the empty item 0 the combos put first.
RowsRead<FilterItem> MovementSuppliers(Database& db);
RowsRead<FilterItem> MovementManufacturers(Database& db);
RowsRead<FilterItem> MovementGroups(Database& db);
// Reagents with any movement, by ID; a reagent gone from the catalogue keeps an empty name.
RowsRead<FilterItem> MovementReagents(Database& db);
// Reagents with movements whose pinyin code holds the typed text, by name; stopped
// reagents only when `withStopped`.
RowsRead<FilterItem> SearchMovementReagents(Database& db, const QString& pinyin, bool withStopped);
