#include <QtTest>

#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "platform/data_grid.h"
#include "platform/lazy_tree.h"
#include "support/controls.h"

namespace {

// A grid of `dataRows` data rows and 4 columns whose cells read "r,c".
void Fill(DataGrid& grid, int dataRows) {
    grid.setCols(4);
    grid.setRows(1);
    QList<QStringList> rows;
    for (int r = 1; r <= dataRows; ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c) row.append(QString("%1,%2").arg(r).arg(c));
        rows.append(row);
    }
    for (int c = 0; c < 4; ++c) grid.setCell(0, c, QString("T%1").arg(c));
    grid.fillRows(rows);
}

QModelIndex At(DataGrid& grid, int row, int col) { return grid.model()->index(row - 1, col); }

// What the view shows as a tooltip when the pointer rests on `pos` of `view`'s viewport.
QString ToolTipAt(QAbstractItemView& view, QPoint pos) {
    QToolTip::hideText();  // hides after a short delay
    QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
    QHelpEvent help(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// What is done to a grid holding the focus, shown with rows and none current unless named.
enum FocusCase { NoDataRows, NoneCurrent, CellMadeCurrent, CutBack, CurrentCleared, FocusLeaves, Scrolled };

// What the screen shows of the grid's cells, as painted by now.
QImage CellsOnScreen(DataGrid& grid) {
    QApplication::processEvents();
    const QPoint at = grid.viewport()->mapTo(grid.window(), QPoint(0, 0));
    return grid.screen()
        ->grabWindow(grid.window()->winId(), at.x(), at.y(), grid.viewport()->width(), grid.viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Merged cells, backgrounds and fonts of the grid, as its model and view give them.
class GridLooksTest : public QObject {
    Q_OBJECT
private slots:
    void mergesShowAsSpansOfTheView() {
        DataGrid grid;
        Fill(grid, 6);
        grid.mergeCells(2, 1, 2, 3);
        grid.mergeCells(4, 0, 6, 0);
        QCOMPARE(grid.mergedCells(2, 2), QRect(QPoint(1, 2), QPoint(3, 2)));
        QCOMPARE(grid.columnSpan(1, 1), 3);
        QCOMPARE(grid.rowSpan(3, 0), 3);
        QCOMPARE(grid.cell(2, 1), QStringLiteral("2,1"));  // the merge shows its first cell's text

        // A new merge replaces the one it overlaps.
        grid.mergeCells(2, 3, 3, 3);
        QVERIFY(grid.mergedCells(2, 1).isNull());
        QCOMPARE(grid.columnSpan(1, 1), 1);
        QCOMPARE(grid.rowSpan(1, 3), 2);
    }

    // Merges go with their rows, the way the grid is cut back or emptied.
    void mergesGoWithTheirRows_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("lowerMergeStays");
        QTest::newRow("cut back to the titles") << 0 << false;
        QTest::newRow("refilled") << 1 << false;
        QTest::newRow("cut below the merges") << 2 << true;
        QTest::newRow("a merged row removed") << 3 << true;
    }
    void mergesGoWithTheirRows() {
        QFETCH(int, way);
        QFETCH(bool, lowerMergeStays);
        DataGrid grid;
        Fill(grid, 8);
        grid.mergeCells(2, 0, 3, 0);
        grid.mergeCells(5, 1, 5, 3);
        int lowerRow = 5;
        switch (way) {
            case 0:
                grid.setRows(1);
                break;
            case 1:
                Fill(grid, 8);
                break;
            case 2:
                grid.setRows(6);
                grid.mergeCells(2, 0, 3, 0);  // kept below, the upper merge comes back as asked
                break;
            case 3:
                grid.removeDataRow(3);  // the upper merge loses a row and goes; the lower moves up
                lowerRow = 4;
                break;
        }
        if (way != 2) QVERIFY(grid.mergedCells(2, 0).isNull());
        if (grid.rows() > 2) QCOMPARE(grid.rowSpan(1, 0), way == 2 ? 2 : 1);
        if (lowerMergeStays) {
            QCOMPARE(grid.mergedCells(lowerRow, 2), QRect(QPoint(1, lowerRow), QPoint(3, lowerRow)));
            QCOMPARE(grid.columnSpan(lowerRow - 1, 1), 3);
        } else if (grid.rows() > 5) {
            QVERIFY(grid.mergedCells(5, 2).isNull());
            QCOMPARE(grid.columnSpan(4, 1), 1);
        }
    }

    void backgroundsAndFontsComeFromTheModelAndGoWithTheirRows() {
        DataGrid grid;
        Fill(grid, 3);
        QFont bold = grid.font();
        bold.setBold(true);
        bold.setPixelSize(16);
        grid.setBackgroundRect(0, 1, 3, 2, QColor(255, 168, 255));
        grid.setFontRect(2, 3, 3, 3, bold);

        QCOMPARE(At(grid, 3, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 168, 255));
        QVERIFY(!At(grid, 1, 0).data(Qt::BackgroundRole).isValid());
        QVERIFY(!grid.model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());  // titles keep theirs
        QCOMPARE(At(grid, 2, 3).data(Qt::FontRole).value<QFont>(), bold);
        QVERIFY(!At(grid, 1, 3).data(Qt::FontRole).isValid());
        QVERIFY2(grid.columnWidth(3) >= QFontMetrics(bold).horizontalAdvance(QStringLiteral("2,3")),
                 "a figure in a larger type widens its column");

        grid.setBackgroundRect(1, 1, 3, 2, QColor());  // back to the grid's own
        QVERIFY(!grid.cellBackground(3, 2).isValid());
        grid.setBackgroundRect(3, 1, 3, 1, Qt::red);
        grid.setRows(1);
        grid.setRows(4);
        QVERIFY(!At(grid, 3, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(!At(grid, 2, 3).data(Qt::FontRole).isValid());
    }

    // The first data rows shown as more title rows: merged with the titles where asked.
    void titleRowsJoinTheHeader() {
        DataGrid grid;
        grid.resize(600, 300);
        Fill(grid, 5);
        grid.show();
        const int oneRow = grid.horizontalHeader()->sizeHint().height();
        grid.setTitleRows(2);
        grid.mergeCells(0, 0, 1, 0);
        grid.mergeCells(0, 1, 0, 3);
        QVERIFY(grid.isRowHidden(0));
        QVERIFY(!grid.isRowHidden(1));
        QVERIFY(grid.horizontalHeader()->sizeHint().height() >= 2 * oneRow - 2);
        QCOMPARE(grid.rowSpan(0, 0), 1);  // drawn by the header, no span of the rows below
        QCOMPARE(grid.cell(1, 2), QStringLiteral("1,2"));

        Fill(grid, 5);  // refilled: the new first row stands with the titles again
        QVERIFY(grid.isRowHidden(0));
        grid.setTitleRows(1);
        QVERIFY(!grid.isRowHidden(0));
    }

    // A grid holding the focus with no current cell shows the focus by a frame round its cells;
    // a current cell shows it otherwise, and without the focus the grid shows none. Each case
    // comes about by a change made while the window shows, and what the screen shows is what the
    // grid paints afresh: no frame left behind, none drawn where it does not belong.
    void focusWithoutACurrentCellShowsAFrame_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("framed");
        QTest::newRow("focus arrives, no data rows") << int(NoDataRows) << true;
        QTest::newRow("focus arrives, no row chosen") << int(NoneCurrent) << true;
        QTest::newRow("a cell made current") << int(CellMadeCurrent) << false;
        QTest::newRow("cut back to its titles") << int(CutBack) << true;
        QTest::newRow("current cell cleared") << int(CurrentCleared) << true;
        QTest::newRow("focus leaves") << int(FocusLeaves) << false;
        QTest::newRow("scrolled") << int(Scrolled) << true;
    }
    void focusWithoutACurrentCellShowsAFrame() {
        QFETCH(int, change);
        QFETCH(bool, framed);
        QWidget window;
        auto* box = new QLineEdit(&window);
        auto* grid = new DataGrid(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(grid);
        window.resize(400, 300);
        Fill(*grid, change == NoDataRows ? 0 : change == Scrolled ? 60 : 3);
        if (change == CutBack || change == CurrentCleared) grid->setCurrentCellAt(2, 1);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(grid->hasFocus());
        const QImage before = CellsOnScreen(*grid);
        switch (change) {
            case CellMadeCurrent:
                grid->setCurrentCellAt(1, 0);
                break;
            case CutBack:
                grid->setRows(1);
                break;
            case CurrentCleared:
                grid->clearCurrentCell();
                break;
            case FocusLeaves:
                box->setFocus(Qt::BacktabFocusReason);
                break;
            case Scrolled:
                grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 1);
                break;
        }
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        const QImage shown = CellsOnScreen(*grid);
        QCOMPARE(ShowsFocusFrame(shown, highlight), framed);
        QCOMPARE(shown, grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
        if (change == CellMadeCurrent || change == FocusLeaves)  // framed before the change
            QVERIFY(ShowsFocusFrame(before, highlight));
    }

    void aCutTextShowsWholeAsTooltip() {
        DataGrid grid;
        grid.resize(500, 200);
        Fill(grid, 2);
        const QString name = QStringLiteral("结核分枝杆菌抗体检测试剂盒(酶联免疫法)");
        grid.setCell(1, 1, name);
        grid.setColumnWidthPx(1, 60);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(ToolTipAt(grid, grid.visualRect(At(grid, 1, 1)).center()), name);
        QCOMPARE(ToolTipAt(grid, grid.visualRect(At(grid, 2, 1)).center()), QString());  // "2,1" fits
    }

    // A cut name with a place to break (CJK, then Latin) stays on one line, its ellipsis beside
    // it, not wrapped below where a row cuts it.
    void aCutTextStaysOnOneLine() {
        DataGrid grid;
        grid.resize(500, 200);
        Fill(grid, 2);
        grid.setCell(1, 1, QStringLiteral("抗凝血酶III测定试剂盒(免疫比浊法)"));
        grid.setColumnWidthPx(1, 76);
        grid.verticalHeader()->setDefaultSectionSize(3 * grid.fontMetrics().height());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QImage cells = CellsOnScreen(grid);
        QRect cell = grid.visualRect(At(grid, 1, 1)).adjusted(2, 2, -2, -2);
        const QRgb background = cells.pixel(cell.topLeft());
        int top = cell.bottom(), bottom = cell.top();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (cells.pixel(x, y) != background) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        QVERIFY(bottom >= top);  // something is shown
        QVERIFY2(bottom - top < grid.fontMetrics().height(), qPrintable(QString("ink spans %1 px").arg(bottom - top)));
    }

    void treeItemsShowTheirWholeText() {
        LazyTree tree;
        tree.resize(120, 200);
        QTreeWidgetItem* root = tree.addItem(nullptr, QStringLiteral("2026年"));
        const QString number = QStringLiteral("[博奥医学科技]2026-12-14-0001");
        QTreeWidgetItem* order = tree.addItem(root, number);
        QTreeWidgetItem* own = tree.addItem(root, QStringLiteral("其他"));
        own->setToolTip(0, QStringLiteral("own tip"));
        root->setExpanded(true);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QCOMPARE(ToolTipAt(tree, tree.visualItemRect(order).center()), number);
        QCOMPARE(ToolTipAt(tree, tree.visualItemRect(own).center()), QStringLiteral("own tip"));
    }
};

QTEST_MAIN(GridLooksTest)
#include "grid_looks_test.moc"
