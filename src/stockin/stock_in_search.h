#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// The reagent search of the stock-in page: what the typed text searches, the queries
// (one per search, the manufacturer's name joined) and the exact pick.

// What a search text looks in, by its first character.
enum class StockInSearchKind {
    NoQuery,  // a first character of another kind, or a barcode of the wrong length
    Name,     // a non-ASCII first character: 试剂名称
    Barcode,  // a digit: 条形码
    Pinyin,   // "A" to "z" (with the six signs between "Z" and "a"): 拼音代码
    All,      // an empty text: every reagent in use
};

// One candidate row: a reagent in use with its manufacturer's name.
struct StockInCandidate {
    qint64 reagentId = 0;
    QString name;
    QString pinyin;
    QString packageSize;
    QString unit;
    QString group;
    QString manufacturerId;  // 厂商ID as stored
    QString approval;
    QString barcode;
    QString manufacturerName;  // empty when the ID names no manufacturer
};

// The grid column that shows the field a kind searches: 2 name, 3 barcode, 1 pinyin; -1 otherwise.
int StockInSearchColumn(StockInSearchKind kind);

// The field of a candidate in the kind's column.
QString CandidateField(const StockInCandidate& candidate, StockInSearchKind kind);

// The text with every half-width and full-width blank removed.
QString RemoveSearchBlanks(const QString& text);

// Full-width letters, digits and signs (U+FF01 to U+FF5E) turned to their ASCII forms.
QString ToHalfWidth(const QString& text);

// The kind of a typed search. Barcodes are searched only at 13 characters unless the
// supplier limit is on.
StockInSearchKind ClassifyStockInSearch(const QString& typed, bool supplierLimit);

// The kind that Enter in the search box compares by (no half-width conversion; an empty
// text and other first characters give NoQuery).
StockInSearchKind ClassifyStockInEnter(const QString& typed);

struct StockInSearchResult {
    StockInSearchKind kind = StockInSearchKind::NoQuery;
    QString stripped;  // the text without blanks, which the query searches for
    bool queried = false;
    QList<StockInCandidate> rows;
    QString failure;  // a read that failed or stopped early: no row, and why
};

// The typed search. With `supplierLimit`, only reagents that the supplier (`supplierId`,
// -1 when none is chosen) delivered between a year before `today` and `today`.
StockInSearchResult SearchReagentsForStockIn(Database& db, const QString& typed, bool supplierLimit, qint64 supplierId,
                                             const QDate& today);

// The reagents in use that the supplier delivered in the two years up to `today`.
RowsRead<StockInCandidate> ListSupplierReagentsForStockIn(Database& db, qint64 supplierId, const QDate& today);

// The groups of the reagents in use, in order, and one group's reagents in use.
RowsRead<QString> ListStockInReagentGroups(Database& db);
RowsRead<StockInCandidate> ListGroupReagentsForStockIn(Database& db, const QString& group);

// The first candidate whose field in the kind's column equals `typed` exactly; -1 when none.
int FindExactCandidate(const QList<StockInCandidate>& rows, StockInSearchKind kind, const QString& typed);

// A caption of the candidate list: its whole text, and the end of it that counts the
// candidates, which the caption keeps in view while the text before it gives way.
struct StockInSearchCaption {
    QString text;
    QString figures;
};

// After a typed search: " 检索到含有[typed]的试剂信共有N条。"
StockInSearchCaption TypedSearchCaption(const QString& typed, int count);
// After a name search that took no reagent over, given the typed text without blanks:
// "试剂名称含有〖…〗的试剂共有N条试剂信息，…"
StockInSearchCaption NameSearchCaption(const QString& stripped, int count);
// After listing a supplier's reagents: "供应商为〖…〗的试剂信息共N条。"
StockInSearchCaption SupplierReagentsCaption(const QString& supplier, int count);
// After listing a group's reagents: " group共有N试剂记录。"
StockInSearchCaption GroupReagentsCaption(const QString& group, int count);
