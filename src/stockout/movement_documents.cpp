/*
 * Reads stock-out and write-off lines from 试剂变动 with their reagent and operator, and turns them
 * into the history tree, grid rows and captions. Every line query goes through Lines, which
 * appends a caller's condition and order to one shared select and reads each row with ReadLine, so
 * the select's column order and ReadLine's positions must stay in step. Conditions bind the kind's
 * flag first (KindAnd) and the period's range texts after it, matching kRange's placeholders.
 * Captions end with MovementNodeFigures, whose total is summed by the same SumAsShown rule as a
 * grid column's footing.
 */
#include "stockout/movement_documents.h"

#include <cmath>

#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// Ends at WHERE: each caller appends its condition and then an ORDER BY. The LEFT JOIN keeps a
// line whose operator ID matches no user row.
const QString kLineSelect = QStringLiteral(
    "SELECT v.变动ID, v.登记日期, r.试剂名称, r.规格, v.批号, v.认领部门, v.认领人, v.数量, v.单价, r.单位, "
    "u.用户, r.组别, v.单号, v.报损原因, v.入库ID "
    "FROM 试剂变动 v "
    "JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
    "LEFT JOIN 用户名称及权限 u ON u.ID = v.操作者ID "
    "WHERE ");
// The 变动ID tie-break keeps lines of one date in booking order.
const QString kByDate = QStringLiteral(" ORDER BY v.登记日期, v.变动ID");
// Binds the flag first, then whatever StoredDateCondition takes, which MovementYearRange or
// MovementMonthRange supplies.
const QString kRange = "v.变动标志 = ? AND " + StoredDateCondition(QStringLiteral("v.登记日期"));

// Columns are read by their position in kLineSelect, counted from 1; adding or moving a selected
// column means renumbering here.
MovementLine ReadLine(const RowCursor& rs) {
    MovementLine l;
    l.movementId = rs.integer(1);
    l.date = rs.text(2);
    l.reagentName = rs.text(3);
    l.packageSize = rs.text(4);
    l.batch = rs.text(5);
    l.department = rs.text(6);
    l.person = rs.text(7);
    l.quantity = rs.number(8);
    l.price = rs.number(9);
    l.unit = rs.text(10);
    l.operatorName = rs.text(11);
    l.group = rs.text(12);
    l.slipNumber = rs.text(13);
    l.reason = rs.text(14);
    l.stockInId = rs.integer(15);
    return l;
}

RowsRead<MovementLine> Lines(Database& db, const QString& condition, const QVariantList& params,
                             const QString& order = kByDate) {
    return QueryRows<MovementLine>(db, kLineSelect + condition + order, params, ReadLine);
}

// Puts the flag before the range texts, the order in which kRange's placeholders stand.
QVariantList KindAnd(MovementKind kind, const QVariantList& rest) { return QVariantList{MovementFlag(kind)} + rest; }

// The kind's dates, walked through the kind-and-date index.
StoredDateColumn MovementDates(MovementKind kind) {
    return {QStringLiteral("登记日期"), QStringLiteral("FROM 试剂变动 WHERE 变动标志 = ?"), {MovementFlag(kind)}};
}

bool IsWriteOff(MovementKind kind) { return kind == MovementKind::WriteOff; }
QString Named(MovementKind kind, const char* stockOut, const char* writeOff) {
    return QString::fromUtf8(IsWriteOff(kind) ? writeOff : stockOut);
}

// Matches the number of names MovementTreeModeNames gives: ByReason exists only for write-offs.
int ModeCount(MovementKind kind) { return IsWriteOff(kind) ? 4 : 3; }

// The column a leaf of the mode names.
QString LeafColumn(int mode) {
    switch (mode) {
        case ByDepartment:
            return QStringLiteral("v.认领部门");
        case ByPerson:
            return QStringLiteral("v.认领人");
        case ByReason:
            return QStringLiteral("v.报损原因");
        // BySlip, and any mode not named above, groups by document number.
        default:
            return QStringLiteral("v.单号");
    }
}

// The date text of a stored 登记日期, its time of day after it. Read without the local time
// zone: a stored text names the wall-clock time, and the zone lookup is costly per row.
QString StoredDateText(const QString& stored) {
    const QDate date = QDate::fromString(stored.left(10), Qt::ISODate);
    // A text that does not start with a yyyy-MM-dd date goes through the general StoredDateTime
    // reading instead.
    if (!date.isValid()) return FullDateTimeText(StoredDateTime(stored));
    QTime time(0, 0);
    if (stored.size() > 10) {
        // Skips the separator after the date. Example: "2026-05-03 8:5:9" fails the ISO time,
        // which needs two-digit parts, and H:m:s reads it as 08:05:09; a time neither form reads
        // shows as midnight.
        const QString rest = stored.mid(11).trimmed();
        time = QTime::fromString(rest, Qt::ISODate);
        if (!time.isValid()) time = QTime::fromString(rest, QStringLiteral("H:m:s"));
        if (!time.isValid()) time = QTime(0, 0);
    }
    // Built as UTC, so no zone conversion moves the wall-clock time shown.
    return FullDateTimeText(QDateTime(date, time, Qt::UTC));
}

