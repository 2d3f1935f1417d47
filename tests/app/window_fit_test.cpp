// Every window and work page on a 1366 x 768 screen, in the program's own font: the window
// lies on the screen's available area and every button and input can be reached, scrolled
// into view where a scroll area of a window holds it; the main window's pages and views,
// at the screen's size and at its original 1000 x 640, lie whole inside it without scrolling.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWheelEvent>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "support/controls.h"
#include "support/program_windows.h"
#include "stockout/movement_kind.h"
#include "support/temp_program.h"
#include "ui/barcode_control.h"
#include "ui/window_parts.h"

namespace {

using namespace program_windows;

const QSize kScreen(1366, 768);

// What a user works with: buttons, boxes and the labels that act as buttons.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const ClickableLabel*>(w);
}

// Scrolls every scroll area that holds `control` so that it comes into view, innermost first.
void ScrollIntoView(QWidget* control) {
    for (QWidget* p = control->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) area->ensureWidgetVisible(control, 0, 0);
}

// The part of `control` that its window shows, in screen coordinates.
QRect ShownPart(const QWidget* control) {
    QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
    for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        shown &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        if (p->isWindow()) break;
    }
    return shown;
}

// Empty when the whole of `control` is shown on the screen's available area as its window
// stands now; otherwise the control and where it stands.
QString NotInView(const QWidget* control) {
    // A one-pixel overhang, as of a caption button drawn one pixel above its bar, hinders nobody.
    const QRect whole = QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).adjusted(1, 1, -1, -1);
    if (ShownPart(control).contains(whole) && control->screen()->availableGeometry().contains(whole)) return {};
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())
        .arg(whole.x())
        .arg(whole.y())
        .arg(whole.width())
        .arg(whole.height());
}

// Empty when the main window's current page fits the room it is shown in; otherwise how
// much larger it is.
QString PageScrolls(QWidget& window) {
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹_界面"));
    auto* area = pages ? qobject_cast<QScrollArea*>(pages->currentWidget()) : nullptr;
    if (!area || !area->widget()) return {};
    const QSize page = area->widget()->size(), room = area->viewport()->size();
    if (page.width() <= room.width() && page.height() <= room.height()) return {};
    return QStringLiteral("the page %1 (%2x%3) in a room of %4x%5")
        .arg(area->widget()->objectName())
        .arg(page.width())
        .arg(page.height())
        .arg(room.width())
        .arg(room.height());
}

// The controls of `window` that a user cannot reach, each with where it stands. A window
// may scroll a control into view; the main window's pages may not: each lies whole inside it.
QStringList Unreachable(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    QStringList faults;
    if (!area.contains(window.frameGeometry()))
        faults << QStringLiteral("the window at %1,%2 %3x%4")
                      .arg(window.frameGeometry().x())
                      .arg(window.frameGeometry().y())
                      .arg(window.frameGeometry().width())
                      .arg(window.frameGeometry().height());
    const bool mayScroll = !qobject_cast<MainWindow*>(&window);
    if (const QString fault = mayScroll ? QString() : PageScrolls(window); !fault.isEmpty()) faults << fault;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!IsControl(control) || !control->isVisibleTo(&window) || control->size().isEmpty()) continue;
        if (mayScroll) ScrollIntoView(control);
        if (const QString fault = NotInView(control); !fault.isEmpty()) faults << fault;
    }
    return faults;
}

// The lines a heading shows: a wrapping heading's as it wraps them, any other's one line.
QStringList HeadingLines(const QLabel& heading) {
    if (auto* wrapping = qobject_cast<const DataHeadingLabel*>(&heading)) return wrapping->shownLines();
    return {heading.text()};
}

// The scroll bar of a heading, where it shows one.
QScrollBar* HeadingScroller(const QLabel& heading) {
    auto* bar = heading.findChild<QScrollBar*>();
    return bar && bar->isVisibleTo(&heading) ? bar : nullptr;
}

// The headings (标签_主标题) of `window` that do not show their lines whole, each with its text.
QStringList CutHeadings(const QWidget& window) {
    QStringList cut;
    for (const QLabel* heading : window.findChildren<QLabel*>(QStringLiteral("标签_主标题"))) {
        const QFontMetricsF metrics(heading->font());
        const QStringList lines = HeadingLines(*heading);
        QRect room = heading->contentsRect();
        if (const QScrollBar* bar = HeadingScroller(*heading)) room.setRight(bar->x() - 1);
        bool whole = lines.size() * metrics.lineSpacing() <= room.height();
        for (const QString& line : lines) whole = whole && metrics.horizontalAdvance(line.trimmed()) <= room.width();
        if (!whole)
            cut << QStringLiteral("heading \"%1\" in %2x%3")
                       .arg(heading->text().left(80))
                       .arg(heading->width())
                       .arg(heading->height());
    }
    return cut;
}

