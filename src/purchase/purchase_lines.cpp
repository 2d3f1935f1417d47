/*
 * Turns purchase lines into the 15 cell texts and the numeric figures the grid shows, reads edited
 * rows back into lines, and builds the captions and total shown around them. PurchaseLineTexts and
 * PurchaseLineRows give a fill's texts and PurchaseColumnNumbers its figures; ReadPurchaseLines
 * does the reverse, checking each numeric cell in column order. The caption builders end with the
 * matching *Figures text, so a caption's tail and its figures part never differ.
 */
#include "purchase/purchase_lines.h"

#include "data/number_text.h"

namespace {

// An ID of 0 or less shows as an empty cell, and ReadIdCell reads an empty cell as 0, so a line
// that is not stored keeps 0 through a fill and read-back.
QString IdText(qint64 id) { return id > 0 ? QString::number(id) : QString(); }

PurchaseOutcome CellRefusal(int line, const QString& column) {
    PurchaseOutcome out;
    out.message = "第" + QString::number(line) + "条试剂的〖" + column + "〗不是有效的数字，请修改后再操作！";
    out.flags = 48;
    out.title = QStringLiteral("朔禾软件友情提示：");
    return out;
}

// An amount cell; an empty cell reads 0 where `emptyIsZero`.
bool ReadAmountCell(const QString& text, bool emptyIsZero, double* value) {
    *value = 0;
    // Only stock passes emptyIsZero, so an empty quantity or price cell is handed to ParseAmount
    // like any other text.
    if (emptyIsZero && text.trimmed().isEmpty()) return true;
    return ParseAmount(text, value) == AmountText::Ok;
}

// A whole-number ID cell; empty reads 0.
bool ReadIdCell(const QString& text, qint64* value) {
    *value = 0;
    // Whitespace is trimmed; text that is not a plain integer, such as "12.0", and any negative
    // value such as "-3" are refused, so stored IDs are never negative.
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < 0) return false;
    *value = v;
    return true;
}

}  // namespace

const QStringList& PurchaseGridHeaders() {
    // Each index must match its PurchaseColumn constant, because ReadPurchaseLines names a refused
    // column by the header at that index; 序号 appears twice, for Number and Sequence.
    static const QStringList headers = {"序号", "试剂名称", "试剂规格", "生产厂家", "供应商", "组  别", "库存", "拟购",
                                        "单价", "单位",     "金额",     "试剂ID",   "供ID",   "ID",     "序号"};
    return headers;
}

// Relies on the enum values 0 to 3: Supplier gives "1" and HeadcountModule gives "4".
QString OrderKindText(OrderSourceKind kind) { return QString::number(int(kind) + 1); }

QStringList PurchaseLineTexts(const PurchaseLine& l) {
    // The stock uses SingleNumberText or NumberText according to the line's stockSingle flag; the
    // supplier ID is always printed, even 0, unlike the other IDs.
    const QString stock = l.stockSingle ? SingleNumberText(l.stock) : NumberText(l.stock);
    return {QString::number(l.number),
            l.reagentName,
            l.specification,
            l.manufacturer,
            l.supplierName,
            l.group,
            stock,
            NumberText(l.quantity),
            TwoDecimalText(l.price),
            l.unit,
            TwoDecimalText(l.amount),
            IdText(l.reagentId),
            QString::number(l.supplierId),
            IdText(l.lineId),
            IdText(l.sequence)};
}

QList<QStringList> PurchaseLineRows(const QList<PurchaseLine>& lines) {
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (const PurchaseLine& l : lines) rows.append(PurchaseLineTexts(l));
    return rows;
}