QString CountAndTotal(const QList<MovementLine>& lines, const QString& words) {
    return "共有" + QString::number(lines.size()) + words + MoneyText(MovementLinesTotal(lines));
}

}  // namespace

QVariantList MovementYearRange(int year) { return StoredYearRange(year).params(); }

QVariantList MovementMonthRange(int year, int month) { return StoredMonthRange(year, month).params(); }

RowsRead<int> ListMovementYears(Database& db, MovementKind kind) { return ListStoredYears(db, MovementDates(kind)); }

RowsRead<int> ListMovementMonths(Database& db, MovementKind kind, int year) {
    return ListStoredMonths(db, MovementDates(kind), year);
}

RowsRead<MovementLine> ListMovementSlipLines(Database& db, MovementKind kind, const QString& slipNumber) {
    // Found by the number's index; the kind is only checked on the rows it finds.
    return Lines(db, QStringLiteral("v.单号 = ? AND +v.变动标志 = ?"), {slipNumber, MovementFlag(kind)},
                 QStringLiteral(" ORDER BY v.变动ID"));
}

RowsRead<MovementLine> ListMovementLinesOfYear(Database& db, MovementKind kind, int year) {
    return Lines(db, kRange, KindAnd(kind, MovementYearRange(year)));
}

RowsRead<MovementLine> ListMovementLinesOfMonth(Database& db, MovementKind kind, int year, int month) {
    return Lines(db, kRange, KindAnd(kind, MovementMonthRange(year, month)));
}

QStringList MovementTreeModeNames(MovementKind kind) {
    if (IsWriteOff(kind))
        return {QStringLiteral("按报损单号"), QStringLiteral("按报损部门"), QStringLiteral("按报损人员"),
                QStringLiteral("按报损原因")};
    return {QStringLiteral("按出库单号"), QStringLiteral("按领取部门"), QStringLiteral("按领取人员")};
}

QString MovementTreeTitle(MovementKind kind, int mode) {
    // Guards the at() below: mode 3 has no name for a stock-out.
    if (mode < 0 || mode >= ModeCount(kind)) return {};
    return MovementTreeModeNames(kind).at(mode) + QStringLiteral("组织查询");
}

RowsRead<QString> ListMovementTreeLeaves(Database& db, MovementKind kind, int mode, int year, int month) {
    if (mode < 0 || mode >= ModeCount(kind)) return {};
    const QString column = LeafColumn(mode);
    // GROUP BY yields each distinct value of the month's lines of the kind once; lines with no
    // value form one group too.
    return QueryRows<QString>(db, "SELECT " + column + " FROM 试剂变动 v WHERE " + kRange + " GROUP BY " + column,
                              KindAnd(kind, MovementMonthRange(year, month)),
                              [](const RowCursor& rs) { return rs.text(1); });
}

RowsRead<MovementLine> ListMovementLinesOfNode(Database& db, MovementKind kind, int mode,
                                               const MovementTreeNode& node) {
    switch (node.level) {
        case 2:
            return ListMovementLinesOfYear(db, kind, node.year);
        case 3:
            return ListMovementLinesOfMonth(db, kind, node.year, node.month);
        case 4:
            // A document leaf ignores the node's month: the document is read whole, even if its
            // lines span months.
            if (mode == BySlip) return ListMovementSlipLines(db, kind, node.text);
            // Guards LeafColumn, which would fall back to the slip column for a mode the kind
            // lacks. Below, the leaf text is bound first because its placeholder precedes
            // kRange's.
            if (mode < 0 || mode >= ModeCount(kind)) return {};
            // An empty leaf stands for the lines that name no department, person or reason.
            return Lines(db, "IFNULL(" + LeafColumn(mode) + ", '') = IFNULL(?, '') AND " + kRange,
                         QVariantList{node.text} + KindAnd(kind, MovementMonthRange(node.year, node.month)));
        // The root (level 1) and no item (level 0) list no lines.
        default:
            return {};
    }
}

