/*
 * Turns text typed into the stock-in search box into a reagent query and reads the matches.
 * ClassifyStockInSearch picks the column from the first character of the blank-free, half-width
 * text. SearchReagentsForStockIn then adds a LIKE filter on that column to the shared SELECT, and
 * with the supplier limit the delivery subquery, binding values in placeholder order. The supplier
 * and group listings reuse the same SELECT, ORDER BY and ReadCandidate, so every list has one row
 * shape. FindExactCandidate and the caption builders work only on rows already read.
 */
#include "stockin/stock_in_search.h"

#include "data/date_text.h"
#include "data/like_pattern.h"
#include "platform/database.h"

namespace {

// The column order here is the order ReadCandidate reads by position, 1 to 10. The LEFT JOIN keeps
// reagents whose 厂商ID has no row in 厂商, which gives an empty manufacturer name. Callers append
// further " AND …" conditions, so the WHERE must stay last.
const QString kSelect = QStringLiteral(
    "SELECT r.试剂ID, r.试剂名称, r.拼音代码, r.规格, r.单位, r.组别, r.厂商ID, r.批准文号, r.条形码, m.名称 "
    "FROM 试剂信息表 r LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID WHERE r.停用 = '1'");
const QString kOrder = QStringLiteral(" ORDER BY r.试剂ID");
// Reagents the supplier delivered within a period: two dates and the supplier's ID.
const QString kDelivered = QStringLiteral(
    " AND r.试剂ID IN (SELECT 试剂ID FROM 试剂变动 WHERE 变动标志 = '1' AND 供应商ID = ? "
    "AND 登记日期 BETWEEN ? AND ?)");

// Positions are one-based and follow kSelect's column list, so adding or reordering a selected
// column means changing both.
StockInCandidate ReadCandidate(const RowCursor& rs) {
    StockInCandidate c;
    c.reagentId = rs.integer(1);
    c.name = rs.text(2);
    c.pinyin = rs.text(3);
    c.packageSize = rs.text(4);
    c.unit = rs.text(5);
    c.group = rs.text(6);
    c.manufacturerId = rs.text(7);
    c.approval = rs.text(8);
    c.barcode = rs.text(9);
    c.manufacturerName = rs.text(10);
    return c;
}

RowsRead<StockInCandidate> Candidates(Database& db, const QString& sql, const QVariantList& params) {
    return QueryRows<StockInCandidate>(db, sql, params, ReadCandidate);
}

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }
// Code points 65 to 122 take in A–Z, a–z and the six signs between them, so '[' or '_' also counts
// as pinyin.
bool IsPinyinLetter(QChar c) { return c.unicode() >= 65 && c.unicode() <= 122; }

}  // namespace

int StockInSearchColumn(StockInSearchKind kind) {
    switch (kind) {
        case StockInSearchKind::Name:
            return 2;
        case StockInSearchKind::Barcode:
            return 3;
        case StockInSearchKind::Pinyin:
            return 1;
        default:
            return -1;
    }
}

// Must pick the field that StockInSearchColumn maps to a grid column. FindExactCandidate uses the
// column only to reject kinds that have no field.
QString CandidateField(const StockInCandidate& c, StockInSearchKind kind) {
    switch (kind) {
        case StockInSearchKind::Name:
            return c.name;
        case StockInSearchKind::Barcode:
            return c.barcode;
        case StockInSearchKind::Pinyin:
            return c.pinyin;
        default:
            return {};
    }
}

QString RemoveSearchBlanks(const QString& text) {
    QString out = text;
    out.remove(QChar(' '));
    out.remove(QChar(0x3000));
    return out;
}

// Each code point from U+FF01 to U+FF5E moves down by 0xFEE0: U+FF21 (Ａ) becomes 0x41 (A), and
// U+FF11 (１) becomes '1'.
QString ToHalfWidth(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) c = QChar(c.unicode() - 0xFEE0);
    return out;
}

// Full-width input is converted before the checks, so thirteen full-width digits count as a
// barcode. Without the supplier limit, "123" gives NoQuery.
StockInSearchKind ClassifyStockInSearch(const QString& typed, bool supplierLimit) {
    const QString converted = ToHalfWidth(RemoveSearchBlanks(typed));
    if (converted.isEmpty()) return StockInSearchKind::All;
    const QChar first = converted.front();
    if (first.unicode() > 127) return StockInSearchKind::Name;
    if (IsDigit(first))
        return supplierLimit || converted.size() == 13 ? StockInSearchKind::Barcode : StockInSearchKind::NoQuery;
    if (IsPinyinLetter(first)) return StockInSearchKind::Pinyin;
    return StockInSearchKind::NoQuery;
}