// Any column without a figure, such as a text column, gives 0 for each line, so the list always
// has one value per line.
QList<double> PurchaseColumnNumbers(const QList<PurchaseLine>& lines, int column) {
    QList<double> out;
    out.reserve(lines.size());
    for (const PurchaseLine& l : lines) {
        switch (column) {
            case PurchaseColumn::Stock:
                out.append(l.stock);
                break;
            case PurchaseColumn::Quantity:
                out.append(l.quantity);
                break;
            case PurchaseColumn::Price:
                out.append(l.price);
                break;
            case PurchaseColumn::Amount:
                out.append(l.amount);
                break;
            default:
                out.append(0);
                break;
        }
    }
    return out;
}

// On the first bad cell it returns at once, leaving *lines untouched, since out is copied only at
// the end; lines may be null when the caller only needs the check.
PurchaseOutcome ReadPurchaseLines(const QList<QStringList>& rows, QList<PurchaseLine>* lines) {
    QList<PurchaseLine> out;
    out.reserve(rows.size());
    const QStringList& headers = PurchaseGridHeaders();
    for (int i = 0; i < rows.size(); ++i) {
        QStringList r = rows[i];
        while (r.size() < PurchaseColumn::Count) r.append(QString());
        PurchaseLine l;
        // The line number comes from the row's position; the text in column 0 is not read.
        l.number = i + 1;
        l.reagentName = r[PurchaseColumn::Name];
        l.specification = r[PurchaseColumn::Specification];
        l.manufacturer = r[PurchaseColumn::Manufacturer];
        l.supplierName = r[PurchaseColumn::Supplier];
        l.group = r[PurchaseColumn::Group];
        l.unit = r[PurchaseColumn::Unit];
        if (!ReadAmountCell(r[PurchaseColumn::Stock], true, &l.stock))
            return CellRefusal(i + 1, headers[PurchaseColumn::Stock]);
        if (!ReadAmountCell(r[PurchaseColumn::Quantity], false, &l.quantity))
            return CellRefusal(i + 1, headers[PurchaseColumn::Quantity]);
        if (!ReadAmountCell(r[PurchaseColumn::Price], false, &l.price))
            return CellRefusal(i + 1, headers[PurchaseColumn::Price]);
        const struct {
            int column;
            qint64* field;
        } ids[] = {{PurchaseColumn::ReagentId, &l.reagentId},
                   {PurchaseColumn::SupplierId, &l.supplierId},
                   {PurchaseColumn::LineId, &l.lineId},
                   {PurchaseColumn::Sequence, &l.sequence}};
        // Checks the ID columns in the order of the table above and refuses the first that fails,
        // naming its header.
        for (const auto& id : ids)
            if (!ReadIdCell(r[id.column], id.field)) return CellRefusal(i + 1, headers[id.column]);
        // The Amount cell is never read; the amount is recomputed, for example price 2.5 and
        // quantity 4 give 10.
        l.amount = l.price * l.quantity;
        out.append(l);
    }
    if (lines) *lines = out;
    PurchaseOutcome ok;
    ok.ok = true;
    return ok;
}

QString OrderListCaption(const QString& orderNumber, int lineCount, double total) {
    return "  定单号为〖" + orderNumber + "〗" + OrderListCaptionFigures(lineCount, total);
}

QString GenerationCaption(int cycleDays, const QString& sourceName, double total) {
    return " 在未来〖" + QString::number(cycleDays) + "〗天内应向〖" + sourceName + "〗采购如下," +
           GenerationCaptionFigures(total);
}

QString OrderListCaptionFigures(int lineCount, double total) {
    return "采购订单有" + QString::number(lineCount) + "条试剂信息,合计金额：￥" + MoneyText(total);
}

QString GenerationCaptionFigures(double total) { return "共计：￥" + MoneyText(total); }

// Collects the amounts in line order and leaves the summing to SumAsShown.
double PurchaseLinesTotal(const QList<PurchaseLine>& lines) {
    QList<double> amounts;
    amounts.reserve(lines.size());
    for (const PurchaseLine& l : lines) amounts.append(l.amount);
    return SumAsShown(amounts);
}
