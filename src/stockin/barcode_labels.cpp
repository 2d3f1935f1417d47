/*
 * Builds the barcode-label page's data: the organisation combo's texts and titles, the stock-in
 * lines of one tree leaf read with one parameterised query, the texts and positions of one label,
 * the copy counts and usage-log item of a print run, and the names of label PDFs. The mode ints
 * are LabelTreeMode values. LabelLines, LabelOrganisationHeader and the root title all switch on
 * the same value, so the list's column 7 and its header agree. The only state kept here is the
 * compiled PDF-name pattern.
 */
#include "stockin/barcode_labels.h"

#include "data/number_text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "data/date_text.h"
#include "platform/database.h"
#include "platform/file_system.h"
#include "platform/program_folder.h"

namespace {

const QString kStockIn = QStringLiteral("1");  // 变动标志 of a stock-in line

// Copies beyond this are taken as this many; nobody prints more labels in one run.
constexpr double kMostCopies = 1e9;

}  // namespace

QStringList LabelTreeModeTexts() {
    return {QStringLiteral("按入库单号"), QStringLiteral("按供应商"), QStringLiteral("按发票号码"),
            QStringLiteral("按存放地点")};
}

QString LabelTreeRootTitle(int mode) {
    const QStringList texts = LabelTreeModeTexts();
    // Out-of-range modes are clamped rather than refused: mode -1 gives the first item's title,
    // and mode 9 gives the last item's.
    return texts.value(std::clamp(mode, 0, int(texts.size()) - 1)) + QStringLiteral("组织查询");
}

QString LabelOrganisationHeader(int mode) {
    switch (mode) {
        case LabelBySupplier:
            return QStringLiteral("供应商");
        case LabelByInvoice:
            return QStringLiteral("发票号码");
        case LabelByPlace:
            return QStringLiteral("存放地点");
        default:
            return QStringLiteral("入库单号");
    }
}

RowsRead<LabelLine> LabelLines(Database& db, int mode, const LabelTreeLeaf& leaf, int year, int month) {
    QString sql = QStringLiteral(
        "SELECT v.变动ID, v.登记日期, v.批号, v.有效期, v.数量, v.单价, v.存放地点, v.单号, v.发票号, "
        "r.试剂名称, r.规格, r.单位, r.条形码, r.条码输出, m.名称, s.名称, u.用户 "
        "FROM 试剂变动 v "
        "LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
        "LEFT JOIN 厂商 m ON m.厂商ID = v.厂家ID "
        "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID "
        "LEFT JOIN 用户名称及权限 u ON u.ID = v.操作者ID "
        "WHERE v.变动标志 = ? AND ");
    // The stock-in flag is always the first parameter. Each mode then appends its own condition
    // and parameters in the order of the ? marks.
    QVariantList params{kStockIn};
    if (mode == LabelByDocument) {
        sql += QStringLiteral("v.单号 = ?");
        params.append(leaf.text);
    } else {
        switch (mode) {
            case LabelBySupplier:
                sql += QStringLiteral("v.供应商ID = ?");
                params.append(leaf.value);
                break;
            case LabelByInvoice:
                // COALESCE makes rows with a NULL invoice match a leaf whose text is empty; the
                // place condition below does the same.
                sql += QStringLiteral("COALESCE(v.发票号, '') = ?");
                params.append(leaf.text);
                break;
            default:
                sql += QStringLiteral("COALESCE(v.存放地点, '') = ?");
                params.append(leaf.text);
                break;
        }
        // Only the supplier, invoice and place modes narrow to the month, comparing the booking
        // date as >= from and < before.
        const StoredDateRange range = StoredMonthRange(year, month);
        sql += QStringLiteral(" AND v.登记日期 >= ? AND v.登记日期 < ?");
        params << range.from << range.before;
    }
    sql += QStringLiteral(" ORDER BY v.变动ID");

    Recordset rs = db.query(sql, params);
    // On a failed query the rows stay empty and the failure text goes back to the caller.
    if (!rs.ok()) return {{}, ReadFailureMessage(db)};
    RowsRead<LabelLine> lines;
    for (; !rs.atEnd(); rs.moveNext()) {
        LabelLine line;
        // The indices count the SELECT's columns from 1: 1 is 变动ID, 10 the reagent name, 15 the
        // maker, 16 the supplier and 17 the user.
        line.movementId = rs.integer(1);
        line.stockInDate = StoredDate(rs.value(2));
        line.batch = rs.text(3);
        line.expiry = StoredDate(rs.value(4));
        line.quantity = rs.number(5);
        line.price = rs.number(6);
        line.reagentName = rs.text(10);
        line.packageSize = rs.text(11);
        line.unit = rs.text(12);
        line.barcode = rs.text(13);
        line.printTicked = rs.text(14) == QLatin1String("1");
        line.manufacturer = rs.text(15);
        line.operatorName = rs.text(17);
        // Column 7 follows the same mode as the WHERE clause: supplier name (16), invoice (9),
        // place (7) or document number (8).
        switch (mode) {
            case LabelBySupplier:
                line.organisation = rs.text(16);
                break;
            case LabelByInvoice:
                line.organisation = rs.text(9);
                break;
            case LabelByPlace:
                line.organisation = rs.text(7);
                break;
            default:
                line.organisation = rs.text(8);
                break;
        }
        lines.rows.append(line);
    }
    return lines;
}

