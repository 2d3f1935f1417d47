// Label text lines that are too long for their room: shrunk, then wrapped, then cut short
// with "…", measured on the font they are drawn in, on the screen and at a printer's scale;
// and a label's rows set on its board, a long name taking a second line.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "datagen/sample_data.h"
#include "stockin/barcode_labels.h"
#include "platform/database.h"
#include "support/temp_program.h"
#include "ui/label_text.h"

namespace {

const QString kEllipsis = QString(QChar(0x2026));

// The rooms of a name on the two boards, in board pixels: the label of a stocked-in line
// (one line, the dates below it) and the reagent editor's preview (room for two lines).
const QSizeF kLabelRoom(213, 18);
const QSizeF kEditorRoom(217, 32);

QFont BoardFont(int pixels) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixels);
    return font;
}

// The longest reagent names of the sample data.
QStringList LongestSampleNames() {
    TempProgram program;
    auto db = program.open();
    SampleDataSpec plan;
    plan.movements = 200;
    plan.years = 1;
    plan.lastDate = QDate(2026, 12, 14);
    if (!FillSampleData(*db, plan)) qFatal("no sample data");
    QStringList names;
    for (Recordset rs = db->query("SELECT DISTINCT 试剂名称 FROM 试剂信息表 ORDER BY length(试剂名称) DESC LIMIT 8");
         !rs.atEnd(); rs.moveNext())
        names.append(rs.text(1));
    return names;
}

// The rightmost column of `image` with ink, -1 for none.
int InkRight(const QImage& image) {
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160) return x;
    return -1;
}

// The rows of ink of `image`: from its first to its last row with ink, (-1, -1) for none.
std::pair<int, int> InkRows(const QImage& image) {
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

// The text area of the label board: under the bars, above the strip off the paper's edge.
const QRectF kLabelTextArea(0, 75, 230, 125.44 - 75);
constexpr double kLabelGap = 2;
constexpr int kMostBarsGiven = 10;

// The texts of a printed label of a line with this name.
QList<LabelText> PrintedLabel(const QString& name) {
    LabelLine line;
    line.reagentName = name;
    line.stockInDate = QDate(2026, 12, 14);
    line.expiry = QDate(2028, 11, 30);
    line.operatorName = QStringLiteral("管理员");
    return LabelTexts(line, 12, QStringLiteral("120"));
}

}  // namespace

