/*
 * Checks that a barcode control hosted on a white drawing board yields a symbol a scanner reads
 * back. The board may be grabbed, rendered at high density, printed to a PDF label, or painted by
 * the control directly. Each check saves a picture into the shared temporary directory and runs
 * zbarimg on it, so every result is compared as decoded text. The control is used in the order
 * host, place, setText, redraw. Other tests cover hosting again, release, a board destroyed first,
 * text that is not a code, the check character and the program-wide pair of controls.
 */
#include "ui/barcode_control.h"

#include <QApplication>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

// Set on the application and on every board, so the board's text line and the test pictures all
// use one font.
const QString kFont = QStringLiteral("Noto Sans CJK SC");

// A drawing board as the windows use it: white, with a text line under the control.
class Board : public QWidget {
public:
    // 230 by 128 pixels is the size the grab, render and print checks scale from; the printed test
    // maps exactly this size onto the 48 by 25 mm label.
    Board() {
        resize(230, 128);
        setFont(QFont(kFont, 10));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // The text's top sits at y 87, two pixels under a control placed at y 5 with height 80, so
        // dark text lies close below the bars without overlapping them.
        painter.drawText(QPointF(10, 87 + fontMetrics().ascent()), QStringLiteral("试剂名称：乙肝表面抗原"));
    }
};

// What a scanner reads from a picture: zbarimg's text, empty when it finds no barcode.
QString Scan(const QString& pngPath) {
    QProcess zbar;
    // --raw prints only the decoded data and -q drops the status lines, so the output is the code
    // itself.
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), pngPath});
    // A timeout returns a marker that can never equal an expected code, and is not the empty
    // result the no-bars checks would accept as success.
    if (!zbar.waitForFinished(30000)) return QStringLiteral("<zbarimg did not finish>");
    // trimmed drops the newline zbarimg writes after the data.
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

QString ScanImage(const QImage& image, const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // A failed save likewise returns a marker, so it cannot pass as "no barcode found".
    if (!image.save(path)) return QStringLiteral("<not saved>");
    return Scan(path);
}

// True when no pixel of `area` is darker than light grey.
bool AllWhite(const QImage& image, const QRect& area) {
    // The loops run to area.bottom() and area.right() inclusive, which for a QRect are top +
    // height - 1 and left + width - 1, so exactly the control's rectangle is covered.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 200) return false;
    return true;
}

}  // namespace

class BarcodeControlTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(kFont, 10));
        // QSKIP in initTestCase skips every test function of the class.
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) QSKIP("zbarimg is not installed");
        QVERIFY(dir_.isValid());
    }

    void capturedBoardScans_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scanned");
        // A twelve-digit body scans with its EAN-13 check digit appended: for 962516810000 the
        // weights 1,3,1,3… give 9+18+2+15+1+18+8+3 = 74, and 10 - 4 = 6, hence 9625168100006.
        QTest::newRow("editor body") << "962516810000" << 80 << "9625168100006";
        // For 962516899999 the weighted sum is 170, a multiple of ten, so the check digit is 0.
        QTest::newRow("editor body, check 0") << "962516899999" << 80 << "9625168999990";
        // A thirteen-digit code reads back unchanged; heights 70 and 80 match the main and editor
        // boards in programControls.
        QTest::newRow("stored label code") << "9625168100006" << 70 << "9625168100006";
        QTest::newRow("other stored code") << "4006381333931" << 70 << "4006381333931";
    }

    void capturedBoardScans() {
        QFETCH(QString, text);
        QFETCH(int, height);
        QFETCH(QString, scanned);
        Board board;
        BarcodeControl control;
        // host gives the control its window at this rectangle on the board, and redraw after
        // setText is what puts the symbol on screen.
        control.host(&board, 3, 5, 210, height);
        control.place(3, 5, 210, height);
        control.setText(text);
        control.redraw();

        // The board captured as the windows capture it, at screen size.
        QCOMPARE(ScanImage(board.grab().toImage(), dir_, QStringLiteral("grab")), scanned);
        // The board rendered at three times the size, as on a high-density screen.
        QImage dense(board.size() * 3, QImage::Format_RGB32);
        // With a device pixel ratio of 3, the 690 by 384 image has a logical size of 230 by 128,
        // so render paints the board in its own coordinates with each pixel tripled.
        dense.setDevicePixelRatio(3);
        board.render(&dense);
        QCOMPARE(ScanImage(dense, dir_, QStringLiteral("dense")), scanned);
        // The control's own drawing into a larger image.
        QImage large(840, 4 * height, QImage::Format_RGB32);
        // 840 by 4 × height keeps the control's 210 by height proportions at four times the size,
        // so paint must scale the symbol to the rectangle it is given.
        large.fill(Qt::white);
        QPainter painter(&large);
        control.paint(painter, QRectF(large.rect()));
        painter.end();
        QCOMPARE(ScanImage(large, dir_, QStringLiteral("large")), scanned);
    }

    void hostPlaceRedrawRelease() {
        Board board;
        BarcodeControl control;
        QVERIFY(!control.widget());
        control.place(3, 5, 210, 80);  // no window yet: nothing to move, nothing breaks
        control.host(&board, 3, 5, 210, 80);
        QVERIFY(control.widget());
        QCOMPARE(control.widget()->parentWidget(), &board);
        QCOMPARE(control.widget()->geometry(), QRect(3, 5, 210, 80));

        // Moving the window by hand first shows that place resets the geometry rather than keeping
        // an earlier one.
        control.widget()->setGeometry(40, 40, 50, 20);
        control.place(3, 5, 210, 70);
        QCOMPARE(control.widget()->geometry(), QRect(3, 5, 210, 70));

        // A new text shows after the redraw; the old symbol is gone.
        control.setText(QStringLiteral("962516810000"));
        control.redraw();
        QCOMPARE(ScanImage(board.grab().toImage(), dir_, QStringLiteral("first")), QStringLiteral("9625168100006"));
        control.setText(QStringLiteral("962516899999"));
        control.redraw();
        QCOMPARE(ScanImage(board.grab().toImage(), dir_, QStringLiteral("second")), QStringLiteral("9625168999990"));

        // Hosting again moves the window to the new board.
        Board other;
        // QPointer turns null when its widget is deleted, so the check below shows that hosting
        // again deletes the first window and makes a new one on the new board.
        QPointer<QWidget> first = control.widget();
        control.host(&other, 3, 5, 210, 80);
        QVERIFY(first.isNull());
        QCOMPARE(control.widget()->parentWidget(), &other);

        control.release();
        QVERIFY(!control.widget());
        // After release, the board has no child widgets left.
        QVERIFY(other.findChildren<QWidget*>().isEmpty());

        // A board destroyed first takes the window with it; release stays safe.
        {
            Board shortLived;
            control.host(&shortLived, 3, 5, 210, 80);
        }
        // The board deletes its child window when it goes out of scope, and widget() then reports
        // none, so the later release has nothing to delete.
        QVERIFY(!control.widget());
        control.release();
    }

    void printedLabelScans_data() {
        QTest::addColumn<QString>("capture");
        QTest::newRow("board grabbed as a pixmap") << "pixmap";
        QTest::newRow("board recorded as a picture") << "picture";
        QTest::newRow("control painted on the page") << "paint";
    }

    // A label: the board drawn on 48 x 25 mm paper at 0.3 mm, 0.5 mm, 48 x 25 mm.
    void printedLabelScans() {
        QFETCH(QString, capture);
        Board board;
        BarcodeControl control;
        control.host(&board, 3, 5, 210, 70);
        control.setText(QStringLiteral("9625168100006"));
        control.redraw();

        const QString pdf = dir_.filePath(capture + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setDocName(QStringLiteral("条形码打印"));
        printer.setFullPage(true);
        // ExactMatch keeps the custom 48 by 25 mm size instead of snapping to a standard page;
        // with setFullPage and zero margins, painter coordinates start at the paper's corner.
        printer.setPageSize(QPageSize(QSizeF(48, 25), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);

        // Device pixels per millimetre; at 1200 dpi this is about 47.24, which makes the label
        // below about 2268 by 1181 pixels.
        const double perMm = printer.resolution() / 25.4;
        // The label is offset 0.3 mm right and 0.5 mm down yet keeps the full 48 by 25 mm size, so
        // its right and bottom edges run past the paper and the scan must still succeed.
        const QRectF label(0.3 * perMm, 0.5 * perMm, 48 * perMm, 25 * perMm);
        QPainter painter(&printer);
        if (capture == QLatin1String("pixmap")) {
            painter.drawPixmap(label, board.grab(), QRectF(board.rect()));
        } else {
            painter.translate(label.topLeft());
            // Board coordinates (230 by 128) are mapped onto the label rectangle, so the picture
            // and paint cases draw in board units.
            painter.scale(label.width() / board.width(), label.height() / board.height());
            if (capture == QLatin1String("picture")) {
                QPicture picture;
                QPainter recorder(&picture);
                board.render(&recorder);
                recorder.end();
                // A picture plays back scaled from the resolution it was recorded at to the printer's.
                const double playback = double(printer.logicalDpiX()) / picture.logicalDpiX();
                // If the printer reported 1200 dpi and the picture 96, playback is 12.5 and the
                // painter shrinks by 1/12.5, leaving only the board-to-label mapping.
                painter.scale(1 / playback, 1 / playback);
                painter.drawPicture(0, 0, picture);
            } else {
                // The control paints into its own board rectangle, which the transform above
                // places on the label.
                control.paint(painter, QRectF(3, 5, 210, 70));
            }
        }
        QVERIFY(painter.end());

        QProcess raster;
        // pdftoppm rasterizes the page at 600 dpi, and -singlefile writes the prefix plus .png
        // with no page number, the name read back below.
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), pdf, dir_.filePath(capture)});
        QVERIFY(raster.waitForFinished(30000));
        QCOMPARE(raster.exitCode(), 0);
        const QImage page(dir_.filePath(capture + QStringLiteral(".png")));
        QVERIFY(!page.isNull());
        // A page wider than tall shows the 48 by 25 mm size reached the PDF.
        QCOMPARE(page.width() > page.height(), true);  // 48 mm across, 25 mm down
        QCOMPARE(Scan(dir_.filePath(capture + QStringLiteral(".png"))), QStringLiteral("9625168100006"));
    }

    void textThatIsNotACodeDrawsNoBars_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("eleven digits") << "96251681000";
        // The thirteenth digit differs from the body's check digit 6, so no bars are drawn,
        // although checkCharacter still returns 6 for this text.
        QTest::newRow("wrong check digit") << "9625168100007";
        QTest::newRow("fourteen digits") << "96251681000060";
        // Five and eight digits are valid in other symbologies, yet this control must draw nothing
        // for them.
        QTest::newRow("five digits, an add-on to zint") << "12345";
        QTest::newRow("eight digits, EAN-8 to zint") << "96385074";
        QTest::newRow("letter in the body") << "96251681000a";
        QTest::newRow("empty") << "";
    }

    void textThatIsNotACodeDrawsNoBars() {
        QFETCH(QString, text);
        Board board;
        BarcodeControl control;
        control.host(&board, 3, 5, 210, 80);
        // A valid symbol is drawn first, so the check proves that redraw clears it when the text
        // becomes invalid.
        control.setText(QStringLiteral("962516810000"));  // a symbol before must not stay
        control.redraw();
        control.setText(text);
        control.redraw();
        QVERIFY(!control.hasSymbol());
        const QImage grabbed = board.grab().toImage();
        // Only the control's rectangle is checked, because the board's own text line below it is
        // dark.
        QVERIFY(AllWhite(grabbed, QRect(3, 5, 210, 80)));
        QCOMPARE(ScanImage(grabbed, dir_, QStringLiteral("none")), QString());
    }

    void checkCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("check");
        QTest::newRow("body") << "962516810000"
                              << "6";
        QTest::newRow("body, check 0") << "962516899999"
                                       << "0";
        // Surrounding spaces are ignored: 590123412345 weighs to 83, and 10 - 3 = 7.
        QTest::newRow("spaces around") << " 590123412345 "
                                       << "7";
        QTest::newRow("stored code") << "9625168100006"
                                     << "6";
        // Of thirteen digits only the first twelve count, so the stored wrong digit 7 still yields
        // 6.
        QTest::newRow("stored code, wrong digit") << "9625168100007"
                                                  << "6";
        // Fewer than twelve digits, a letter, or no text give an empty check character.
        QTest::newRow("short body") << "96251681000"
                                    << "";
        QTest::newRow("letter") << "96251681000a"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void checkCharacter() {
        QFETCH(QString, text);
        QFETCH(QString, check);
        BarcodeControl control;  // no window needed
        control.setText(text);
        QCOMPARE(control.checkCharacter(), check);
    }

    // The program-wide controls start absent; CreateBarcodeControls makes two distinct ones
    // without windows, and hosting gives each a window on its own board.
    void programControls() {
        QVERIFY(!MainBarcodeControl());
        QVERIFY(!ReagentBarcodeControl());
        CreateBarcodeControls();
        QVERIFY(MainBarcodeControl());
        QVERIFY(ReagentBarcodeControl());
        QVERIFY(MainBarcodeControl() != ReagentBarcodeControl());
        QVERIFY(!MainBarcodeControl()->widget());

        Board mainBoard, editorBoard;
        MainBarcodeControl()->host(&mainBoard, 3, 5, 210, 70);
        ReagentBarcodeControl()->host(&editorBoard, 3, 5, 210, 80);
        BarcodeControl* const main = MainBarcodeControl();
        CreateBarcodeControls();  // a second start-up call keeps what exists
        QCOMPARE(MainBarcodeControl(), main);
        QVERIFY(MainBarcodeControl()->widget());

        // Releasing clears both pointers and removes each control's window from its board.
        ReleaseBarcodeControls();
        QVERIFY(!MainBarcodeControl());
        QVERIFY(!ReagentBarcodeControl());
        QVERIFY(mainBoard.findChildren<QWidget*>().isEmpty());
        QVERIFY(editorBoard.findChildren<QWidget*>().isEmpty());
    }

private:
    // Holds the pictures and PDFs of every test function; QTemporaryDir removes the directory when
    // the test object is destroyed.
    QTemporaryDir dir_;
};

QTEST_MAIN(BarcodeControlTest)
#include "barcode_control_test.moc"