// Unlike the typed search, a digit gives Barcode at any length.
StockInSearchKind ClassifyStockInEnter(const QString& typed) {
    const QString stripped = RemoveSearchBlanks(typed);
    if (stripped.isEmpty()) return StockInSearchKind::NoQuery;
    const QChar first = stripped.front();
    if (first.unicode() > 127) return StockInSearchKind::Name;
    if (IsPinyinLetter(first)) return StockInSearchKind::Pinyin;
    if (IsDigit(first)) return StockInSearchKind::Barcode;
    return StockInSearchKind::NoQuery;
}

StockInSearchResult SearchReagentsForStockIn(Database& db, const QString& typed, bool supplierLimit, qint64 supplierId,
                                             const QDate& today) {
    StockInSearchResult result;
    result.stripped = RemoveSearchBlanks(typed);
    result.kind = ClassifyStockInSearch(typed, supplierLimit);
    QString sql = kSelect;
    QVariantList params;
    switch (result.kind) {
        // Nothing is read here: queried stays false and rows stays empty.
        case StockInSearchKind::NoQuery:
            return result;
        case StockInSearchKind::Name:
            sql += QStringLiteral(" AND r.试剂名称 LIKE ?") + kLikeEscape;
            break;
        case StockInSearchKind::Barcode:
            sql += QStringLiteral(" AND r.条形码 LIKE ?") + kLikeEscape;
            break;
        case StockInSearchKind::Pinyin:
            sql += QStringLiteral(" AND r.拼音代码 LIKE ?") + kLikeEscape;
            break;
        case StockInSearchKind::All:
            break;
    }
    // The LIKE value must be bound before the supplier values, because its placeholder comes first
    // in the SQL. All adds no placeholder, so it binds no value.
    if (result.kind != StockInSearchKind::All) params.append(LikeContains(result.stripped));
    if (supplierLimit) {
        sql += kDelivered;
        // The values follow kDelivered's placeholders: supplier, then the start of the window,
        // then today. This window is one year, against two in ListSupplierReagentsForStockIn.
        params << supplierId << IsoDate(today.addYears(-1)) << IsoDate(today);
    }
    RowsRead<StockInCandidate> found = Candidates(db, sql + kOrder, params);
    result.rows = std::move(found.rows);
    result.failure = found.failure;
    result.queried = true;
    return result;
}

RowsRead<StockInCandidate> ListSupplierReagentsForStockIn(Database& db, qint64 supplierId, const QDate& today) {
    return Candidates(db, kSelect + kDelivered + kOrder, {supplierId, IsoDate(today.addYears(-2)), IsoDate(today)});
}

RowsRead<QString> ListStockInReagentGroups(Database& db) {
    return QueryRows<QString>(db, "SELECT 组别 FROM 试剂信息表 WHERE 停用 = '1' GROUP BY 组别", {},
                              [](const RowCursor& rs) { return rs.text(1); });
}

RowsRead<StockInCandidate> ListGroupReagentsForStockIn(Database& db, const QString& group) {
    return Candidates(db, kSelect + " AND r.组别 = ?" + kOrder, {group});
}

// Returns the first match only, comparing the whole text exactly and case-sensitively. Kinds whose
// column is -1 never match.
int FindExactCandidate(const QList<StockInCandidate>& rows, StockInSearchKind kind, const QString& typed) {
    if (StockInSearchColumn(kind) < 0) return -1;
    for (int i = 0; i < rows.size(); ++i)
        if (CandidateField(rows[i], kind) == typed) return i;
    return -1;
}

StockInSearchCaption TypedSearchCaption(const QString& typed, int count) {
    const QString figures = "共有" + QString::number(count) + "条。";
    return {" 检索到含有[" + typed + "]的试剂信" + figures, figures};
}

StockInSearchCaption NameSearchCaption(const QString& stripped, int count) {
    const QString figures = "共有" + QString::number(count) + "条试剂信息，选择试剂信息编辑可以增加试剂信息。";
    return {"试剂名称含有〖" + stripped + "〗的试剂" + figures, figures};
}

StockInSearchCaption SupplierReagentsCaption(const QString& supplier, int count) {
    const QString figures = "共" + QString::number(count) + "条。";
    return {"供应商为〖" + supplier + "〗的试剂信息" + figures, figures};
}

StockInSearchCaption GroupReagentsCaption(const QString& group, int count) {
    const QString figures = "共有" + QString::number(count) + "试剂记录。";
    return {" " + group + figures, figures};
}