class LabelTextTest : public QObject {
    Q_OBJECT

private slots:
    void longestSampleNamesStayInTheirRoom_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<int>("pixels");
        const QStringList names = LongestSampleNames();
        QVERIFY(names.size() >= 4);
        QVERIFY(names.first().size() >= 25);
        for (const QString& name : names) {
            const QString line = QStringLiteral("试剂名称：") + name;
            QTest::newRow(qPrintable("label " + name)) << line << kLabelRoom << 12;
            QTest::newRow(qPrintable("editor " + name)) << line << kEditorRoom << 13;
        }
    }

    // Each line no wider than the room in the font it is drawn in, that font not below the
    // smallest size, no more lines than the room holds, and what is shown the text's start.
    void longestSampleNamesStayInTheirRoom() {
        QFETCH(QString, text);
        QFETCH(QSizeF, room);
        QFETCH(int, pixels);
        const FittedLabelText fitted = FitLabelText(text, BoardFont(pixels), room);
        QVERIFY(fitted.font.pixelSize() >= kSmallestLabelPixels);
        QVERIFY(!fitted.lines.isEmpty());
        QVERIFY((fitted.lines.size() - 1) * fitted.pitch + fitted.font.pixelSize() <= room.height());

        // A printer draws the same font about ten times larger; its lines must fit as well.
        QFont onPaper = fitted.font;
        onPaper.setPixelSize(fitted.font.pixelSize() * 10);
        for (const QString& line : fitted.lines) {
            QVERIFY2(QFontMetricsF(fitted.font).horizontalAdvance(line) <= room.width(), qPrintable(line));
            QVERIFY2(QFontMetricsF(onPaper).horizontalAdvance(line) / 10 <= room.width(), qPrintable(line));
        }
        QString shown = fitted.lines.join(QString());
        if (shown.endsWith(kEllipsis)) shown.chop(1);
        QVERIFY2(text.startsWith(shown), qPrintable(shown));
        QVERIFY(!shown.back().isHighSurrogate());
        QVERIFY(shown.size() > text.size() / 2);
    }

    // The size goes down first, lines are added next, the text is cut short last.
    void shrinksThenWrapsThenElides_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("whole");    // every character shown, no "…"
        QTest::addColumn<int>("smallest");  // the pixel sizes the lines may be drawn in
        QTest::addColumn<int>("largest");
        const QString chemi = QStringLiteral("试剂名称：游离甲状腺素检测试剂盒(化学发光法)");
        const QString elisa = QStringLiteral("试剂名称：游离甲状腺素检测试剂盒(酶联免疫法)");
        const QString longest = QStringLiteral("试剂名称：游离三碘甲状腺原氨酸检测试剂盒(磁微粒化学发光法)");
        QTest::newRow("fits as it is") << QStringLiteral("试剂名称：总蛋白") << kLabelRoom << 1 << true << 12 << 12;
        QTest::newRow("smaller") << chemi << kLabelRoom << 1 << true << kSmallestLabelPixels << 11;
        QTest::newRow("its variant smaller") << elisa << kLabelRoom << 1 << true << kSmallestLabelPixels << 11;
        QTest::newRow("two lines where there is room") << longest << kEditorRoom << 2 << true << 13 << 13;
        QTest::newRow("cut short where there is not")
            << longest << kLabelRoom << 1 << false << kSmallestLabelPixels << kSmallestLabelPixels;
    }

    void shrinksThenWrapsThenElides() {
        QFETCH(QString, text);
        QFETCH(QSizeF, room);
        QFETCH(int, lines);
        QFETCH(bool, whole);
        QFETCH(int, smallest);
        QFETCH(int, largest);
        const FittedLabelText fitted = FitLabelText(text, BoardFont(room == kLabelRoom ? 12 : 13), room);
        QCOMPARE(fitted.lines.size(), lines);
        QCOMPARE(fitted.lines.join(QString()) == text, whole);
        QCOMPARE(fitted.lines.last().endsWith(kEllipsis), !whole);
        QVERIFY(fitted.font.pixelSize() >= smallest && fitted.font.pixelSize() <= largest);
    }

    // What reaches the pixels: nothing drawn right of the room, on the screen or on paper.
    void drawnInkStaysInTheRoom_data() {
        QTest::addColumn<double>("scale");
        QTest::newRow("screen") << 1.0;
        QTest::newRow("label printer") << 9.8;
    }

    void drawnInkStaysInTheRoom() {
        QFETCH(double, scale);
        const QString text = QStringLiteral("试剂名称：人类免疫缺陷病毒抗体检测试剂盒(磁微粒化学发光法)");
        for (const auto& [room, pixels] : {std::pair{kLabelRoom, 12}, std::pair{kEditorRoom, 13}}) {
            QImage image(QSize(int(300 * scale), int(room.height() * scale) + 4), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            DrawLabelText(painter, QPointF(0, 0), FitLabelText(text, BoardFont(pixels), room));
            painter.end();
            QVERIFY(InkRight(image) >= 0);
            QVERIFY2(InkRight(image) <= room.width() * scale, qPrintable(QString::number(InkRight(image))));
        }
    }

    // A name the label's one line cannot hold at the smallest size takes a second line; the
    // rows below move down into narrower gaps; only a name two lines cannot hold is cut short.
    void labelNameTakesASecondLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short: the rows keep their places") << QStringLiteral("总蛋白") << 1 << true;
        QTest::newRow("one line in a smaller size")
            << QStringLiteral("游离甲状腺素检测试剂盒(酶联免疫法)") << 1 << true;
        QTest::newRow("method on the second line")
            << QStringLiteral("结核分枝杆菌抗体检测试剂盒(酶联免疫法)") << 2 << true;
        for (const QString& name : LongestSampleNames()) QTest::newRow(qPrintable(name)) << name << 2 << true;
        QTest::newRow("more than two lines hold")
            << QStringLiteral(
                   "游离三碘甲状腺原氨酸检测试剂盒(磁微粒化学发光法)游离三碘甲状腺原氨酸检测试剂盒(磁微粒化学发光法)")
            << 2 << false;
    }

    void labelNameTakesASecondLine() {
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, whole);
        const QList<LabelText> texts = PrintedLabel(name);
        const QList<PlacedLabelText> placed =
            SetLabelTexts(texts, BoardFont(12), kLabelTextArea, kLabelGap, kMostBarsGiven);
        QCOMPARE(placed.size(), texts.size());
        const FittedLabelText& nameText = placed[0].fitted;
        QCOMPARE(nameText.lines.size(), lines);
        QVERIFY(nameText.font.pixelSize() >= kSmallestLabelPixels);
        QCOMPARE(nameText.lines.join(QString()) == texts[0].text, whole);
        QCOMPARE(nameText.lines.last().endsWith(kEllipsis), !whole);
        if (lines == 1) {
            for (int i = 0; i < texts.size(); ++i) QCOMPARE(placed[i].at, QPointF(texts[i].at));
        }
        for (int i = 1; i < placed.size(); ++i) {
            QCOMPARE(placed[i].fitted.lines, QStringList{texts[i].text});  // the dates and names below stay whole
            QCOMPARE(placed[i].at.x(), texts[i].at.x());
        }

        // Drawn at a label printer's scale, each row's ink lies in its own band, under the bars
        // (shortened by what the name's first line rose) and above the paper's lower edge, and
        // no text passes its right-hand neighbour.
        const double rise = texts[0].at.y() - placed[0].at.y();
        QVERIFY(rise >= 0 && rise <= kMostBarsGiven);
        const double scale = 9.8;
        double bandBottom = (kLabelTextArea.top() - std::ceil(rise)) * scale;
        for (const int rowTop : {77, 95, 113}) {
            QImage image(QSize(int(230 * scale), int(128 * scale)), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(scale, scale);
            for (int i = 0; i < texts.size(); ++i) {
                if (texts[i].at.y() != rowTop) continue;
                DrawLabelText(painter, placed[i].at, placed[i].fitted);
                const double right = texts[i].at.x() == 15 && rowTop != 77 ? 125 - kLabelGap : 230 - kLabelGap;
                QImage alone(image.size(), QImage::Format_RGB32);
                alone.fill(Qt::white);
                QPainter one(&alone);
                one.scale(scale, scale);
                DrawLabelText(one, placed[i].at, placed[i].fitted);
                one.end();
                QVERIFY2(InkRight(alone) <= right * scale, qPrintable(texts[i].text));
            }
            painter.end();
            const auto [first, last] = InkRows(image);
            QVERIFY(first >= 0);
            QVERIFY2(first > bandBottom, qPrintable(QStringLiteral("row %1 begins at %2, the row above ends at %3")
                                                        .arg(rowTop)
                                                        .arg(first / scale)
                                                        .arg(bandBottom / scale)));
            QVERIFY2(last < kLabelTextArea.bottom() * scale, qPrintable(QString::number(last / scale)));
            bandBottom = last;
        }
    }
};

QTEST_MAIN(LabelTextTest)
#include "label_text_test.moc"