// Every line of a heading, read through its scroll bar where it has one, and what came
// between them and the text held (a line break stored in it shows as a blank); empty when all
// of the text shows.
QString TextLeftOut(const QLabel& heading) {
    QStringList lines = HeadingLines(heading);
    if (QScrollBar* bar = HeadingScroller(heading)) {
        lines.clear();
        for (int at = bar->minimum(); at <= bar->maximum(); ++at) {
            bar->setValue(at);
            const QStringList shown = HeadingLines(heading);
            lines << (at < bar->maximum() ? shown.mid(0, 1) : shown);
        }
        bar->setValue(bar->minimum());
    }
    const QString held = QString(heading.text()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const QString shown = lines.join(QString());
    if (shown == held) return {};
    return QStringLiteral("%1 lines show %2 of %3 characters, ending \"%4\"")
        .arg(lines.size())
        .arg(shown.size())
        .arg(held.size())
        .arg(shown.right(20));
}

// The tab controls inside the main window's current page, whose every tab the user may open.
QList<QTabWidget*> InnerTabs(QWidget& window) {
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("高级选择夹_界面"));
    if (!pages || !pages->currentWidget()) return {};
    QList<QTabWidget*> tabs;
    for (QTabWidget* tab : pages->currentWidget()->findChildren<QTabWidget*>())
        if (tab->tabBar()->isVisible()) tabs.append(tab);
    return tabs;
}

// A one-line label on a window of its own, shown at the width of a page.
struct LabelOnWindow {
    QWidget window;
    OneLineLabel* label = new OneLineLabel(&window);
    LabelOnWindow() {
        window.resize(1100, 40);
        window.show();
    }
};

// How the stock-in search lists its candidates.
enum class SearchBy { Name, Letters, Supplier, Group };

}  // namespace

Q_DECLARE_METATYPE(SearchBy)
Q_DECLARE_METATYPE(MovementKind)

class WindowFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));  // as the program sets it
        CreateBarcodeControls();
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
    }

    void init() {
        program_ = std::make_unique<TempProgram>();
        LogInForTour();
    }
    void cleanup() { program_.reset(); }

    void everyControlIsReachable_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(ProgramWindows().size()); ++i) QTest::newRow(ProgramWindows()[i].name) << i;
    }

    void everyControlIsReachable() {
        QFETCH(int, index);
        const std::unique_ptr<QWidget> window = OpenShown(ProgramWindows()[index]);
        QVERIFY(window);
        QApplication::processEvents();
        QStringList faults = Unreachable(*window);
        for (QTabWidget* tabs : InnerTabs(*window))
            for (int i = 1; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString& fault : Unreachable(*window))
                    faults << tabs->tabText(i) + QStringLiteral(": ") + fault;
            }
        faults << CutHeadings(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A correction whose reagent has a long name: the heading keeps its text and shows all of
    // it on more lines, above the panel that moves down for them, and the window stays within
    // a screen of 1000 x 640 less its taskbar. A name beyond what four lines hold, up to the
    // longest the catalogue's name box takes, scrolls in its four lines.
    void aLongReagentNameShowsWholeInTheCorrectionHeading_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("reagent");
        QTest::addColumn<bool>("scrolls");
        const QString sixty = QStringLiteral(
            "肝癌标志物异常凝血酶原(PIVKA-II)与磷脂酰肌醇蛋白聚糖-3(Glypican-3)抗原联合检测试剂盒(磁微粒法)");
        QCOMPARE(sixty.size(), 60);
        const QString longest = QStringLiteral("超长名称测定试剂盒").repeated(4000).left(QLineEdit().maxLength());
        QTest::newRow("the longest generated name, stock-in")
            << MovementKind::StockIn << QStringLiteral("游离三碘甲状腺原氨酸检测试剂盒(磁微粒化学发光法)") << false;
        QTest::newRow("a name that ran past both ends, stock-in")
            << MovementKind::StockIn << QStringLiteral("新型冠状病毒核酸检测试剂盒(PCR-荧光探针法)") << false;
        QTest::newRow("60 characters, stock-out") << MovementKind::StockOut << sixty << false;
        QTest::newRow("60 characters, write-off") << MovementKind::WriteOff << sixty << false;
        QTest::newRow("a word longer than a line")
            << MovementKind::StockIn << QStringLiteral("Elecsys") + QStringLiteral("AFPCalSetII").repeated(6) << false;
        QTest::newRow("a name stored with a line break")
            << MovementKind::StockOut << QStringLiteral("乙型肝炎病毒表面抗原检测试剂盒\r\n(酶联免疫法)") << false;
        QTest::newRow("400 characters") << MovementKind::StockIn << longest.left(400) << true;
        QTest::newRow("the longest name the catalogue takes, write-off") << MovementKind::WriteOff << longest << true;
    }
    void aLongReagentNameShowsWholeInTheCorrectionHeading() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, reagent);
        QFETCH(bool, scrolls);
        qint64 line = 0;
        {
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(db->execute("INSERT INTO 试剂信息表 (试剂名称, 单位, 停用) VALUES (?, '盒', '1')", {reagent}));
            const QString flag = QString::number(kind == MovementKind::StockIn    ? 1
                                                 : kind == MovementKind::StockOut ? 2
                                                                                  : 3);
            QVERIFY(
                db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价) "
                            "VALUES (?, 'D-1', '2025-03-04', ?, 2, 12.5)",
                            {flag, db->lastInsertId()}));
            line = db->lastInsertId();
        }
        MovementEditWindow window(kind, line);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        auto* heading = window.findChild<QLabel*>(QStringLiteral("标签_主标题"));
        QVERIFY(heading);
        QCOMPARE(heading->text(), "当前修改的" + MovementWord(kind) + "试剂〖" + reagent + "〗");
        QStringList faults = CutHeadings(window) + Unreachable(window);
        // The text's last line ends above the panel below it.
        const QStringList lines = HeadingLines(*heading);
        const int textBottom =
            heading->y() + (heading->height() + int(lines.size()) * heading->fontMetrics().lineSpacing()) / 2;
        if (textBottom > window.findChild<QTabWidget*>(QStringLiteral("高级选择夹1"))->y())
            faults << QStringLiteral("the heading's text runs under the panel");
        if (window.frameGeometry().width() > 1000 || window.frameGeometry().height() > 600)
            faults << QStringLiteral("a window of %1 x %2")
                          .arg(window.frameGeometry().width())
                          .arg(window.frameGeometry().height());
        if (const QString left = TextLeftOut(*heading); !left.isEmpty()) faults << left;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QVERIFY2(lines.size() > 1 && lines.size() <= DataHeadingLabel::kMostLines, qPrintable(lines.join(u'|')));

        // The mouse wheel over the heading turns its lines.
        QScrollBar* bar = HeadingScroller(*heading);
        QCOMPARE(bool(bar), scrolls);
        if (!bar) return;
        QCOMPARE(lines.size(), DataHeadingLabel::kMostLines);
        const QPoint middle = heading->rect().center();
        QWheelEvent turn(middle, heading->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(heading, &turn);
        QVERIFY2(bar->value() > 0 && bar->value() < lines.size(), qPrintable(QString::number(bar->value())));
        QCOMPARE(HeadingLines(*heading).constFirst(), lines[bar->value()]);
    }

    // The certificate preview's caption of a long reagent name, on a screen as wide as the
    // program's two sizes: the caption shows all of it on more lines, scrolling past four,
    // and the picture takes the room below.
    void aLongCaptionShowsWholeInTheCertificatePreview_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("reagent");
        const QString sixty = QStringLiteral(
            "肝癌标志物异常凝血酶原(PIVKA-II)与磷脂酰肌醇蛋白聚糖-3(Glypican-3)抗原联合检测试剂盒(磁微粒法)");
        QTest::newRow("60 characters, 1000 wide") << 1000 << sixty;
        QTest::newRow("100 characters, 1366 wide")
            << 1366 << sixty + QStringLiteral("适用于全自动化学发光免疫分析仪配套使用的校准品与质控品套装组合");
        QTest::newRow("the longest name the catalogue takes, 1000 wide")
            << 1000 << QStringLiteral("超长名称测定试剂盒").repeated(4000).left(QLineEdit().maxLength());
    }
    void aLongCaptionShowsWholeInTheCertificatePreview() {
        QFETCH(int, width);
        QFETCH(QString, reagent);
        PreviewCaption = "〖" + reagent + "〗医疗器械注册证登记表图片";
        PreviewPicture = QImage(400, 300, QImage::Format_RGB32);
        CertificatePreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(width, 600);
        QApplication::processEvents();

        auto* caption = window.findChild<QLabel*>(QStringLiteral("标签_主标题"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), PreviewCaption);
        QStringList faults = CutHeadings(window);
        if (window.width() != width) faults << QStringLiteral("a window %1 wide").arg(window.width());
        auto* picture = window.findChild<QWidget*>(QStringLiteral("图片框1"));
        if (!window.rect().contains(caption->geometry()) || picture->y() < caption->geometry().bottom() + 1 ||
            picture->height() < 400)
            faults << QStringLiteral("caption at %1,%2 %3x%4, picture at %5 %6 high")
                          .arg(caption->x())
                          .arg(caption->y())
                          .arg(caption->width())
                          .arg(caption->height())
                          .arg(picture->y())
                          .arg(picture->height());
        const QStringList lines = HeadingLines(*caption);
        if (lines.size() < 2 || lines.size() > DataHeadingLabel::kMostLines)
            faults << QStringLiteral("caption lines ") + lines.join(u'|').left(200);
        if (const QString left = TextLeftOut(*caption); !left.isEmpty()) faults << left;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A reagent whose every value runs far past the ledger view's panel: each value of
    // 试剂基础信息 keeps to its line, cut with "…" and whole in its tooltip, and the kind
    // choices, the panel's lists and the ledger's buttons stay in view without scrolling.
    void aLongReagentLeavesTheLedgerViewInView() {
        const QStringList values = {
            QStringLiteral("超长名称测定试剂盒").repeated(50).left(400),
            QStringLiteral("每盒含二十四支独立包装冻干粉及配套复溶液各一瓶"),
            QStringLiteral("盒（内含二十四人份冻干粉及复溶液）"),
            QStringLiteral("国食药监械（准）字2026第3400123号（更）"),
            QStringLiteral("使用中"),
            QStringLiteral("上海某某生物工程股份有限公司体外诊断试剂分公司"),
        };
        {
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(db->execute("INSERT INTO 厂商 (名称) VALUES (?)", {values[5]}));
            const qint64 maker = db->lastInsertId();
            QVERIFY(db->execute(
                "INSERT INTO 试剂信息表 (试剂名称, 规格, 单位, 批准文号, 组别, 厂商ID, 停用) VALUES (?, ?, ?, ?, "
                "'临检组', ?, '1')",
                {values[0], values[1], values[2], values[3], maker}));
            QVERIFY(
                db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价) VALUES ('1', "
                            "'D-1', ?, ?, 5, 2.5)",
                            {QDate::currentDate().toString(Qt::ISODate), db->lastInsertId()}));
        }
        const std::unique_ptr<QWidget> window = OpenShown({"reagent ledger", OpensOnReportView(4), "标签_报表查询"});
        QVERIFY(window);
        auto* tree = window->findChild<QTreeWidget*>(QStringLiteral("树型框_试剂台账"));
        QVERIFY(tree && tree->isVisible());
        tree->topLevelItem(0)->child(0)->setSelected(true);
        QTest::qWait(100);  // the layouts settle after the ledger is shown

        // The ledger's caption above the grid names the reagent too: one line, cut, whole as its tooltip.
        auto* caption = window->findChild<QLabel*>(QStringLiteral("标签_试剂台账"));
        QVERIFY(caption);
        const QString wholeCaption = QStringLiteral("〖") + values[0] + QStringLiteral("〗台账");
        QVERIFY2(caption->text().endsWith(QStringLiteral("…")), qPrintable(caption->text().left(40)));
        QCOMPARE(caption->toolTip(), wholeCaption);
        QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width());
        QVERIFY2(NotInView(caption).isEmpty(), qPrintable(NotInView(caption)));

        const char* labels[] = {"标签_台账试剂名称",     "标签_台账试剂规格",     "标签_台账试剂单位",
                                "标签_台账试剂批准文号", "标签_台账试剂使用状态", "标签_台账试剂生产厂家"};
        for (int i = 0; i < values.size(); ++i) {
            auto* label = window->findChild<QLabel*>(QString::fromUtf8(labels[i]));
            QVERIFY(label);
            const bool cut = i != 4;  // only the state is short enough to read whole
            QCOMPARE(label->text().endsWith(QStringLiteral("…")), cut);
            QCOMPARE(label->text() == values[i], !cut);
            QCOMPARE(label->toolTip(), cut ? values[i] : QString());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(), labels[i]);
            QVERIFY2(NotInView(label).isEmpty(), qPrintable(NotInView(label)));
        }
        QList<QWidget*> controls;
        for (const char* name : {"按钮_打印台账", "按钮_导出Excel", "组合框_试剂台账组别", "组合框_台账周期"})
            controls.append(window->findChild<QWidget*>(QString::fromUtf8(name)));
        for (QRadioButton* kind :
             window->findChild<QWidget*>(QStringLiteral("外形框_查询类别"))->findChildren<QRadioButton*>())
            controls.append(kind);
        QCOMPARE(controls.size(), 4 + 7);
        for (QWidget* control : controls) {
            QVERIFY(control && control->isVisible());
            QVERIFY2(NotInView(control).isEmpty(), qPrintable(NotInView(control)));
        }
    }

    // A stock-in query whose supplier, manufacturer and reagent carry long names: the caption
    // keeps to one line inside the window, the description giving way to the count and total
    // the user asked for, and the page stays as wide as the window, for this view and the others.
    void aLongQueryCaptionLeavesTheReportPageInView_data() {
        QTest::addColumn<QString>("reagent");
        QTest::newRow("a realistic name")
            << QStringLiteral("甲胎蛋白(AFP)测定试剂盒(电化学发光法)Elecsys AFP 100 tests cobas e");
        QTest::newRow("a name of 10,000 characters") << QStringLiteral("超长名称测定试剂盒").repeated(1112).left(10000);
    }
    void aLongQueryCaptionLeavesTheReportPageInView() {
        QFETCH(QString, reagent);
        const QString supplier = QStringLiteral("国药集团上海医疗器械有限公司");
        const QString maker = QStringLiteral("罗氏诊断产品（上海）有限公司");
        {
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(db->execute("INSERT INTO 供应商 (名称) VALUES (?)", {supplier}));
            const qint64 supplierId = db->lastInsertId();
            QVERIFY(db->execute("INSERT INTO 厂商 (名称) VALUES (?)", {maker}));
            const qint64 makerId = db->lastInsertId();
            QVERIFY(db->execute("INSERT INTO 试剂信息表 (试剂名称, 组别, 厂商ID, 停用) VALUES (?, '免疫组', ?, '1')",
                                {reagent, makerId}));
            const qint64 reagentId = db->lastInsertId();
            for (const auto& [quantity, price] : {std::pair{2.0, 1234.56}, {1.0, 100.0}, {10.0, 0.5}})
                QVERIFY(
                    db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价, 供应商ID, 厂家ID) "
                                "VALUES ('1', 'D-1', '2025-03-04', ?, ?, ?, ?, ?)",
                                {reagentId, quantity, price, supplierId, makerId}));
        }
        const std::unique_ptr<QWidget> window = OpenShown({"report page", OpensOnReportView(1), "标签_报表查询"});
        QVERIFY(window);
        window->findChild<QTabWidget*>(QStringLiteral("高级选择夹_出入库查询"))->setCurrentIndex(1);
        window->findChild<QRadioButton*>(QStringLiteral("单选框_不限时间"))->click();
        const std::pair<const char*, QString> choices[] = {
            {"组合框_试剂供应商", supplier}, {"组合框_试剂生产厂家", maker}, {"组合框_试剂名称", reagent}};
        for (const auto& [name, text] : choices) {
            auto* box = window->findChild<QComboBox*>(QString::fromUtf8(name));
            QVERIFY(box && box->findText(text) > 0);
            box->setCurrentIndex(box->findText(text));
        }
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("按钮_确定查询")), Qt::LeftButton);
        QTest::qWait(100);  // the layouts settle after the caption is written

        auto* caption = window->findChild<QLabel*>(QStringLiteral("标签_查询信息"));
        QVERIFY(caption);
        QStringList faults = Unreachable(*window);
        if (const QString fault = NotInView(caption); !fault.isEmpty()) faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        const QString figures = QStringLiteral("试剂记录共：3条，合计金额：￥2,574.12");
        QVERIFY2(caption->text().endsWith(QStringLiteral("…") + figures), qPrintable(caption->text().right(80)));
        QVERIFY(caption->toolTip().contains(reagent) && caption->toolTip().endsWith(figures));
        QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width());

        for (const char* view :
             {"单选框_图文报表", "单选框_试剂台账", "单选框_库存查询", "单选框_总账查询", "单选框_入库查询"}) {
            window->findChild<QRadioButton*>(QString::fromUtf8(view))->click();
            QTest::qWait(100);
            for (const QString& fault : Unreachable(*window)) faults << QString::fromUtf8(view) + ": " + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The stock-in search's four captions with a count, each with a long text before its count,
    // at both sizes of the main window: the caption keeps to one line inside the window, and
    // what it shows ends in the count whole, the text before it giving way with "…".
    void aLongSearchCaptionKeepsItsCount_data() {
        QTest::addColumn<bool>("original");
        QTest::addColumn<SearchBy>("by");
        QTest::addColumn<QString>("typed");    // into 试剂名称, for the searches by name and letters
        QTest::addColumn<QString>("figures");  // the end of the caption, shown whole
        const QString part =
            QStringLiteral("肝癌标志物异常凝血酶原(PIVKA-II)与磷脂酰肌醇蛋白聚糖-3(Glypican-3)抗原联合检测");
        const QString nothing = QStringLiteral("超长名称测定试剂盒").repeated(1112).left(10000);
        const QString noMatch = QStringLiteral("条试剂信息，选择试剂信息编辑可以增加试剂信息。");
        QTest::newRow("51 characters of a name, 1000 x 640")
            << true << SearchBy::Name << part << QStringLiteral("共有1") + noMatch;
        QTest::newRow("a name of 10,000 characters that finds nothing, 1000 x 640")
            << true << SearchBy::Name << nothing << QStringLiteral("共有0") + noMatch;
        QTest::newRow("a name of 10,000 characters that finds nothing, 1366 x 768")
            << false << SearchBy::Name << nothing << QStringLiteral("共有0") + noMatch;
        QTest::newRow("400 letters, 1000 x 640")
            << true << SearchBy::Letters << QStringLiteral("GPC").repeated(134).left(400)
            << QStringLiteral("共有0条。");
        QTest::newRow("a supplier's reagents, 1000 x 640")
            << true << SearchBy::Supplier << QString() << QStringLiteral("共1条。");
        QTest::newRow("a group's reagents, 1000 x 640")
            << true << SearchBy::Group << QString() << QStringLiteral("共有1试剂记录。");
    }
    void aLongSearchCaptionKeepsItsCount() {
        QFETCH(bool, original);
        QFETCH(SearchBy, by);
        QFETCH(QString, typed);
        QFETCH(QString, figures);
        const QString supplier = QStringLiteral("国药控股某某市医疗器械有限公司第二分公司").repeated(8);
        const QString group = QStringLiteral("免疫组化与分子病理联合检测组").repeated(8);
        const QString reagent = QStringLiteral(
            "甲胎蛋白异质体与肝癌标志物异常凝血酶原(PIVKA-II)与磷脂酰肌醇蛋白聚糖-3"
            "(Glypican-3)抗原联合检测试剂盒（化学发光法）");
        {
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(db->execute("INSERT INTO 供应商 (名称, 停用) VALUES (?, '使用中')", {supplier}));
            const qint64 supplierId = db->lastInsertId();
            QVERIFY(db->execute("INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 组别, 停用) VALUES (?, 'GPC', ?, '1')",
                                {reagent, group}));
            QVERIFY(
                db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价, 供应商ID) "
                            "VALUES ('1', 'D-1', ?, ?, 1, 10, ?)",
                            {QDate::currentDate().addDays(-30).toString(Qt::ISODate), db->lastInsertId(), supplierId}));
        }
        const std::unique_ptr<QWidget> window =
            OpenShown({"stock-in page", Opens<MainWindow>(), "标签_试剂入库", original});
        QVERIFY(window);
        switch (by) {
            case SearchBy::Name:
            case SearchBy::Letters:
                window->findChild<QLineEdit*>(QStringLiteral("编辑框_试剂名称拼音"))->setText(typed);
                break;
            case SearchBy::Supplier: {
                QTest::mouseClick(window->findChild<QCheckBox*>(QStringLiteral("选择框_限定")), Qt::LeftButton);
                auto* box = window->findChild<QComboBox*>(QStringLiteral("组合框_供应商"));
                const int index = box->findText(supplier);
                QVERIFY(index >= 0);
                box->setCurrentIndex(index);
                emit box->activated(index);
                break;
            }
            case SearchBy::Group: {
                QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("按钮_选择组别试剂")), Qt::LeftButton);
                auto* list = window->findChild<QListWidget*>(QStringLiteral("列表框_显示组别"));
                const QList<QListWidgetItem*> items = list->findItems(group, Qt::MatchExactly);
                QCOMPARE(items.size(), 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
                break;
            }
        }
        QTest::qWait(100);  // the layouts settle after the caption is written

        auto* caption = window->findChild<OneLineLabel*>(QStringLiteral("标签_试剂信息"));
        QVERIFY(caption);
        QVERIFY2(caption->wholeText().endsWith(figures), qPrintable(caption->wholeText().right(80)));
        QVERIFY2(caption->text().endsWith(QStringLiteral("…") + figures), qPrintable(caption->text()));
        QCOMPARE(caption->toolTip(), caption->wholeText());
        QVERIFY(caption->fontMetrics().horizontalAdvance(caption->text()) <= caption->contentsRect().width());
        QStringList faults = Unreachable(*window);
        if (const QString fault = NotInView(caption); !fault.isEmpty()) faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // A purchase line whose reagent has a long name: each usage tip keeps to its line, cut
    // with "…" and whole in its tooltip, and the tips below the name, the generation options
    // and the grid stay inside the window.
    void aLongReagentLeavesThePurchaseTipsInView_data() {
        QTest::addColumn<QString>("reagent");
        QTest::newRow("400 characters") << QStringLiteral("超长名称测定试剂盒").repeated(45).left(400);
        QTest::newRow("a long name stored with a line break") << QStringLiteral("超长名称测定试剂盒").repeated(5) +
                                                                     QStringLiteral("\r\n") +
                                                                     QStringLiteral("第二行名称").repeated(10);
    }
    void aLongReagentLeavesThePurchaseTipsInView() {
        QFETCH(QString, reagent);
        qint64 reagentId = 0;
        {
            const std::unique_ptr<Database> db = program_->open();
            QVERIFY(db->execute("INSERT INTO 试剂信息表 (试剂名称, 组别, 单位, 停用) VALUES (?, '免疫组', '盒', '1')",
                                {reagent}));
            reagentId = db->lastInsertId();
            for (const char* day : {"2025-03-04", "2025-06-04"})
                QVERIFY(
                    db->execute("INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 数量, 单价) "
                                "VALUES ('2', 'C-1', ?, ?, 3, 12.5)",
                                {QString::fromLatin1(day), reagentId}));
        }
        const std::unique_ptr<QWidget> window = OpenShown({"purchase page", Opens<MainWindow>(), "标签_试剂采购"});
        QVERIFY(window);
        auto* grid = window->findChild<DataGrid*>(QStringLiteral("高级表格_试剂采购"));
        QVERIFY(grid);
        grid->setRows(2);
        grid->setCell(1, PurchaseColumn::Name, reagent);
        grid->setCell(1, PurchaseColumn::ReagentId, QString::number(reagentId));
        grid->setCurrentCellAt(1, PurchaseColumn::Quantity);
        QTest::qWait(100);  // the layouts settle after the tips are written

        QStringList faults = Unreachable(*window);
        for (QLabel* tip :
             window->findChild<QWidget*>(QStringLiteral("外形框_采购试剂信息显示"))->findChildren<QLabel*>()) {
            if (const QString fault = NotInView(tip); !fault.isEmpty()) faults << fault;
            if (tip->fontMetrics().horizontalAdvance(tip->text()) > tip->contentsRect().width())
                faults << tip->objectName() + QStringLiteral(" wider than its room");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        auto* name = window->findChild<QLabel*>(QStringLiteral("标签_订单试剂名称"));
        QVERIFY(name);
        QVERIFY2(name->text().endsWith(QStringLiteral("…")), qPrintable(name->text()));
        QVERIFY(!name->text().contains(u'\n') && !name->text().contains(u'\r'));
        QCOMPARE(name->toolTip(), QStringLiteral("试剂名称：") + reagent);
    }

    // A one-line label fits its text again whenever its width changes: whole and without a
    // tooltip where it fits, cut with "…" and whole in its tooltip where it does not.
    void oneLineLabelsFitTheirTextToTheirWidth_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("cut");
        QTest::newRow("widened until the whole text fits") << 80 << 1000 << false;
        QTest::newRow("narrowed below the text") << 1000 << 80 << true;
    }
    void oneLineLabelsFitTheirTextToTheirWidth() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, cut);
        LabelOnWindow on;
        QVERIFY(QTest::qWaitForWindowExposed(&on.window));
        OneLineLabel* label = on.label;
        const QString whole = QStringLiteral("超长名称测定试剂盒").repeated(4);
        label->resize(before, 24);
        label->setWholeText(whole);
        label->resize(after, 24);
        QCOMPARE(label->wholeText(), whole);
        QCOMPARE(label->text().endsWith(QStringLiteral("…")), cut);
        QVERIFY(whole.startsWith(cut ? label->text().chopped(1) : label->text()));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
        QCOMPARE(label->toolTip(), cut ? whole : QString());
    }

    // What a one-line label shows of a text in the width of what it should show: line breaks
    // as blanks, the kept end whole while the text before it gives way, and the stored text
    // as the tooltip whenever the shown one differs.
    void oneLineLabelsShowTheirTextOnOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "试剂A" << QString() << "试剂A";
        QTest::newRow("line feed") << "a\nb" << QString() << "a b";
        QTest::newRow("carriage return and line feed") << "a\r\nb" << QString() << "a b";
        QTest::newRow("carriage return") << "a\rb" << QString() << "a b";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QString() << "a b";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QString() << "a b";
        QTest::newRow("cut at its end") << "由某某公司提供的试剂入库" << QString() << "由某某公…";
        QTest::newRow("the description gives way to the kept end") << "由某某公司提供的试剂入库共：3条"
                                                                   << "共：3条"
                                                                   << "由某某…共：3条";
        QTest::newRow("a kept end with a line break") << "由某某公司\n提供的试剂共：\n3条"
                                                      << "共：\n3条"
                                                      << "由某…共： 3条";
        QTest::newRow("a kept end wider than the room") << "入库共：3条，合计金额：￥2,574.12"
                                                        << "共：3条，合计金额：￥2,574.12"
                                                        << "共：3条，合计…";
        QTest::newRow("a kept end wider than the room with a long description")
            << "试剂名称含有〖" + QStringLiteral("超长名称测定试剂盒").repeated(6) + "〗的试剂共有1条试剂信息"
            << "共有1条试剂信息"
            << "共有1…";
        QTest::newRow("a kept end that is the whole text") << "共有1条试剂信息"
                                                           << "共有1条试剂信息"
                                                           << "共有1条…";
        QTest::newRow("a kept end that does not end the text") << "试剂共：3条"
                                                               << "3"
                                                               << "试剂共：3条";
    }
    void oneLineLabelsShowTheirTextOnOneLine() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        LabelOnWindow on;
        QVERIFY(QTest::qWaitForWindowExposed(&on.window));
        OneLineLabel* label = on.label;
        // One pixel more than the text's advance: the cut is measured in fractions of a pixel.
        label->resize(label->fontMetrics().horizontalAdvance(shown) + 1, 24);
        label->setWholeText(text, kept);
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->wholeText(), text);
        QCOMPARE(label->toolTip(), shown == text ? QString() : text);
    }

    // The shared fitting on windows made to overflow: a layout larger than the screen
    // scrolls, and a window placed off the screen comes back onto it.
    void fittingKeepsOversizedWindowsReachable_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QPoint>("placed");
        QTest::addColumn<bool>("dialog");
        QTest::newRow("dialog wider and taller than the screen") << QSize(1900, 1100) << QPoint(-1, -1) << true;
        QTest::newRow("window placed past the corner") << QSize(600, 400) << QPoint(1200, 700) << false;
        QTest::newRow("window wider than the screen, placed left of it")
            << QSize(1500, 300) << QPoint(-400, 50) << false;
    }

    void fittingKeepsOversizedWindowsReachable() {
        QFETCH(QSize, content);
        QFETCH(QPoint, placed);
        QFETCH(bool, dialog);
        std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
        auto* grid = new QGridLayout(window.get());
        const int columns = 6, rows = 12;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                auto* button = new QPushButton(QStringLiteral("%1,%2").arg(r).arg(c));
                button->setMinimumSize(content.width() / columns, content.height() / rows);
                grid->addWidget(button, r, c);
            }
        if (placed.x() != -1) window->move(placed);
        FitWindowToScreen(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList faults = Unreachable(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // Tab goes round the buttons alone: the scroll area holding them is no stop of its own.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const QList<QWidget*> walk =
            TabWalk(window->findChildren<QPushButton*>().constFirst(), nullptr, columns * rows + 2);
        QCOMPARE(walk.size(), columns * rows);
        for (QWidget* stop : walk) QVERIFY2(qobject_cast<QPushButton*>(stop), stop->metaObject()->className());
    }
};

// The offscreen platform with one screen of 1366 x 768, set up before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
