#pragma once

#include "data/number_text.h"
#include "stockin/stock_in_documents.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

class Database;

// What the barcode-label page lists and prints: stocked-in lines picked from a tree of
// years, months and leaves (documents, suppliers, invoices or storage places), and the
// texts of one label.

// How the label tree is organised: the index of the page's organisation combo.
enum LabelTreeMode { LabelByDocument = 0, LabelBySupplier = 1, LabelByInvoice = 2, LabelByPlace = 3 };

// The combo's four items, "按入库单号" ... "按存放地点", in mode order.
QStringList LabelTreeModeTexts();
// The root's title: the mode's item text + "组织查询".
QString LabelTreeRootTitle(int mode);
// The title of the list's column 7: "入库单号", "供应商", "发票号码" or "存放地点".
QString LabelOrganisationHeader(int mode);

// The tree's years, months and leaves are the stock-in page's: ListStockInYears,
// ListStockInMonths and ListStockInTreeLeaves.
using LabelTreeLeaf = StockInTreeLeaf;

// One stocked-in line of the label list.
struct LabelLine {
    qint64 movementId = 0;
    QString reagentName;
    QDate stockInDate;
    QString packageSize;
    QString batch;
    QDate expiry;
    QString manufacturer;
    QString organisation;  // column 7: document number, supplier, invoice or place, by mode
    QString operatorName;
    double quantity = 0;
    double price = 0;
    QString unit;
    QString barcode;
    bool printTicked = false;  // the reagent's 条码输出 is "1"
};

// The stock-in lines of a leaf, in booking order: by document the whole document
// whatever its date; by supplier, invoice or place the leaf's lines of that month.
RowsRead<LabelLine> LabelLines(Database& db, int mode, const LabelTreeLeaf& leaf, int year, int month);

// A date on a label: year-month-day without leading zeros ("2016-5-7"); empty for no date.
QString FormatLabelDate(const QDate& date);

// The labels printed of one line: the whole part of its copies, none below 1.
qint64 LabelCopiesOf(const QString& copiesText);
// The labels a print run makes of the ticked lines, given each line's copies text: the
// sum of their LabelCopiesOf, so that the number the run announces is the number it prints
// (a negative count takes nothing away from the other lines).
qint64 LabelCopyTotal(const QStringList& copiesTexts);

// One line of text on the label board: its top-left corner in board pixels and its text.
struct LabelText {
    QPoint at;
    QString text;
};

// The label's text lines: name, stock-in date, expiry and operator; and with a copy
// number k > 0 the "编号：k/copies" line that only printed labels carry.
QList<LabelText> LabelTexts(const LabelLine& line, qint64 copyNumber = 0, const QString& copiesText = QString());

// What a print run printed of one line.
struct PrintedLabels {
    QString reagentName;
    QString barcode;
    qint64 copies = 0;
};

// The usage-log item of a print run: "打印入库单形码" followed by what was printed.
QString LabelPrintLogItem(const QList<PrintedLabels>& printed);

// --- Label PDFs

// The print job's name, with which a label PDF's name begins.
inline const QString kLabelJobName = QStringLiteral("条形码打印");
// The folder labels printed to "PDF文件" are written into: <program folder>/条码标签.
QString LabelPdfFolderPath();
// The name of the `sequence`th label PDF written in the millisecond `at`.
QString LabelPdfName(const QDateTime& at, int sequence);
// Removes the label PDFs half written there by a program killed while it wrote them
// (RemoveLeftStagedFiles).
void RemoveLeftLabelPdfs();
