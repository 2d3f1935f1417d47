#include "ui/print_layout.h"
#include "ui/report_printer.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QToolButton>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include "app/globals.h"
#include "platform/message_box.h"
#include "support/child_process.h"
#include "support/disk_space.h"
#include "support/file_mode.h"
#include "support/pdf_text.h"
#include "ui/report_preview.h"

namespace {

const QString kTitle = QStringLiteral("检验科试剂采购申请表");
const QStringList kHeadings = {QStringLiteral("序号"),     QStringLiteral("试剂名称"), QStringLiteral("试剂规格"),
                               QStringLiteral("生产厂家"), QStringLiteral("库存"),     QStringLiteral("拟购"),
                               QStringLiteral("单价"),     QStringLiteral("单位"),     QStringLiteral("金额")};

QString BodyName(int n) { return QStringLiteral("青霉素皮试液%1").arg(n, 3, 10, QLatin1Char('0')); }

// A requisition-like sheet: title, condition line and heading as head rows, then `bodyRows`
// rows whose second cell reads BodyName(1), BodyName(2), ...
void BuildSheet(ReportGrid& grid, int bodyRows) {
    grid.reset(2, 9);
    grid.mergeRow(1);
    grid.setRowHeight(1, 50);
    grid.setText(1, 1, kTitle);
    grid.setFontSize(1, 1, 1, 9, 35);
    grid.setBold(1, 1, 1, 9, true);
    grid.setAlignment(1, 1, 1, 9, 5);
    grid.mergeRow(2);
    grid.setRowHeight(2, 40);
    grid.setText(2, 1, QStringLiteral("  采购单位：检验科      供应商：华东医药"));
    grid.setFontSize(2, 1, 2, 9, 24);
    const double widths[] = {80, 200, 160, 170, 80, 80, 120, 80, 170};
    for (int c = 1; c <= 9; ++c) grid.setColumnWidth(c, widths[c - 1]);
    int row = grid.appendRow();
    for (int c = 1; c <= 9; ++c) grid.setText(row, c, kHeadings[c - 1]);
    for (int n = 1; n <= bodyRows; ++n) {
        row = grid.appendRow();
        grid.setText(row, 1, QString::number(n));
        grid.setText(row, 2, BodyName(n));
        grid.setText(row, 3, QStringLiteral("1ml*10支"));
        grid.setText(row, 9, QStringLiteral("12.50"));
    }
    grid.setRowHeights(3, grid.rowCount(), 50);
    grid.setFontSize(3, 1, 3, 9, 25);
    grid.setBold(3, 1, 3, 9, true);
    grid.setFontSize(4, 1, grid.rowCount(), 9, 22);
    grid.setAlignment(3, 1, grid.rowCount(), 9, 5);
    grid.setBackground(1, 1, grid.rowCount(), 9, Qt::white);
    grid.setLines(3, 1, grid.rowCount(), 9, ReportLine::All);
    grid.setHeadRowCount(3);
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // points
};

PdfInfo ReadPdfInfo(const QString& path) {
    const QString text = RunProgram(QStringLiteral("pdfinfo"), {path});
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

// The text of each page, laid out as printed.
QStringList PageTexts(const QString& path) {
    QStringList pages = RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QString WithoutSpaces(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

QStringList NonEmptyLines(const QString& page) {
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lines << line;
    return lines;
}

int WidestLine(const QStringList& lines) {
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, static_cast<int>(line.trimmed().size() + line.indexOf(line.trimmed())));
    return widest;
}

// The body rows named on a page, in order.
QList<int> BodyRowsOn(const QString& page) {
    QList<int> rows;
    static const QRegularExpression name(QStringLiteral("青霉素皮试液(\\d{3})"));
    for (auto it = name.globalMatch(page); it.hasNext();) rows << it.next().captured(1).toInt();
    return rows;
}

int ExpectedPageCount(ReportPrinter& printer) {
    QPrinter probe(QPrinter::HighResolution);
    printer.configurePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    return static_cast<int>(printer.paginate(probe).size());
}

// Where the report prints, asked of a printer set up as printToPdf sets up its own.
std::vector<ReportPrinter::PrintedCell> CellsAsPrinted(const ReportPrinter& printer) {
    QPrinter probe(QPrinter::HighResolution);
    printer.configurePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    return printer.printedCells(probe);
}

// A shown owner window and a sheet of `rows` body rows ready for its preview.
struct PreviewSheet {
    explicit PreviewSheet(int rows = 30) {
        owner.show();
        BuildSheet(grid, rows);
        PrepareReportPrint(grid, 2);
    }
    QWidget owner;
    ReportGrid grid;
    ReportPrinter printer{grid};
};

// A preview, shown and laid out, of a sheet of thousands of pages that costs little to lay out
// and to keep: a body row to a page.
struct LongPreview {
    LongPreview() : sheet(kRows) {
        sheet.grid.setRowHeights(sheet.grid.headRowCount() + 1, sheet.grid.rowCount(), kRowHeight);
        sheet.printer.showPreview(&sheet.owner);
        preview = sheet.printer.previewDialog();
    }
    static constexpr int kRows = 3000;
    static constexpr double kRowHeight = 1500;
    PreviewSheet sheet;
    QPointer<ReportPreview> preview;
};

// The body rows each page prints, in order, on the preview's printer as it is set up now.
QMap<int, QList<int>> RowsPrinted(ReportPreview& preview, const ReportPrinter& sheet, const ReportGrid& grid) {
    QMap<int, QList<int>> rows;
    for (const ReportPrinter::PrintedCell& cell : sheet.printedCells(*preview.printer())) {
        QList<int>& on = rows[cell.page];
        if (cell.row > grid.headRowCount() && !on.contains(cell.row)) on << cell.row;
    }
    return rows;
}

int PagePrinting(const QMap<int, QList<int>>& rows, int row) {
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it->contains(row)) return it.key();
    return 0;
}

// A wheel turned a notch over the preview's pages, up or down.
void TurnWheel(ReportPreview& preview, int notches) {
    auto* view = preview.findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"));
    QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
}

// A step on the preview's tool bar: its button named `step` clicked, or where `step` is "=text",
// the text typed into `box` and Return. False where the button is not there to click.
bool TakeStep(ReportPreview& preview, const QString& step, QLineEdit* box) {
    if (step.startsWith(QLatin1Char('='))) {
        box->setText(step.mid(1));
        QTest::keyClick(box, Qt::Key_Return);
        return true;
    }
    auto* button = preview.findChild<QToolButton*>(step);
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
}

// Page `page` of the sheet as Qt's own print preview showed it: the sheet painted on the
// printer as a preview records it, a picture per page, drawn at `scale` image pixels to a
// printer's pixel.
QImage PageAsQtPreviews(const ReportPrinter& sheet, QPrinter& printer, int page, double scale, const QSize& size) {
    QPrintPreviewWidget qtPreview(&printer);
    QObject::connect(&qtPreview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* on) { sheet.render(on); });
    qtPreview.updatePreview();
    if (page < 1 || page > qtPreview.pageCount()) return {};
    QGraphicsScene* scene = qtPreview.findChild<QGraphicsView*>()->scene();
    QList<QGraphicsItem*> pages = scene->items();
    std::sort(pages.begin(), pages.end(),
              [](QGraphicsItem* a, QGraphicsItem* b) { return a->pos().y() < b->pos().y(); });
    const QSizeF paper = printer.pageLayout().fullRectPixels(printer.resolution()).size();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(QPointF(), paper * scale), QRectF(pages[page - 1]->pos(), paper));
    return image;
}