// The write-off layout has 报损原因 before 单号, which moves the hidden 变动ID and 入库ID columns from 14
// and 15 to 15 and 16; both hidden columns default to width 0.
const MovementGridColumns& MovementGridLayout(MovementKind kind) {
    static const MovementGridColumns stockOut{
        {"序号", "出库日期", "试剂名称", "试剂规格", "试剂批号", "认领部门", "领取人员", "数量", "单价", "单位", "金额",
         "操作人员", "试剂组别", "单号", "变动ID", "入库ID"},
        QStringLiteral("出库试剂信息列表"),
        QStringLiteral("39,91,78,76,72,74,60,40,60,60,77,76,72,109,0,0"),
        14,
        15};
    static const MovementGridColumns writeOff{
        {"序号", "报损日期", "试剂名称", "试剂规格", "试剂批号", "报损部门", "报损人员", "数量", "单价", "单位", "金额",
         "操作人员", "试剂组别", "报损原因", "单号", "变动ID", "入库ID"},
        QStringLiteral("报损试剂信息列表"),
        QStringLiteral("38,104,65,75,76,85,60,33,60,60,60,60,60,64,112,0,0"),
        15,
        16};
    return IsWriteOff(kind) ? writeOff : stockOut;
}

QList<QStringList> MovementGridRows(MovementKind kind, const QList<MovementLine>& lines) {
    QList<QStringList> rows;
    rows.reserve(lines.size());
    QString lastDate, lastDateText;  // a document's lines mostly share their date
    for (int i = 0; i < lines.size(); ++i) {
        const MovementLine& l = lines[i];
        // The date text is recomputed only when the stored text changes, so a run of equal dates
        // is parsed once.
        if (i == 0 || l.date != lastDate) {
            lastDate = l.date;
            lastDateText = StoredDateText(l.date);
        }
        QStringList cells{QString::number(i + 1),
                          lastDateText,
                          l.reagentName,
                          l.packageSize,
                          l.batch,
                          l.department,
                          l.person,
                          NumberText(l.quantity),
                          TwoDecimalText(l.price),
                          l.unit,
                          TwoDecimalText(l.quantity * l.price),
                          l.operatorName,
                          l.group};
        // The reason precedes the slip number, as in the write-off titles; the two ID cells end
        // every row at the indexes MovementGridLayout names.
        if (IsWriteOff(kind)) cells << l.reason;
        cells << l.slipNumber << QString::number(l.movementId) << QString::number(l.stockInId);
        rows.append(std::move(cells));
    }
    return rows;
}

double SumOfShownAmounts(const QStringList& shownAmounts) {
    QList<double> amounts;
    for (const QString& text : shownAmounts) {
        double value = 0;
        // A text that does not parse, such as an empty cell, is skipped.
        if (ParseNumber(text, &value)) amounts.append(value);
    }
    return SumAsShown(amounts);
}

double MovementLinesTotal(const QList<MovementLine>& lines) {
    QList<double> amounts;
    amounts.reserve(lines.size());
    // Each amount is quantity times unit price, the product the grid's amount cell shows, summed
    // by the same SumAsShown as a shown column.
    for (const MovementLine& l : lines) amounts.append(l.quantity * l.price);
    return SumAsShown(amounts);
}

QString MovementSlipCaption(MovementKind kind, const QString& slipNumber, const QList<MovementLine>& lines) {
    return Named(kind, "出库单号〖", "报损单号〖") + slipNumber + "〗" + MovementNodeFigures(kind, 4, lines);
}

QString MovementNodeCaption(MovementKind kind, int mode, const MovementTreeNode& node,
                            const QList<MovementLine>& lines) {
    const QString year = QString::number(node.year) + "年";
    switch (node.level) {
        case 4: {
            static const char* const stockOut[] = {"月出库单号为〖", "月领取部门为〖", "月领取人为〖"};
            static const char* const writeOff[] = {"月报损单号为〖", "月报损部门为〖", "月报损人为〖",
                                                   "月报损原因为〖"};
            // Clamps the mode into the text table, so a mode beyond the kind's count picks its
            // last text. Example: a stock-out leaf X of May 2026 in mode 1 gives 2026年5月领取部门为〖X〗,
            // then the figures.
            const int m = qBound(0, mode, ModeCount(kind) - 1);
            return year + QString::number(node.month) +
                   QString::fromUtf8(IsWriteOff(kind) ? writeOff[m] : stockOut[m]) + node.text + "〗" +
                   MovementNodeFigures(kind, node.level, lines);
        }
        case 3:
            return year + QString::number(node.month) + "月" + MovementNodeFigures(kind, node.level, lines);
        case 2:
            return year + MovementNodeFigures(kind, node.level, lines);
        // The root and the no-item level 0 both get the kind's prompt.
        default:
            return Named(kind, " 请选择出库查询条件", " 请选择报损查询条件");
    }
}

QString MovementNodeFigures(MovementKind kind, int level, const QList<MovementLine>& lines) {
    // A leaf's words leave out the kind, which the leaf text before them already names.
    if (level < 2) return {};
    return CountAndTotal(lines, level == 4 ? QStringLiteral("条试剂信息,金额总计：￥")
                                           : Named(kind, "条试剂出库信息,金额总计：￥", "条试剂报损信息,金额总计：￥"));
}