QString FormatLabelDate(const QDate& date) {
    if (!date.isValid()) return QString();
    // arg(int) pads nothing, so the seventh of May 2016 gives "2016-5-7".
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

qint64 LabelCopiesOf(const QString& copiesText) {
    const double copies = LeadingNumber(copiesText);
    // Anything below 1 counts as none, and the rest is floored after the cap. A leading number of
    // 2.7 gives 2; one of 0.5 or -3 gives 0.
    return copies < 1 ? 0 : qint64(std::floor(std::min(copies, kMostCopies)));
}

qint64 LabelCopyTotal(const QStringList& copiesTexts) {
    qint64 total = 0;
    for (const QString& text : copiesTexts) total += LabelCopiesOf(text);
    return total;
}

QList<LabelText> LabelTexts(const LabelLine& line, qint64 copyNumber, const QString& copiesText) {
    QList<LabelText> texts{
        {QPoint(15, 77), QStringLiteral("试剂名称：") + line.reagentName},
        {QPoint(15, 95), QStringLiteral("入库：") + FormatLabelDate(line.stockInDate)},
        {QPoint(125, 95), QStringLiteral("失效：") + FormatLabelDate(line.expiry)},
        {QPoint(15, 113), QStringLiteral("入库人员：") + line.operatorName},
    };
    // Previews pass 0 and get four lines. Printing passes k from 1 and adds the numbered line at
    // the operator line's height, to its right.
    if (copyNumber > 0)
        texts.append(
            {QPoint(125, 113), QStringLiteral("编号：") + QString::number(copyNumber) + QLatin1Char('/') + copiesText});
    return texts;
}

QString LabelPrintLogItem(const QList<PrintedLabels>& printed) {
    QStringList parts;
    for (const PrintedLabels& p : printed) {
        // Lines with no copy printed are left out, so two lines printed 2 and 1 times read
        // "A[x]2份；B[y]1份".
        if (p.copies > 0)
            parts.append(p.reagentName + QLatin1Char('[') + p.barcode + QLatin1Char(']') + QString::number(p.copies) +
                         QStringLiteral("份"));
    }
    QString item = QStringLiteral("打印入库单形码");
    if (!parts.isEmpty()) item += QStringLiteral("：") + parts.join(QStringLiteral("；"));
    return item;
}

QString LabelPdfFolderPath() { return ProgramPath(QStringLiteral("条码标签")); }

QString LabelPdfName(const QDateTime& at, int sequence) {
    // The sequence is padded to three digits: 7 gives "_007.pdf" and 1234 gives "_1234.pdf", which
    // is why the pattern below allows three or more.
    return kLabelJobName + QLatin1Char('_') + at.toString(QStringLiteral("yyyyMMdd_HHmmss_zzz")) +
           QStringLiteral("_%1.pdf").arg(sequence, 3, 10, QLatin1Char('0'));
}

void RemoveLeftLabelPdfs() {
    // The pattern is anchored and built once, so only whole names of LabelPdfName's form are
    // offered to RemoveLeftStagedFiles for removal.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kLabelJobName) + QStringLiteral("_[0-9]{8}_[0-9]{6}_[0-9]{3}_[0-9]{3,}\\.pdf")));
    RemoveLeftStagedFiles(LabelPdfFolderPath(), kLabelJobName,
                          [](const QString& name) { return form.match(name).hasMatch(); });
}
