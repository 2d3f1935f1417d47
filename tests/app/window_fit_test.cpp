// Every window and work page on a 1366 x 768 screen: the window lies on the screen's
// available area and every button and input can be reached, scrolled into view where a
// scroll area holds it.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "platform/clickable_label.h"
#include "support/program_windows.h"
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

// The controls of `window` that a user cannot reach, each with where it stands.
QStringList Unreachable(QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    QStringList faults;
    if (!area.contains(window.frameGeometry()))
        faults << QStringLiteral("the window at %1,%2 %3x%4")
                      .arg(window.frameGeometry().x())
                      .arg(window.frameGeometry().y())
                      .arg(window.frameGeometry().width())
                      .arg(window.frameGeometry().height());
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!IsControl(control) || !control->isVisibleTo(&window) || control->size().isEmpty()) continue;
        ScrollIntoView(control);
        // A one-pixel overhang, as of a caption button drawn one pixel above its bar, hinders nobody.
        const QRect whole = QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).adjusted(1, 1, -1, -1);
        if (!ShownPart(control).contains(whole) || !area.contains(whole))
            faults << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                          .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName())
                          .arg(whole.x())
                          .arg(whole.y())
                          .arg(whole.width())
                          .arg(whole.height());
    }
    return faults;
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

private slots:
    void initTestCase() {
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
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
        const QStringList faults = Unreachable(*window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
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