// The share of the lines of pixels in which two images of a size differ by more than a shade:
// a text a pixel aside counts for its own lines only, another row for all of its lines.
double DifferingLines(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            if (std::abs(qGray(p[column]) - qGray(q[column])) > 48) {
                ++differing;
                break;
            }
        }
    }
    return double(differing) / x.height();
}

// Prints the preview's sheet to the PDF file `path` as the user does, 打印 and its print dialog
// accepted, and notes each text its progress dialog shows; `cancelAt` is the first text on which
// the user clicks its 取消. The window's own timer watches, so it notes only while events flow.
QStringList PrintFromPreview(ReportPreview& preview, const QString& path,
                             const std::function<bool(const QString&)>& cancelAt = {}) {
    preview.printer()->setOutputFormat(QPrinter::PdfFormat);
    preview.printer()->setOutputFileName(path);
    QStringList shown;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) dialog->accept();
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        if (!progress || progress->objectName() != QStringLiteral("进度窗口")) return;
        const QString text = progress->labelText();
        if (shown.isEmpty() || shown.last() != text) shown << text;
        if (cancelAt && cancelAt(text)) {
            auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("按钮_取消"));
            if (cancel && cancel->isEnabled()) QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    watch.start();
    preview.findChild<QToolButton*>(QStringLiteral("按钮_打印"))->click();
    return shown;
}

// The page counts a print's progress showed, as (page, of pages).
QList<QPair<int, int>> CountedPages(const QStringList& shown) {
    static const QRegularExpression counted(QStringLiteral("^正在打印第(\\d+)页，共(\\d+)页...$"));
    QList<QPair<int, int>> pages;
    for (const QString& text : shown) {
        const auto match = counted.match(text);
        if (match.hasMatch()) pages.append({match.captured(1).toInt(), match.captured(2).toInt()});
    }
    return pages;
}

}  // namespace

class ReportPrinterTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        CreatePrintLayout();
        QVERIFY(dir_.isValid());
    }
    void cleanup() { ReleasePrintLayout(); }

    void landscapeReportRepeatsHeadRowsAndNumbersPagesBottomRight() {
        ReportGrid grid;
        BuildSheet(grid, 60);
        PrepareReportPrint(grid, 1);
        QCOMPARE(PrintLayout(), grid.printRecord());

        ReportPrinter printer(grid);
        const QString pdf = dir_.filePath(QStringLiteral("采购申请.pdf"));
        QVERIFY(printer.printToPdf(pdf));

        const PdfInfo info = ReadPdfInfo(pdf);
        QCOMPARE(qRound(info.width), 842);  // A4 landscape
        QCOMPARE(qRound(info.height), 595);
        QVERIFY2(info.pages >= 3, qPrintable(QString::number(info.pages)));
        QCOMPARE(info.pages, ExpectedPageCount(printer));

        const QStringList pages = PageTexts(pdf);
        QCOMPARE(pages.size(), info.pages);
        QList<int> printed;
        for (int i = 0; i < pages.size(); ++i) {
            const QString& page = pages[i];
            QVERIFY2(page.contains(kTitle), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral("采购单位：检验科")));
            for (const QString& heading : kHeadings) QVERIFY2(page.contains(heading), qPrintable(heading));
            const QStringList lines = NonEmptyLines(page);
            QVERIFY(lines.first().contains(kTitle));  // head rows come first
            const QString last = lines.last();
            QCOMPARE(WithoutSpaces(last), WithoutSpaces(PageNumberText(i + 1)));
            QVERIFY2(last.indexOf(last.trimmed()) > WidestLine(lines) * 3 / 4, qPrintable(last));  // at the right
            printed << BodyRowsOn(page);
        }
        QList<int> all;
        for (int n = 1; n <= 60; ++n) all << n;
        QCOMPARE(printed, all);  // every body row once, in order, none lost at a page break
    }

    // A figure wider than its cell prints whole on one line within the cell, in a smaller type;
    // wrapped, its second line would fall below the row and be cut off.
    void aFigurePrintsWholeWithinItsCell() {
        ReportGrid grid;
        grid.reset(1, 3);
        const double widths[] = {300, 80, 300};
        for (int c = 1; c <= 3; ++c) grid.setColumnWidth(c, widths[c - 1]);
        grid.setText(1, 1, QStringLiteral("甲"));
        grid.setText(1, 2, QStringLiteral("2026年12月14日"));
        grid.setText(1, 3, QStringLiteral("乙"));
        grid.setFontSize(1, 1, 1, 3, 25);
        grid.setRowHeight(1, 50);
        PrepareReportPrint(grid, 1);  // A4 landscape, 16 mm at either side, fitted to the width
        ReportPrinter printer(grid);
        const QString pdf = dir_.filePath(QStringLiteral("figure.pdf"));
        QVERIFY(printer.printToPdf(pdf));

        const double margin = 16 / 25.4 * 72;
        const double scale = (ReadPdfInfo(pdf).width - 2 * margin) / 680;
        const double left = margin + 300 * scale, right = left + 80 * scale;
        QList<PdfWord> figure;
        for (const PdfWord& w : PdfWords(pdf))
            if (w.text.contains(QStringLiteral("12"))) figure.append(w);
        QCOMPARE(figure.size(), 1);
        QCOMPARE(figure[0].text, QStringLiteral("2026年12月14日"));
        QVERIFY2(figure[0].box.left() >= left && figure[0].box.right() <= right,
                 qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(figure[0].box.left())
                                .arg(figure[0].box.right())
                                .arg(left)
                                .arg(right)));
    }

    // Text set against the left of its cell and a figure set against the right (the
    // requisition's 单价 and 金额) stand as far from their cell's rule, also where a figure
    // had to take a smaller type.
    void rightAlignedTextKeepsTheMarginOfLeftAligned() {
        ReportGrid grid;
        grid.reset(4, 9);
        const double widths[] = {80, 200, 160, 170, 80, 80, 120, 80, 170};  // the requisition's
        for (int c = 1; c <= 9; ++c) grid.setColumnWidth(c, widths[c - 1]);
        const QString texts[] = {QStringLiteral("2279.22"), QStringLiteral("试剂名")};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 9; ++c) grid.setText(r, c, texts[(r - 1) / 2]);
        grid.setFontSize(1, 1, 4, 9, 22);
        grid.setRowHeights(1, 4, 50);
        for (int r = 1; r <= 4; ++r) grid.setAlignment(r, 1, r, 9, r % 2 ? 4 : 6);
        grid.setLines(1, 1, 4, 9, ReportLine::All);
        PrepareReportPrint(grid, 2);
        ReportPrinter printer(grid);
        const QString pdf = dir_.filePath(QStringLiteral("margins.pdf"));
        QVERIFY(printer.printToPdf(pdf));
        const std::vector<ReportPrinter::PrintedCell> cells = CellsAsPrinted(printer);

        QList<double> left, right;  // from the rule a text is set against
        for (const PdfWord& w : PdfWords(pdf))
            for (const ReportPrinter::PrintedCell& c : cells)
                if (c.rect.contains(w.box.center()))
                    (c.row % 2 ? left : right)
                        << (c.row % 2 ? w.box.left() - c.rect.left() : c.rect.right() - w.box.right());
        QCOMPARE(left.size(), 18);
        QCOMPARE(right.size(), 18);
        const double margin = left.first();
        QVERIFY2(margin >= 1, qPrintable(QString::number(margin)));  // points
        for (const QList<double>& gaps : {left, right})
            for (double gap : gaps)
                QVERIFY2(std::abs(gap - margin) < 0.05,
                         qPrintable(QStringLiteral("%1 against %2").arg(gap).arg(margin)));
    }

    // A row whose name wraps taller than a page holds to the room the page gives rows under its
    // head rows: where the page number stands on the paper's edge (no margin there), the row
    // stops above it or below it, and the row's other cells print on the same page.
    void aRowTallerThanThePageStopsAtThePageNumber_data() {
        QTest::addColumn<int>("position");
        QTest::newRow("top centre") << 2;
        QTest::newRow("bottom right") << 6;
    }
    void aRowTallerThanThePageStopsAtThePageNumber() {
        QFETCH(int, position);
        ReportGrid grid;
        BuildSheet(grid, 3);
        const int held = 5;  // the second body row
        QString name;
        while (name.size() < 3000) name += BodyName(2);
        grid.setText(held, 2, name);
        grid.fitRowHeights(held, held);
        PrepareReportPrint(grid, 2);
        PrintLayoutRecord record = grid.printRecord();
        for (int w : {PrintWord::LeftMargin, PrintWord::TopMargin, PrintWord::RightMargin, PrintWord::BottomMargin})
            record.setWord(w, 0);
        record.setWord(PrintWord::PageNumberPosition, position);
        grid.setPrintRecord(record);

        ReportPrinter printer(grid);
        const QString pdf = dir_.filePath(QStringLiteral("held.pdf"));
        QVERIFY(printer.printToPdf(pdf));
        const std::vector<ReportPrinter::PrintedCell> cells = CellsAsPrinted(printer);
        const QList<PdfWord> words = PdfWords(pdf);

        QSet<int> heldPages;
        QStringList heldWords;
        QString shownName;
        for (const ReportPrinter::PrintedCell& c : cells) {
            if (c.row != held) continue;
            heldPages.insert(c.page);
            for (const PdfWord& w : words) {
                if (w.page != c.page || !c.rect.contains(w.box.center())) continue;
                if (c.column == 2)
                    shownName += w.text;
                else
                    heldWords << w.text;
            }
        }
        QCOMPARE(heldPages.size(), 1);
        QVERIFY2(heldWords.contains(QStringLiteral("12.50")) && heldWords.contains(QStringLiteral("1ml*10支")),
                 qPrintable(heldWords.join(u' ')));
        QVERIFY2(shownName.endsWith(u'…'), qPrintable(shownName.right(40)));

        int numbers = 0;
        for (const PdfWord& w : words) {
            if (w.text != QStringLiteral("第") && w.text != QStringLiteral("页")) continue;
            ++numbers;
            const QRectF ink = w.box.adjusted(0, 1, 0, -1);  // the type's box less its rounding
            for (const ReportPrinter::PrintedCell& c : cells)
                QVERIFY2(c.page != w.page || !c.rect.intersects(ink),
                         qPrintable(QStringLiteral("row %1 on page %2 reaches %3 to %4, the page number %5 to %6")
                                        .arg(c.row)
                                        .arg(c.page)
                                        .arg(c.rect.top())
                                        .arg(c.rect.bottom())
                                        .arg(w.box.top())
                                        .arg(w.box.bottom())));
        }
        QCOMPARE(numbers, 2 * ExpectedPageCount(printer));
    }

    void portraitRowRangeRowsPerPageAndTopCentreNumbers() {
        ReportGrid grid;
        BuildSheet(grid, 40);
        PrepareReportPrint(grid, 2);
        PrintLayoutRecord record = grid.printRecord();
        record.setWord(PrintWord::RowsPerPage, 4);
        record.setWord(PrintWord::PrintRange, 2);
        record.setWord(PrintWord::RangeFirst, 10);  // grid rows 10..21 are body rows 7..18
        record.setWord(PrintWord::RangeLast, 21);
        record.setWord(PrintWord::PageNumberPosition, 2);
        record.setWord(PrintWord::FirstPageNumber, 3);
        grid.setPrintRecord(record);

        ReportPrinter printer(grid);
        const QString pdf = dir_.filePath(QStringLiteral("range.pdf"));
        QVERIFY(printer.printToPdf(pdf));

        const PdfInfo info = ReadPdfInfo(pdf);
        QCOMPARE(qRound(info.width), 595);  // A4 portrait
        QCOMPARE(qRound(info.height), 842);
        QCOMPARE(info.pages, 3);

        const QStringList pages = PageTexts(pdf);
        QCOMPARE(pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList lines = NonEmptyLines(pages[i]);
            const QString first = lines.first();
            QCOMPARE(WithoutSpaces(first), WithoutSpaces(PageNumberText(3 + i)));
            const double centre = first.indexOf(first.trimmed()) + first.trimmed().size() / 2.0;
            const double widest = WidestLine(lines);
            QVERIFY2(centre > widest * 0.4 && centre < widest * 0.6, qPrintable(first));
            QVERIFY(lines[1].contains(kTitle));
            QVERIFY(pages[i].contains(QStringLiteral("试剂名称")));
            const int firstBody = 7 + 4 * i;
            QCOMPARE(BodyRowsOn(pages[i]), (QList<int>{firstBody, firstBody + 1, firstBody + 2, firstBody + 3}));
        }
    }

    void paperWordAndPrintToFile_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("A3") << 1 << 842 << 1191;
        QTest::newRow("A5") << 3 << 420 << 595;
        QTest::newRow("Letter") << 9 << 612 << 792;
        QTest::newRow("Legal") << 10 << 612 << 1008;
        QTest::newRow("system code 9 (A4)") << 999 + 9 << 595 << 842;
        QTest::newRow("system code 5 (Legal)") << 999 + 5 << 612 << 1008;
        QTest::newRow("unknown system code") << 999 + 5000 << 595 << 842;
    }

    void paperWordAndPrintToFile() {
        QFETCH(int, paper);
        QFETCH(int, width);
        QFETCH(int, height);
        const ScopedFileMask loose(022);
        ReportGrid grid;
        BuildSheet(grid, 3);
        PrintLayoutRecord record = grid.printRecord();
        record.setWord(PrintWord::Paper, paper);
        record.setWord(PrintWord::Orientation, 2);
        record.setWord(PrintWord::Scaling, -2);
        record.setWord(PrintWord::PrintToFile, 1);
        record.fileName = dir_.filePath(QStringLiteral("打印到文件.pdf"));
        grid.setPrintRecord(record);

        ReportPrinter printer(grid);
        QVERIFY(printer.printDirect());
        const PdfInfo info = ReadPdfInfo(record.fileName);
        QCOMPARE(info.pages, 1);
        QCOMPARE(qRound(info.width), width);
        QCOMPARE(qRound(info.height), height);
        const QString text = PageTexts(record.fileName).value(0);
        QVERIFY(text.contains(BodyName(3)));
        QVERIFY(text.contains(QStringLiteral("1ml*10支")));
        QVERIFY(!text.contains(QStringLiteral("页")));  // page-number position 0 of the start-up record
        QCOMPARE(ModeOf(record.fileName), 0600);
        QVERIFY(QFile::remove(record.fileName));
    }

    // A 3 x 3 table of 100-unit cells at natural size, one inch from the paper's corner,
    // rendered at 96 dpi so that a grid unit is one pixel.
    void linesFollowTheBitsAndMerges() {
        ReportGrid grid;
        grid.reset(3, 3);
        for (int i = 1; i <= 3; ++i) {
            grid.setColumnWidth(i, 100);
            grid.setRowHeight(i, 100);
        }
        grid.setLines(3, 3, 1, 1, ReportLine::Left | ReportLine::Top | ReportLine::Right | ReportLine::Bottom);
        grid.setLines(2, 1, 2, 3, ReportLine::InnerVertical);
        grid.merge(3, 1, 3, 3);
        grid.setLines(3, 1, 3, 3, ReportLine::All);
        grid.setBackground(1, 3, 1, 3, QColor(255, 0, 0));
        PrintLayoutRecord record = StartupPrintLayout();
        record.setWord(PrintWord::Paper, PrintPaper::A4);
        for (int w : {PrintWord::LeftMargin, PrintWord::TopMargin, PrintWord::RightMargin, PrintWord::BottomMargin})
            record.setWord(w, 254);
        record.setWord(PrintWord::Scaling, 100);
        grid.setPrintRecord(record);

        auto renderPage = [&](const QString& name) {
            ReportPrinter printer(grid);
            const QString pdf = dir_.filePath(name + QStringLiteral(".pdf"));
            if (!printer.printToPdf(pdf)) return QImage();
            const QString prefix = dir_.filePath(name);
            RunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                    QStringLiteral("-singlefile"), pdf, prefix});
            return QImage(prefix + QStringLiteral(".png"));
        };
        // Darkest grey level near a point (lines are thinner than a pixel and anti-aliased).
        auto darkest = [](const QImage& image, int x, int y) {
            int level = 255;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) level = std::min(level, qGray(image.pixel(x + dx, y + dy)));
            return level;
        };

        QImage page = renderPage(QStringLiteral("lines"));
        QVERIFY(!page.isNull());
        struct Probe {
            const char* what;
            int x, y;
            bool line;
        };
        const Probe probes[] = {
            {"outer left", 96, 150, true},
            {"outer top", 150, 96, true},
            {"outer right", 396, 250, true},
            {"outer bottom", 250, 396, true},
            {"row 1 inner vertical", 196, 150, false},
            {"row 2 inner vertical", 196, 250, true},
            {"row 2 second inner vertical", 296, 250, true},
            {"inside the merged row 3", 196, 350, false},
            {"between rows 1 and 2", 150, 196, false},
            {"top of row 3", 150, 296, true},
        };
        for (const Probe& p : probes) {
            const int level = darkest(page, p.x, p.y);
            QVERIFY2(p.line ? level < 160 : level > 240, qPrintable(QStringLiteral("%1: %2").arg(p.what).arg(level)));
        }
        QCOMPARE(page.pixelColor(350, 150), QColor(255, 0, 0));
        QCOMPARE(page.pixelColor(250, 150), QColor(255, 255, 255));

        record.setWord(PrintWord::GridLines, 1);
        grid.setPrintRecord(record);
        page = renderPage(QStringLiteral("gridlines"));
        QVERIFY(!page.isNull());
        QVERIFY(darkest(page, 196, 150) < 160);  // every cell framed
        QVERIFY(darkest(page, 150, 196) < 160);
        QVERIFY(darkest(page, 196, 350) > 240);  // but not inside a merged range
    }

    void previewIsModelessMaximisedAndReused() {
        PreviewSheet sheet;
        QWidget& owner = sheet.owner;
        ReportGrid& grid = sheet.grid;
        ReportPrinter& printer = sheet.printer;

        printer.showPreview(&owner);  // returns at once: the preview does not block
        QPointer<ReportPreview> dialog = printer.previewDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("打印预览"));
        QVERIFY(dialog->windowState() & Qt::WindowMaximized);
        QVERIFY(!dialog->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        ReportPreview* view = dialog;
        QTRY_COMPARE(view->pageCount(), ExpectedPageCount(printer));
        const int shortCount = view->pageCount();

        // Asked again for a rebuilt sheet: the same window, showing the new contents, in front.
        BuildSheet(grid, 120);
        dialog->showMinimized();
        printer.showPreview(&owner);
        QCOMPARE(printer.previewDialog(), dialog.data());
        QVERIFY(dialog->isVisible());
        QVERIFY(!(dialog->windowState() & Qt::WindowMinimized));
        QTRY_COMPARE(view->pageCount(), ExpectedPageCount(printer));
        QVERIFY(view->pageCount() > shortCount);

        dialog->close();
        QTRY_VERIFY(!dialog);
        QVERIFY(!printer.previewDialog());
        printer.showPreview(&owner);
        QVERIFY(printer.previewDialog());
        QVERIFY(printer.previewDialog()->isVisible());
    }

    // A long sheet's preview is laid out as the sheet prints and paints only the pages the user
    // looks at, each as Qt's own preview showed it, which painted every page before the first.
    void previewPaintsThePagesInViewAsPrinted_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("first") << "first";
        QTest::newRow("middle") << "middle";
        QTest::newRow("last") << "last";
    }
    void previewPaintsThePagesInViewAsPrinted() {
        QFETCH(QString, page);
        PreviewSheet sheet(1500);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        const int pages = ExpectedPageCount(sheet.printer);
        QVERIFY(pages >= 50);
        QCOMPARE(preview->pageCount(), pages);
        const int shown = page == "first" ? 1 : page == "middle" ? pages / 2 : pages;
        preview->setCurrentPage(shown);
        QVERIFY(preview->pagesInView().contains(shown));
        QTRY_VERIFY(!preview->paintedPage(shown).isNull());
        QVERIFY2(preview->paintedPages().size() <= 6, qPrintable(QString::number(preview->paintedPages().size())));

        const QImage painted = preview->paintedPage(shown);
        const QImage qt =
            PageAsQtPreviews(sheet.printer, *preview->printer(), shown, preview->pageScale(), painted.size());
        // Qt's pictures place a text with leading blanks (the head row "  采购单位：…") a pixel
        // aside: those lines may differ, another page's rows differ in a quarter of them.
        const double differing = DifferingLines(painted, qt);
        QVERIFY2(differing <= 0.03, qPrintable(QString::number(differing)));
    }

    // The preview keeps the sheet it was given: a grid rebuilt behind it, shorter, changes none of
    // its pages, and 打印 prints the sheet shown, until the preview is asked for again.
    void previewKeepsItsSheetWhileTheGridIsRebuilt() {
        PreviewSheet sheet(400);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        const int pages = preview->pageCount();
        QVERIFY(pages > 1);
        BuildSheet(sheet.grid, 5);
        preview->setCurrentPage(pages);
        QTRY_VERIFY(!preview->paintedPage(pages).isNull());

        const QString path = dir_.filePath(QStringLiteral("所见.pdf"));
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(path);
        QVERIFY(preview->print());
        const QStringList printed = PageTexts(path);
        QCOMPARE(printed.size(), pages);
        QVERIFY(printed.last().contains(BodyName(400)));

        sheet.printer.showPreview(&sheet.owner);
        QTRY_COMPARE(preview->pageCount(), 1);
    }

    // 打印 on the preview's tool bar, its print dialog accepted, prints the sheet as printing it
    // to a file does, and the preview closes.
    void previewPrintButtonPrintsAsPrinting() {
        PreviewSheet sheet(120);
        const QString direct = dir_.filePath(QStringLiteral("直接.pdf"));
        const QString fromPreview = dir_.filePath(QStringLiteral("预览.pdf"));
        QVERIFY(sheet.printer.printToPdf(direct));
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(fromPreview);
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->accept();
        });
        preview->findChild<QToolButton*>(QStringLiteral("按钮_打印"))->click();
        QTRY_VERIFY(!preview);
        QCOMPARE(PageTexts(fromPreview), PageTexts(direct));
    }

    // The tool bar pages through the sheet, and the page it names comes into view and is painted.
    void previewToolBarPagesThroughTheSheet_data() {
        QTest::addColumn<QStringList>("steps");  // buttons clicked, or "=N" typed into the page box
        QTest::addColumn<int>("page");           // counted back from the last page where below 1
        QTest::newRow("下页 twice") << QStringList{"按钮_下一页", "按钮_下一页"} << 3;
        QTest::newRow("末页") << QStringList{"按钮_最后一页"} << 0;
        QTest::newRow("末页, 上页") << QStringList{"按钮_最后一页", "按钮_上一页"} << -1;
        QTest::newRow("末页, 首页") << QStringList{"按钮_最后一页", "按钮_第一页"} << 1;
        QTest::newRow("page 7 typed") << QStringList{"=7"} << 7;
        QTest::newRow("适应宽度, 末页") << QStringList{"按钮_适应宽度", "按钮_最后一页"} << 0;
        // A fit that shrinks the scene below the view keeps the page it fits.
        const QStringList zoomedIn = QStringList{"按钮_最后一页", "按钮_上一页"} + QStringList(10, "按钮_放大");
        QTest::newRow("末页, 上页, 放大 ×10, 适应宽度") << zoomedIn + QStringList{"按钮_适应宽度"} << -1;
        QTest::newRow("末页, 上页, 放大 ×10, 适应页面") << zoomedIn + QStringList{"按钮_适应页面"} << -1;
    }
    void previewToolBarPagesThroughTheSheet() {
        QFETCH(QStringList, steps);
        QFETCH(int, page);
        PreviewSheet sheet(300);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        auto* pageBox = preview->findChild<QLineEdit*>(QStringLiteral("编辑框_页码"));
        for (const QString& step : steps) QVERIFY2(TakeStep(*preview, step, pageBox), qPrintable(step));
        const int expected = page >= 1 ? page : preview->pageCount() + page;
        QCOMPARE(preview->currentPage(), expected);
        QCOMPARE(pageBox->text(), QString::number(expected));
        QVERIFY(preview->pagesInView().contains(expected));
        QTRY_VERIFY(!preview->paintedPage(expected).isNull());
        QCOMPARE(preview->findChild<QLabel*>(QStringLiteral("标签_页数"))->text(),
                 QStringLiteral("/ %1").arg(preview->pageCount()));
        // A page fitted to the width or the window is not a pixel too wide for it.
        auto* view = preview->findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"));
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    }

    // Zoomed in, the pages are painted larger; the overview shows every page at once.
    void previewZoomsAndShowsAllPages() {
        PreviewSheet sheet(200);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        QTRY_VERIFY(!preview->paintedPage(1).isNull());
        const QSize fitted = preview->paintedPage(1).size();
        preview->findChild<QToolButton*>(QStringLiteral("按钮_放大"))->click();
        QVERIFY(!preview->findChild<QToolButton*>(QStringLiteral("按钮_适应页面"))->isChecked());
        QTRY_VERIFY(!preview->paintedPage(1).isNull());
        QCOMPARE(preview->paintedPage(1).width(), qRound(fitted.width() * 1.1));

        preview->findChild<QToolButton*>(QStringLiteral("按钮_全部页面"))->click();
        QCOMPARE(preview->pagesInView().size(), preview->pageCount());
        QVERIFY(!preview->findChild<QToolButton*>(QStringLiteral("按钮_下一页"))->isEnabled());
        QTRY_COMPARE(preview->paintedPages().size(), preview->pageCount());
        preview->findChild<QToolButton*>(QStringLiteral("按钮_单页显示"))->click();
        QVERIFY(preview->findChild<QToolButton*>(QStringLiteral("按钮_适应页面"))->isChecked());
        QVERIFY(preview->pagesInView().size() <= 2);
    }

    // A zoom keeps the page the user is on in view and current, far into a long sheet too, where
    // the pixels each page before it is rounded to must not add up: in and out, a zoom typed,
    // and the fits, in every view.
    void previewZoomKeepsThePageInView_data() {
        QTest::addColumn<QString>("view");       // the button of the view zoomed in
        QTest::addColumn<int>("back");           // pages before the last
        QTest::addColumn<QStringList>("steps");  // buttons clicked, or "=N%" typed into the zoom box
        const QStringList in(4, QStringLiteral("按钮_放大")), out(4, QStringLiteral("按钮_缩小"));
        QTest::newRow("单页, 放大 ×4") << "按钮_单页显示" << 2 << in;
        QTest::newRow("单页, 缩小 ×4") << "按钮_单页显示" << 2 << out;
        QTest::newRow("单页, 800% and 12.5% typed") << "按钮_单页显示" << 5 << QStringList{"=800%", "=12.5%"};
        QTest::newRow("单页, 放大 ×4, 适应宽度, 放大, 适应页面")
            << "按钮_单页显示" << 3 << in + QStringList{"按钮_适应宽度", "按钮_放大", "按钮_适应页面"};
        QTest::newRow("对页, left, 放大 ×4, 缩小 ×4") << "按钮_对页显示" << 2 << in + out;
        QTest::newRow("对页, right, 放大 ×4, 缩小 ×4") << "按钮_对页显示" << 3 << in + out;
        QTest::newRow("全部, 放大 ×4, 缩小 ×4") << "按钮_全部页面" << 2 << in + out;
    }
    void previewZoomKeepsThePageInView() {
        QFETCH(QString, view);
        QFETCH(int, back);
        QFETCH(QStringList, steps);
        LongPreview opened;
        ReportPreview* preview = opened.preview;
        QTRY_VERIFY(preview->isLaidOut());
        QVERIFY(preview->pageCount() >= 2000);
        const int page = preview->pageCount() - back;
        preview->setCurrentPage(page);
        preview->findChild<QToolButton*>(view)->click();
        auto* zoomBox = preview->findChild<QComboBox*>(QStringLiteral("组合框_缩放"));
        for (const QString& step : steps) {
            QVERIFY2(TakeStep(*preview, step, zoomBox->lineEdit()), qPrintable(step));
            QVERIFY2(preview->pagesInView().contains(page), qPrintable(QStringLiteral("%1: page %2 not in view from %3")
                                                                           .arg(step)
                                                                           .arg(page)
                                                                           .arg(preview->pagesInView().value(0))));
            QCOMPARE(preview->currentPage(), page);
        }
    }

    // The overview of thousands of pages shows and paints those in view alone, as thumbnails
    // around the current page; the page stays current while it shows whole, in view while the
    // window narrows, and the single view goes back to it.
    void previewOverviewOfALongSheetPaintsThePagesInView() {
        LongPreview opened;
        ReportPreview* preview = opened.preview;
        QTRY_VERIFY(preview->isLaidOut());
        const int page = preview->pageCount() - 10;
        preview->setCurrentPage(page);
        preview->findChild<QToolButton*>(QStringLiteral("按钮_全部页面"))->click();
        const QList<int> inView = preview->pagesInView();
        QVERIFY(inView.contains(page));
        QVERIFY2(inView.size() < 200, qPrintable(QString::number(inView.size())));
        auto paintedHere = [&] {
            QList<int> painted;
            for (int p : preview->paintedPages())
                if (!preview->paintedPage(p).isNull()) painted << p;
            return painted;
        };
        QTRY_COMPARE(paintedHere(), inView);
        const QImage thumbnail = preview->paintedPage(page);
        QVERIFY2(std::max(thumbnail.width(), thumbnail.height()) >= 128,
                 qPrintable(QStringLiteral("%1 x %2").arg(thumbnail.width()).arg(thumbnail.height())));

        auto* view = preview->findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"));
        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        const int scrolled = view->verticalScrollBar()->value();
        QApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(view->verticalScrollBar()->value() < scrolled);
        QCOMPARE(preview->currentPage(), page);
        preview->showNormal();
        preview->resize(preview->width() / 2, preview->height());
        QTRY_VERIFY(view->viewport()->width() < preview->screen()->availableGeometry().width() / 2);
        QVERIFY(preview->pagesInView().contains(page));
        QCOMPARE(preview->currentPage(), page);

        preview->findChild<QToolButton*>(QStringLiteral("按钮_单页显示"))->click();
        QCOMPARE(preview->currentPage(), page);
        QVERIFY(preview->pagesInView().contains(page));
    }

    // A paper turned far into a long sheet keeps the user's place: the page that prints the first
    // row in view becomes current, showing the row, which stays the first in view where the page
    // shows in part; also where the second turn comes before the first is laid out.
    void previewTurnKeepsThePlace_data() {
        QTest::addColumn<bool>("landscape");     // the sheet is turned to 横向 before
        QTest::addColumn<QStringList>("steps");  // buttons that set up the view
        QTest::addColumn<bool>("into");          // the view scrolled into the page, shown in part
        QTest::addColumn<QStringList>("turns");  // clicked at once
        QTest::addColumn<bool>("first");         // the new page shows in part, the row first
        const QStringList across{"按钮_横向"}, back{"按钮_纵向"}, none;
        QTest::newRow("横向 sheet, 纵向") << true << none << false << back << false;
        QTest::newRow("横向") << false << none << false << across << false;
        QTest::newRow("横向 sheet, 适应宽度, 纵向") << true << QStringList{"按钮_适应宽度"} << false << back << true;
        QTest::newRow("适应宽度, into the page, 横向 and 纵向")
            << false << QStringList{"按钮_适应宽度"} << true << across + back << true;
        QTest::newRow("放大 ×6, into the page, 横向") << false << QStringList(6, "按钮_放大") << true << across << true;
        QTest::newRow("对页, 横向") << false << QStringList{"按钮_对页显示"} << false << across << false;
        QTest::newRow("全部, 横向") << false << QStringList{"按钮_全部页面"} << false << across << false;
    }
    void previewTurnKeepsThePlace() {
        QFETCH(bool, landscape);
        QFETCH(QStringList, steps);
        QFETCH(bool, into);
        QFETCH(QStringList, turns);
        QFETCH(bool, first);
        PreviewSheet sheet(3000);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        if (landscape) {
            QVERIFY(TakeStep(*preview, QStringLiteral("按钮_横向"), nullptr));
            QTRY_VERIFY(preview->isLaidOut());
        }
        for (const QString& step : steps) QVERIFY2(TakeStep(*preview, step, nullptr), qPrintable(step));
        const int pages = preview->pageCount();
        const int page = pages * 2 / 3;
        preview->setCurrentPage(page);
        auto* view = preview->findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"));
        if (into) view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + view->height() / 3);
        // The place: where pages show in part, the first row in view; where they show whole,
        // the current page's first.
        const QMap<int, QList<int>> before = RowsPrinted(*preview, sheet.printer, sheet.grid);
        const bool overview = steps.contains("按钮_全部页面");
        const int row = into ? preview->rowsInView().value(0) : before.value(preview->currentPage()).value(0);
        QVERIFY(row > 0);
        QCOMPARE(into, before.value(PagePrinting(before, row)).value(0) != row);

        for (const QString& turn : turns) QVERIFY2(TakeStep(*preview, turn, nullptr), qPrintable(turn));
        QTRY_VERIFY(preview->isLaidOut());
        QVERIFY(preview->pageCount() != pages || turns.size() == 2);
        const int holding = PagePrinting(RowsPrinted(*preview, sheet.printer, sheet.grid), row);
        QCOMPARE(preview->currentPage(), holding);
        QVERIFY(preview->pagesInView().contains(holding));
        const QList<int> inView = preview->rowsInView();
        if (!overview)
            QVERIFY2(inView.contains(row),
                     qPrintable(QStringLiteral("row %1 not in view from %2").arg(row).arg(inView.value(0))));
        if (first) QCOMPARE(inView.value(0), row);
        auto* pageBox = preview->findChild<QLineEdit*>(QStringLiteral("编辑框_页码"));
        if (pageBox->isEnabled()) QCOMPARE(pageBox->text(), QString::number(holding));
    }

    // The page box follows the page in view while it keeps the focus: after a number entered in
    // it, the wheel pages on and the box says where; a number being typed gives way to the page
    // in view as soon as the view changes, even where its page does not.
    void previewPageBoxFollowsThePageInView() {
        PreviewSheet sheet(300);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        QTRY_COMPARE(QApplication::activeWindow(), preview.data());
        auto* pageBox = preview->findChild<QLineEdit*>(QStringLiteral("编辑框_页码"));
        pageBox->setFocus();
        QTRY_VERIFY(pageBox->hasFocus());
        const int last = preview->pageCount();
        pageBox->selectAll();
        QTest::keyClicks(pageBox, QString::number(last));
        QTest::keyClick(pageBox, Qt::Key_Return);
        QCOMPARE(preview->currentPage(), last);
        QCOMPARE(pageBox->text(), QString::number(last));

        TurnWheel(*preview, 1);
        QCOMPARE(preview->currentPage(), last - 1);
        QVERIFY(pageBox->hasFocus());
        QCOMPARE(pageBox->text(), QString::number(last - 1));

        pageBox->selectAll();
        QTest::keyClicks(pageBox, QStringLiteral("2"));
        QVERIFY(TakeStep(*preview, QStringLiteral("按钮_放大"), nullptr));
        QCOMPARE(preview->currentPage(), last - 1);
        QCOMPARE(pageBox->text(), QString::number(last - 1));
        pageBox->selectAll();
        QTest::keyClicks(pageBox, QStringLiteral("2"));
        for (int notch = 0; notch < 20 && preview->currentPage() == last - 1; ++notch) TurnWheel(*preview, 1);
        QVERIFY(preview->currentPage() < last - 1);
        QCOMPARE(pageBox->text(), QString::number(preview->currentPage()));
    }

    // The page box names no page but the one in view: a number entered beyond the sheet brings its
    // first or last page, which then shows, and a number left unentered, or none entered, gives
    // way to the page in view again, however the box is left: the focus leaving it, a tool-bar
    // button that keeps the focus where it is, or PageDown, which pages on.
    void previewPageBoxNamesOnlyThePageInView_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");      // in view after: 0 the page before, -1 the last
        QTest::addColumn<QString>("left");  // "Return", "PageDown", a tool-bar button, else the focus leaves
        QTest::newRow("0 entered") << "0" << 1 << "Return";
        QTest::newRow("3900 entered") << "3900" << -1 << "Return";
        QTest::newRow("99999 entered") << "99999" << -1 << "Return";
        QTest::newRow("nothing entered") << "" << 0 << "Return";
        QTest::newRow("0 left") << "0" << 0 << "";
        QTest::newRow("3900 left") << "3900" << 0 << "";
        QTest::newRow("a page left") << "7" << 0 << "";
        QTest::newRow("0, 单页") << "0" << 0 << "按钮_单页显示";
        QTest::newRow("99999, 对页") << "99999" << 0 << "按钮_对页显示";
        QTest::newRow("3001, 适应页面") << "3001" << 0 << "按钮_适应页面";
        QTest::newRow("nothing, 单页") << "" << 0 << "按钮_单页显示";
        QTest::newRow("0, PageDown") << "0" << 6 << "PageDown";
        QTest::newRow("a page, PageUp") << "7" << 4 << "PageUp";
    }
    void previewPageBoxNamesOnlyThePageInView() {
        QFETCH(QString, typed);
        QFETCH(int, page);
        QFETCH(QString, left);
        LongPreview opened;
        ReportPreview* preview = opened.preview;
        QTRY_VERIFY(preview->isLaidOut());
        QCOMPARE(preview->pageCount(), LongPreview::kRows);
        QTRY_COMPARE(QApplication::activeWindow(), preview);
        const int before = 5;
        preview->setCurrentPage(before);
        auto* pageBox = preview->findChild<QLineEdit*>(QStringLiteral("编辑框_页码"));
        pageBox->setFocus();
        QTRY_VERIFY(pageBox->hasFocus());
        pageBox->selectAll();
        QTest::keyClick(pageBox, Qt::Key_Backspace);
        QTest::keyClicks(pageBox, typed);
        if (left == QStringLiteral("Return"))
            QTest::keyClick(pageBox, Qt::Key_Return);
        else if (left.startsWith(QStringLiteral("Page")))
            QTest::keyClick(pageBox, left == QStringLiteral("PageDown") ? Qt::Key_PageDown : Qt::Key_PageUp);
        else if (!left.isEmpty())
            QVERIFY(TakeStep(*preview, left, pageBox));
        else
            preview->findChild<QAbstractScrollArea*>(QStringLiteral("区域_预览页面"))->setFocus();
        const int expected = page == 0 ? before : page < 0 ? preview->pageCount() : page;
        QCOMPARE(preview->currentPage(), expected);
        QVERIFY(preview->pagesInView().contains(expected));
        QCOMPARE(pageBox->text(), QString::number(expected));
    }

    // 取消 beside the layout's progress closes the preview, its layout stopped.
    void previewCancelledWhileLaidOutCloses() {
        PreviewSheet sheet(3000);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        auto* cancel = preview->findChild<QPushButton*>(QStringLiteral("按钮_取消"));
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        cancel->click();
        QTRY_VERIFY(!preview);
        QVERIFY(!sheet.printer.previewDialog());
    }

    // Printed from the preview, a long sheet's pages are counted in a progress dialog while the
    // window goes on answering, and the file holds them all.
    void previewPrintCountsThePages() {
        PreviewSheet sheet(3000);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        const int pages = preview->pageCount();
        const QString path = dir_.filePath(QStringLiteral("计页.pdf"));
        const QStringList shown = PrintFromPreview(*preview, path);
        const QList<QPair<int, int>> counted = CountedPages(shown);
        QVERIFY2(counted.size() >= 2, qPrintable(shown.join(QLatin1Char('|'))));
        for (qsizetype i = 0; i < counted.size(); ++i) {
            QCOMPARE(counted[i].second, pages);
            QVERIFY(counted[i].first >= 1 && counted[i].first <= pages);
            if (i > 0) QVERIFY(counted[i].first > counted[i - 1].first);
        }
        QTRY_VERIFY(!preview);  // printed: the preview closes
        QCOMPARE(ReadPdfInfo(path).pages, pages);
    }

    // 取消 in a print's progress stops it: no PDF file is written, an older file of that name
    // stays byte for byte, nothing is left beside it, and the preview stays open.
    void previewPrintCancelledWritesNoFile_data() {
        QTest::addColumn<bool>("older");
        QTest::newRow("no file before") << false;
        QTest::newRow("an older file") << true;
    }
    void previewPrintCancelledWritesNoFile() {
        QFETCH(bool, older);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("报表.pdf"));
        const QByteArray before = "%PDF-1.4 an older report";
        if (older) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        PreviewSheet sheet(6000);
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> preview = sheet.printer.previewDialog();
        QTRY_VERIFY(preview->isLaidOut());
        const QStringList shown = PrintFromPreview(
            *preview, path, [](const QString& text) { return text.startsWith(QStringLiteral("正在打印第")); });
        QVERIFY2(!CountedPages(shown).isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(shown.contains(QStringLiteral("正在取消，请稍候...")));
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (older) {
            QCOMPARE(left, QStringList{QStringLiteral("报表.pdf")});
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        } else {
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(','))));
        }
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
    }

    // The preview may cover the screen without a frame: it closes by its own button, and
    // by Escape at once, without a click on the page first.
    void previewClosesByItsButtonOrEscape_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("关闭") << false;
        QTest::newRow("Escape") << true;
    }
    void previewClosesByItsButtonOrEscape() {
        QFETCH(bool, escape);
        PreviewSheet sheet;
        ReportPrinter& printer = sheet.printer;
        QWidget& owner = sheet.owner;
        printer.showPreview(&owner);
        QPointer<ReportPreview> dialog = printer.previewDialog();
        QVERIFY(dialog);
        if (escape) {
            QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
            QWidget* keyboard = QApplication::focusWidget();
            QTest::keyClick(keyboard && keyboard->window() == dialog ? keyboard : dialog.data(), Qt::Key_Escape);
        } else {
            auto* close = dialog->findChild<QToolButton*>(QStringLiteral("按钮_关闭"));
            QVERIFY(close);
            QCOMPARE(close->text(), QStringLiteral("关闭"));
            QVERIFY(close->isVisible());
            close->click();
        }
        QTRY_VERIFY(!dialog);
        QVERIFY(!printer.previewDialog());
    }

    // Printed from the preview to a PDF file, the sheet's text reads back as written: 青
    // is not the radical ⻘ the font draws it with.
    void previewPrintsAPdfThatReadsAsWritten() {
        PreviewSheet sheet;
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> dialog = sheet.printer.previewDialog();
        QVERIFY(dialog);
        const QString path = dir_.filePath(QStringLiteral("preview.pdf"));
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        // What the preview's print button does once its print dialog is accepted.
        dialog->print();
        dialog->accept();
        const QString text = RunProgram(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("青霉素皮试液001")), qPrintable(text.left(300)));
    }

    // A sheet whose PDF file cannot be written whole is not taken for printed: whichever way it
    // was printed, the user is told which file and the system's reason, and no cut-short file
    // is left under that name.
    void aPdfTheDiskCannotHoldIsToldAndLeftNone_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        for (const char* way : {"to a file", "without asking", "print dialog", "preview"}) {
            QTest::addRow("%s, file size limit", way) << way << "limit" << QStringLiteral("文件太大");
            QTest::addRow("%s, full disk", way) << way << "disk" << QStringLiteral("设备中已没有剩余空间");
        }
    }
    void aPdfTheDiskCannotHoldIsToldAndLeftNone() {
        QFETCH(QString, way);
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        const SmallDisk disk(8192);
        if (cause == "disk" && !disk.mounted()) QSKIP(SmallDisk::kCannot);
        const QString path =
            cause == "disk" ? disk.path(QStringLiteral("报表.pdf")) : dir_.filePath(QStringLiteral("报表.pdf"));
        PreviewSheet sheet;
        PrintLayoutRecord record = sheet.grid.printRecord();
        record.setWord(PrintWord::PrintToFile, 1);
        record.fileName = path;
        sheet.grid.setPrintRecord(record);
        if (way == "preview") {
            sheet.printer.showPreview(&sheet.owner);
            QVERIFY(sheet.printer.previewDialog());
            QTRY_VERIFY(sheet.printer.previewDialog()->isLaidOut());
        }

        // Whether it printed, the failure handed back, and each message with its title and flags.
        const auto print = [&] {
            MessageScript script;
            QString failure;
            bool printed = false;
            if (way == "to a file") {
                printed = sheet.printer.printToPdf(path, &failure);
            } else if (way == "without asking") {
                printed = sheet.printer.printDirect(&failure);
            } else if (way == "print dialog") {
                QTimer::singleShot(0, [] {
                    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) dialog->accept();
                });
                printed = sheet.printer.print(&sheet.owner);
            } else {
                sheet.printer.previewDialog()->print();
            }
            QStringList said{printed ? "printed" : "not printed", failure};
            for (const ShownMessage& shown : script.shown())
                said << shown.text << shown.title << QString::number(shown.flags);
            return said;
        };
        // A limit on the size of files holds for the whole print, as the user's session sets it;
        // the program lives on to say why.
        const ChildRun run = RunWithFileSizeLimit(cause == "limit" ? std::optional<qint64>(2000) : std::nullopt, print);
        QVERIFY2(run.lived, qPrintable(run.ending));
        const QString told = QStringLiteral("文件〖%1〗不能写入，打印失败！\n原因：%2").arg(path, reason);
        if (way == "to a file" || way == "without asking")  // the caller tells it
            QCOMPARE(run.said, (QStringList{"not printed", told}));
        else
            QCOMPARE(run.said, (QStringList{"not printed", QString(), told, kTipTitle, "48"}));
        QVERIFY(!QFileInfo::exists(path));
    }

    // Printing to a file offers each new sheet a file of its own, named by its title and the
    // day, in the folder of the file printed last: never the last file, which it would overwrite.
    void previewOffersEachSheetANewFile() {
        PreviewSheet sheet;
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> dialog = sheet.printer.previewDialog();
        QVERIFY(dialog);
        QPrinter* printer = dialog->printer();
        const QString first = dir_.filePath(QStringLiteral("上一张.pdf"));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(first);
        dialog->print();  // as the print dialog, accepted, does
        dialog->accept();
        QVERIFY(QFileInfo::exists(first));

        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        sheet.grid.setText(1, 1, QStringLiteral("〖R1/R2〗台账"));
        sheet.printer.showPreview(&sheet.owner);
        QCOMPARE(sheet.printer.previewDialog()->printer(), printer);  // the printer lives on
        QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        const QString second = dir_.filePath(QStringLiteral("〖R1_R2〗台账 %1.pdf").arg(day));
        QCOMPARE(printer->outputFileName(), second);

        // That name taken, the same sheet shown again is offered the next one.
        QFile taken(second);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        sheet.printer.showPreview(&sheet.owner);
        QCOMPARE(printer->outputFileName(), dir_.filePath(QStringLiteral("〖R1_R2〗台账 %1 (2).pdf").arg(day)));
    }

    // A sheet whose head rows and one line of its body cannot share a page, or whose figures
    // do not fit across the paper at the smallest type, prints nothing: no page, no file.
    void aPaperTooSmallPrintsNothing_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("paper");  // QPageSize::PageSizeId
        QTest::addColumn<bool>("prints");
        QTest::newRow("A4") << "requisition" << int(QPageSize::A4) << true;
        QTest::newRow("A8") << "requisition" << int(QPageSize::A8) << false;
        QTest::newRow("A6 holds it") << "requisition" << int(QPageSize::A6) << true;
        QTest::newRow("head rows taller than A4") << "tall head" << int(QPageSize::A4) << false;
        QTest::newRow("figures wider than A4") << "wide figures" << int(QPageSize::A4) << false;
    }
    void aPaperTooSmallPrintsNothing() {
        QFETCH(QString, sheet);
        QFETCH(int, paper);
        QFETCH(bool, prints);
        ReportGrid grid;
        BuildSheet(grid, 30);
        if (sheet == "tall head") grid.setRowHeight(2, 3000);
        if (sheet == "wide figures") {
            grid.setColumnCount(60);
            for (int c = 10; c <= 60; ++c) grid.setText(4, c, QStringLiteral("-1594664.97"));
        }
        PrepareReportPrint(grid, 2);
        ReportPrinter printer(grid);
        QPrinter probe(QPrinter::HighResolution);
        printer.configurePrinter(probe);
        probe.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        probe.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir_.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        probe.setOutputFileName(pdf);
        QCOMPARE(printer.fitsPaper(probe), prints);
        QCOMPARE(printer.render(&probe), prints);
        QCOMPARE(QFileInfo::exists(pdf), prints);
        if (prints) QVERIFY(PageTexts(pdf).first().contains(QStringLiteral("12.50")));
    }

    // The preview of a sheet on a paper too small for it shows one page saying so; printed from
    // there, nothing is printed and the user is told why.
    void aPreviewOnAPaperTooSmallSaysSoAndPrintsNothing() {
        PreviewSheet sheet;
        sheet.printer.showPreview(&sheet.owner);
        QPointer<ReportPreview> dialog = sheet.printer.previewDialog();
        QVERIFY(dialog);
        ReportPreview* view = dialog;
        QTRY_VERIFY(view->pageCount() >= 1);
        dialog->printer()->setPageSize(QPageSize(QPageSize::A8));  // as its page set-up does
        view->updatePreview();
        QTRY_COMPARE(view->pageCount(), 1);  // not pages of head rows without a line of the sheet

        MessageScript script;
        const QString path = dir_.filePath(QStringLiteral("太小.pdf"));
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        view->print();  // as the print dialog, accepted, does
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(script.texts(), QStringList{PaperTooSmallText()});

        dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
        view->updatePreview();
        QTRY_VERIFY(view->pageCount() >= 1);
        view->print();
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(script.shown().size(), 1);
    }

    void freshPrintFileName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("offered");
        const QString name = QStringLiteral("检验科试剂采购申请表 2026-05-14");
        QTest::newRow("free") << kTitle << QStringList{} << name + ".pdf";
        QTest::newRow("taken") << kTitle << QStringList{name + ".pdf"} << name + " (2).pdf";
        QTest::newRow("taken twice") << kTitle << QStringList{name + ".pdf", name + " (2).pdf"} << name + " (3).pdf";
        QTest::newRow("another day's") << kTitle << QStringList{QStringLiteral("检验科试剂采购申请表 2026-05-13.pdf")}
                                       << name + ".pdf";
        QTest::newRow("no title") << QStringLiteral(" ") << QStringList{} << QStringLiteral("打印 2026-05-14.pdf");
    }
    void freshPrintFileName() {
        QFETCH(QString, title);
        QFETCH(QStringList, existing);
        QFETCH(QString, offered);
        QTemporaryDir folder;
        for (const QString& name : existing) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(FreshPrintFileName(folder.path(), title, QDate(2026, 5, 14)), folder.filePath(offered));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(ReportPrinterTest)
#include "report_printer_test.moc"
