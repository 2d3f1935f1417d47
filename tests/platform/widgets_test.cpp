#include <QtTest>

#include <QAccessible>
#include <QCalendarWidget>
#include <QDialog>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "data/date_text.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/progress_dialog.h"
#include "support/controls.h"
#include "support/data_rows.h"
#include "support/grid_drag.h"
#include "support/grid_fit.h"
#include "support/page_host.h"

namespace {

// A grid of `dataRows` data rows and 3 columns whose cells read "r,c".
void Fill(DataGrid& grid, int dataRows) {
    grid.setCols(3);
    grid.setRows(dataRows + 1);
    for (int c = 0; c < 3; ++c) grid.setCell(0, c, QString("T%1").arg(c));
    for (int r = 1; r <= dataRows; ++r)
        for (int c = 0; c < 3; ++c) grid.setCell(r, c, QString("%1,%2").arg(r).arg(c));
}

// Fills the grid as Fill does and shows it, 400 x 300; false when it was not shown.
bool ShowFilled(DataGrid& grid, int dataRows) {
    Fill(grid, dataRows);
    grid.resize(400, 300);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

QPoint CellCentre(DataGrid& grid, int row, int col) {
    return grid.visualRect(grid.model()->index(row - 1, col)).center();
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// In a date-box table: the year is clicked and Ctrl+A selects the whole date before typing.
constexpr int kSelectAll = -2;

// A shown, active window with a date box and a line edit to leave it for.
struct DateBoxWindow {
    QWidget window;
    DateBox* box = new DateBox(&window);
    QLineEdit* next = new QLineEdit(&window);

    explicit DateBoxWindow(const char* field, const QDate& date = {}) {
        box->setFieldName(field);
        if (date.isValid()) box->setDateQuietly(date);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(next);
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
private slots:
    // A double click comes as press, release, double click, release. A label that answers
    // double clicks (the title strip) takes the second click as that alone; another label sees
    // two presses, as two clicks.
    void aDoubleClickIsOnePressWhereItIsAnswered_data() {
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("doubleClicks");
        QTest::newRow("answered") << true << 1 << 1;
        QTest::newRow("not answered") << false << 2 << 0;
    }
    void aDoubleClickIsOnePressWhereItIsAnswered() {
        QFETCH(bool, answered);
        QFETCH(int, presses);
        QFETCH(int, doubleClicks);
        ClickableLabel label(QStringLiteral("检验科试剂管理系统"));
        int pressed = 0, doubled = 0;
        connect(&label, &ClickableLabel::pressed, &label, [&pressed] { ++pressed; });
        if (answered) connect(&label, &ClickableLabel::doubleClicked, &label, [&doubled] { ++doubled; });
        const QPoint at(5, 5);
        SendMouse(&label, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&label, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        SendMouse(&label, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        SendMouse(&label, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(pressed, presses);
        QCOMPARE(doubled, doubleClicks);
    }

    void gridNumbersTitleRowAsRowZero() {
        DataGrid grid;
        Fill(grid, 2);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.model()->rowCount(), 2);  // the view shows the data rows only
        QCOMPARE(grid.cell(0, 1), QString("T1"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QString("T1"));
        QCOMPARE(grid.cell(1, 2), QString("1,2"));
        QCOMPARE(grid.model()->index(1, 0).data().toString(), QString("2,0"));
        QCOMPARE(grid.cell(3, 0), QString());  // outside: empty, no crash
        grid.setCell(9, 0, "x");               // ignored
        QCOMPARE(grid.rows(), 3);

        QCOMPARE(grid.appendRow(), 3);
        grid.setCell(3, 1, "new");
        QCOMPARE(grid.cell(3, 1), QString("new"));
        QCOMPARE(grid.cell(3, 0), QString());
        grid.removeDataRow(1);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cell(1, 0), QString("2,0"));
        grid.removeDataRow(0);  // the title row cannot be removed
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cell(0, 0), QString("T0"));
        QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!grid.horizontalHeader()->stretchLastSection());
    }

    // Removing the current row leaves no cell current and no row selected, and raises nothing:
    // a figure typed next opens no cell of a neighbour and finds no row by its text. A row
    // current elsewhere stays current.
    void removingTheCurrentRowLeavesNoCurrentCell_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("currentAfter");  // column 0 of the current row; empty: none
        QTest::newRow("the first row, current") << 1 << 1 << QString();
        QTest::newRow("a middle row, current") << 2 << 2 << QString();
        QTest::newRow("the last row, current") << 3 << 3 << QString();
        QTest::newRow("a row above the current one") << 3 << 1 << "3,0";
        QTest::newRow("a row below the current one") << 1 << 2 << "1,0";
    }
    void removingTheCurrentRowLeavesNoCurrentCell() {
        QFETCH(int, current);
        QFETCH(int, removed);
        QFETCH(QString, currentAfter);
        DataGrid grid;
        QVERIFY(ShowFilled(grid, 3));
        grid.setColumnEditable(2, true);
        grid.setKeysOpenCells(true);
        grid.setCurrentCellAt(current, 2);
        QSignalSpy moved(&grid, &DataGrid::currentCellMoved);

        grid.removeDataRow(removed);
        QCOMPARE(grid.rows(), 3);
        const int row = grid.currentRowNumber();
        QCOMPARE(row ? grid.cell(row, 0) : QString(), currentAfter);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(grid.selectionModel()->selectedRows().size(), currentAfter.isEmpty() ? 0 : 1);

        QTest::keyClicks(&grid, "2");  // column 0 of a row reads "2,0"
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QCOMPARE(editor && editor->isVisible(), !currentAfter.isEmpty());
        if (currentAfter.isEmpty()) QCOMPARE(grid.currentRowNumber(), 0);
    }

    void programAndClickRaiseTheSameSignal() {
        DataGrid grid;
        QVERIFY(ShowFilled(grid, 3));
        QSignalSpy moved(&grid, &DataGrid::currentCellMoved);

        grid.setCurrentCellAt(0, 2);  // title row: the first data row instead
        QCOMPARE(grid.currentRowNumber(), 1);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.takeFirst(), (QList<QVariant>{1, 2}));
        grid.setCurrentCellAt(1, 2);  // already current: nothing, as a click on it
        QCOMPARE(moved.size(), 0);

        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 1));
        QCOMPARE(grid.currentRowNumber(), 3);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.takeFirst(), (QList<QVariant>{3, 1}));
        QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);  // the whole row

        QSignalSpy doubled(&grid, &DataGrid::cellDoubleClickedAt);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 0));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 2, 0));
        QCOMPARE(doubled.size(), 1);
        QCOMPARE(doubled.first(), (QList<QVariant>{2, 0}));
    }

    // A double click on a cell is told as ever; one that hits no cell, on a title or below the
    // rows, is told apart, and one on a border between two titles, which fits the column, is not.
    void doubleClicksBesideTheCellsAreToldApart_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("onCells");
        QTest::addColumn<int>("offCells");
        QTest::newRow("a cell") << "cell" << 1 << 0;
        QTest::newRow("below the rows") << "below" << 0 << 1;
        QTest::newRow("a title") << "title" << 0 << 1;
        QTest::newRow("a border between titles") << "border" << 0 << 0;
    }

    void doubleClicksBesideTheCellsAreToldApart() {
        QFETCH(QString, where);
        QFETCH(int, onCells);
        QFETCH(int, offCells);
        DataGrid grid;
        QVERIFY(ShowFilled(grid, 2));
        QSignalSpy on(&grid, &DataGrid::cellDoubleClickedAt);
        QSignalSpy off(&grid, &DataGrid::doubleClickedOffCells);
        QHeaderView* titles = grid.horizontalHeader();
        const int titleY = titles->height() / 2;
        const int titleX = titles->sectionViewportPosition(1);
        QWidget* target = where == "cell" || where == "below" ? grid.viewport() : titles->viewport();
        const QPoint at = where == "cell"    ? CellCentre(grid, 2, 1)
                          : where == "below" ? QPoint(20, grid.viewport()->height() - 8)
                          : where == "title" ? QPoint(titleX + titles->sectionSize(1) / 2, titleY)
                                             : QPoint(titleX + titles->sectionSize(1) - 1, titleY);
        // A double click's first press arrives as a click.
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QCOMPARE(on.size(), onCells);
        QCOMPARE(off.size(), offCells);
    }

    // The focus arriving in a grid chooses no row, however it comes; the arrow keys and a click
    // choose as ever, and Tab moves the focus on to the next control, not to the next cell.
    void theFocusArrivingChoosesNoRow_data() {
        QTest::addColumn<int>("reason");
        QTest::newRow("Tab") << int(Qt::TabFocusReason);
        QTest::newRow("Backtab") << int(Qt::BacktabFocusReason);
        QTest::newRow("the program") << int(Qt::OtherFocusReason);
    }
    void theFocusArrivingChoosesNoRow() {
        QFETCH(int, reason);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* grid = new DataGrid(&window);
        auto* after = new QLineEdit(&window);
        auto* column = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(grid), static_cast<QWidget*>(after)})
            column->addWidget(w);
        Fill(*grid, 3);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy moved(grid, &DataGrid::currentCellMoved);

        if (reason == Qt::TabFocusReason) {
            before->setFocus();
            QTest::keyClick(before, Qt::Key_Tab);
        } else if (reason == Qt::BacktabFocusReason) {
            after->setFocus();
            QTest::keyClick(after, Qt::Key_Backtab);
        } else {
            grid->setFocus(Qt::OtherFocusReason);
        }
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QCOMPARE(grid->currentRowNumber(), 0);
        QCOMPARE(moved.size(), 0);

        QTest::keyClick(grid, Qt::Key_Down);  // the first arrow chooses the first row
        QCOMPARE(grid->currentRowNumber(), 1);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRowNumber(), 2);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(*grid, 3, 1));
        QCOMPARE(grid->currentRowNumber(), 3);
        QCOMPARE(moved.size(), 3);
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(after));
        QCOMPARE(grid->currentRowNumber(), 3);
        QCOMPARE(moved.size(), 3);
    }

    void cuttingBackToTitleRowLeavesNoCurrentRow() {
        DataGrid grid;
        Fill(grid, 3);
        grid.setCurrentCellAt(2, 0);
        QCOMPARE(grid.currentRowNumber(), 2);
        grid.setRows(1);
        QCOMPARE(grid.rows(), 1);
        QCOMPARE(grid.currentRowNumber(), 0);
        QCOMPARE(grid.cell(0, 1), QString("T1"));  // titles stay

        QSignalSpy moved(&grid, &DataGrid::currentCellMoved);
        Fill(grid, 2);  // refilling does not make a row current by itself ...
        QCOMPARE(grid.currentRowNumber(), 0);
        QCOMPARE(moved.size(), 0);
        grid.setCurrentCellAt(1, 0);  // ... so a request for the old current cell is a change
        QCOMPARE(moved.size(), 1);

        grid.setCurrentCellAt(5, 0);  // beyond the last row: the last row
        QCOMPARE(grid.currentRowNumber(), 2);
    }

    // A screen reader keeps a persistent index for every cell it has read, which Qt lets go one by
    // one when rows are taken away and all at once when the model is reset: a grid cut back so
    // took minutes for a few thousand rows. So a grid empties, refills and closes in one reset,
    // taking no row away; a change of some rows stays a change of those, the current row kept.
    void aGridEmptiesInOneStep_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("resets");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("currentAfter");
        QTest::newRow("cut back to the titles") << 0 << 1 << 0 << 0;
        QTest::newRow("refilled") << 1 << 1 << 0 << 0;
        QTest::newRow("closed") << 2 << 1 << 0 << 0;
        QTest::newRow("cut below the current row") << 3 << 0 << 1 << 2;
        QTest::newRow("a row added") << 4 << 0 << 0 << 2;
    }
    void aGridEmptiesInOneStep() {
        QFETCH(int, way);
        QFETCH(int, resets);
        QFETCH(int, removals);
        QFETCH(int, currentAfter);
        auto grid = std::make_unique<DataGrid>();
        Fill(*grid, 40);
        grid->setCurrentCellAt(2, 1);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid.get());
        for (int i = 0; i < table->childCount(); ++i) QVERIFY(table->child(i));  // the reader reads every cell
        int resetsSeen = 0, removalsSeen = 0;
        connect(grid->model(), &QAbstractItemModel::modelAboutToBeReset, this, [&] { ++resetsSeen; });
        connect(grid->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [&] { ++removalsSeen; });

        switch (way) {
            case 0:
                grid->setRows(1);
                break;
            case 1:
                grid->fillRows({{"a"}, {"b"}, {"c"}});
                break;
            case 2:
                grid.reset();
                break;
            case 3:
                grid->setRows(10);
                break;
            case 4:
                grid->appendRow();
                break;
        }
        QCOMPARE(resetsSeen, resets);
        QCOMPARE(removalsSeen, removals);
        if (grid) QCOMPARE(grid->currentRowNumber(), currentAfter);
    }

    // A grid emptied and filled anew, in one step or row by row, opens at its first line and first
    // column, wherever the old list was scrolled to; a line added or taken away alone leaves the
    // view where it is.
    void aRefilledGridOpensAtItsTop_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("newRows");
        QTest::addColumn<bool>("toTop");
        QTest::newRow("fillRows, longer") << 0 << 900 << true;
        QTest::newRow("fillRows, shorter") << 0 << 60 << true;
        QTest::newRow("cut back, fillRows") << 1 << 60 << true;
        QTest::newRow("cut back, rows appended") << 2 << 900 << true;
        QTest::newRow("cut back, then left empty") << 1 << 0 << true;
        QTest::newRow("a row appended") << 3 << 0 << false;
        QTest::newRow("a row above the view removed") << 4 << 0 << false;
    }
    void aRefilledGridOpensAtItsTop() {
        QFETCH(int, way);
        QFETCH(int, newRows);
        QFETCH(bool, toTop);
        DataGrid grid;
        grid.setCols(12);
        for (int c = 0; c < 12; ++c) grid.setColumnWidthPx(c, 90);
        grid.fillRows(QList<QStringList>(500, QStringList(12, "x")));
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QTRY_VERIFY(grid.verticalScrollBar()->value() > 0);
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
        const int down = grid.verticalScrollBar()->value(), across = grid.horizontalScrollBar()->value();

        const QList<QStringList> rows(newRows, QStringList(12, "y"));
        switch (way) {
            case 0:
                grid.fillRows(rows);
                break;
            case 1:
                grid.setRows(1);
                QCoreApplication::processEvents();
                grid.fillRows(rows);
                break;
            case 2:
                grid.setRows(1);
                for (int i = 0; i < newRows; ++i) grid.setCell(grid.appendRow(), 0, "y");
                break;
            case 3:
                grid.appendRow();
                break;
            case 4:
                grid.removeDataRow(1);
                break;
        }
        QCoreApplication::processEvents();
        QTRY_COMPARE(grid.verticalScrollBar()->value(), toTop ? 0 : down - (way == 4 ? 1 : 0));
        QCOMPARE(grid.horizontalScrollBar()->value(), toTop ? 0 : across);
    }

    // Qt finds a model's persistent indexes, of which a screen reader holds one for every cell it
    // has read, by a hash of the index that piles the cells of a grid wider than 16 columns onto
    // each other (row x 16 + column): taking away the first line of a 3,000-line list a reader had
    // read took twelve minutes. Every cell of the grid hashes apart.
    void everyCellHashesApart() {
        DataGrid grid;
        grid.setCols(20);
        grid.setRows(31);
        QSet<size_t> hashes;
        for (int r = 0; r < 30; ++r)
            for (int c = 0; c < 20; ++c) hashes.insert(qHash(grid.model()->index(r, c)));
        QCOMPARE(hashes.size(), 600);
    }

    // Emptied in one step and filled again, the grid keeps what belongs to its columns and titles
    // (widths, hidden columns, merged titles, data rows shown as titles) and lets go of what
    // belonged to the old rows (their heights and merges).
    void anEmptiedGridKeepsItsColumnsAndTitles() {
        DataGrid grid;
        Fill(grid, 5);
        grid.setColumnWidthPx(0, 90);
        grid.setColumnWidthPx(2, 0);
        grid.mergeCells(0, 0, 0, 1);
        grid.setTitleRows(2);
        grid.mergeCells(3, 0, 4, 0);
        grid.setRowHeightPx(3, 60);

        grid.setRows(1);
        QCOMPARE(grid.rowSpan(2, 0), 1);  // the view shows the merge no more
        grid.fillRows({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}});
        QCOMPARE(grid.columnWidthPx(0), 90);
        QCOMPARE(grid.columnWidthPx(2), 0);
        QCOMPARE(grid.mergedCells(0, 1), QRect(QPoint(0, 0), QPoint(1, 0)));
        QVERIFY(grid.isRowHidden(0));  // the new first row stands with the titles
        QVERIFY(grid.mergedCells(3, 0).isNull());
        QCOMPARE(grid.rowHeight(2), grid.rowHeight(1));
    }

    void onlyUserDragsReportWidthChanges() {
        DataGrid grid;
        Fill(grid, 2);
        grid.resize(500, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy user(&grid, &DataGrid::columnWidthsChangedByUser);

        grid.setColumnWidthPx(0, 80);
        grid.setColumnWidthPx(1, 0);
        QVERIFY(grid.isColumnHidden(1));
        QCOMPARE(grid.columnWidthPx(1), 0);
        grid.setColumnWidthPx(1, 5);  // the column shows again, as narrow as its figures ("2,1") allow
        QCOMPARE(grid.columnWidthPx(1), grid.figureWidthPx(1));
        grid.setColumnWidthPx(1, 70);
        QCOMPARE(user.size(), 0);

        // Drag the right border of column 0 by 30 pixels.
        QWidget* header = grid.horizontalHeader()->viewport();
        const QPoint border(grid.horizontalHeader()->sectionViewportPosition(0) + 79, header->height() / 2);
        SendMouse(header, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
        SendMouse(header, QEvent::MouseMove, border + QPoint(15, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(header, QEvent::MouseMove, border + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(user.size(), 0);  // reported once, when the drag ends
        SendMouse(header, QEvent::MouseButtonRelease, border + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(grid.columnWidthPx(0), 110);
        QCOMPARE(user.size(), 1);

        // A click on a title without resizing reports nothing.
        const QPoint title(grid.horizontalHeader()->sectionViewportPosition(2) + 10, header->height() / 2);
        SendMouse(header, QEvent::MouseButtonPress, title, Qt::LeftButton, Qt::LeftButton);
        SendMouse(header, QEvent::MouseButtonRelease, title, Qt::LeftButton, Qt::NoButton);
        grid.setColumnWidthPx(2, 40);
        QCOMPARE(user.size(), 1);
    }

    void gridRectanglesIgnoreCellsOutside() {
        DataGrid grid;
        Fill(grid, 2);
        grid.setTextColorRect(1, 1, 9, 9, QColor(255, 0, 0));
        grid.setAlignmentRect(-3, 2, 0, 2, Qt::AlignRight);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cols(), 3);
        QCOMPARE(grid.cellTextColor(2, 2), QColor(255, 0, 0));
        QVERIFY(!grid.cellTextColor(0, 1).isValid());
        QCOMPARE(grid.cellAlignment(0, 2), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.cellAlignment(1, 2), Qt::Alignment());
        // What the view draws
        QCOMPARE(grid.model()->index(1, 2).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 0, 0));
        QCOMPARE(grid.model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
    }

    // Tinting rows 1 to rows() - 1 of an empty list, or a rectangle reaching above row 1,
    // leaves the titles alone.
    void gridTintsDataRowsOnly() {
        DataGrid grid;
        Fill(grid, 0);
        grid.setTextColorRect(1, 0, grid.rows() - 1, 2, QColor(255, 0, 0));
        QVERIFY(!grid.cellTextColor(0, 1).isValid());
        Fill(grid, 2);
        grid.setTextColorRect(-1, 0, 1, 2, QColor(0, 0, 255));
        QVERIFY(!grid.cellTextColor(0, 1).isValid());
        QCOMPARE(grid.cellTextColor(1, 1), QColor(0, 0, 255));
        QVERIFY(!grid.cellTextColor(2, 1).isValid());
    }

    void fillRowsReplacesDataRowsAndKeepsColumnSettings() {
        DataGrid grid;
        Fill(grid, 3);
        grid.setColumnAlignment(2, Qt::AlignRight);
        grid.setColumnWidthPx(1, 0);
        grid.setCurrentCellAt(2, 0);
        QSignalSpy moved(&grid, &DataGrid::currentCellMoved);

        grid.fillRows({{"a0", "a1", "a2", "beyond"}, {"b0"}});
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.cell(0, 1), QString("T1"));
        QCOMPARE(grid.cell(1, 2), QString("a2"));
        QCOMPARE(grid.cell(2, 1), QString());  // missing texts read empty ...
        // A row's cells are one per column, as cell() reads them.
        QCOMPARE(grid.rowCells(0), (QStringList{"T0", "T1", "T2"}));
        QCOMPARE(grid.rowCells(1), (QStringList{"a0", "a1", "a2"}));
        QCOMPARE(grid.rowCells(2), (QStringList{"b0", QString(), QString()}));
        QCOMPARE(grid.rowCells(3), QStringList());
        grid.setCell(2, 2, "b2");  // ... and can be set
        QCOMPARE(grid.cell(2, 2), QString("b2"));
        QCOMPARE(grid.currentRowNumber(), 0);
        QCOMPARE(moved.size(), 0);
        QCOMPARE(grid.columnWidthPx(1), 0);  // hidden stays hidden

        // The column's alignment reaches filled and appended rows; a cell's own wins.
        QCOMPARE(grid.cellAlignment(1, 2), Qt::AlignRight | Qt::AlignVCenter);
        grid.setAlignmentRect(2, 2, 2, 2, Qt::AlignLeft);
        QCOMPARE(grid.cellAlignment(2, 2), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(grid.cellAlignment(grid.appendRow(), 2), Qt::AlignRight | Qt::AlignVCenter);
        QCOMPARE(grid.cellAlignment(0, 2), Qt::Alignment());  // not the titles

        grid.setCols(4);  // texts beyond the old columns never come back
        QCOMPARE(grid.cell(1, 3), QString());
        grid.setCols(2);
        grid.setCols(3);
        QCOMPARE(grid.cell(1, 2), QString());
        QCOMPARE(grid.cell(1, 1), QString("a1"));

        grid.fillRows({});
        QCOMPARE(grid.rows(), 1);
    }

    void numbersTravelWithTheirRowsAndGoWithANewText() {
        DataGrid grid;
        Fill(grid, 3);
        grid.setColumnNumbers(2, {1.5, 2.25, 3.0, 99.0});  // the extra value has no row
        grid.setCellNumber(0, 2, 7);                       // the title row holds none
        QCOMPARE(grid.cellNumber(0, 2), std::nullopt);
        QCOMPARE(grid.cellNumber(2, 2), std::optional<double>(2.25));
        QCOMPARE(grid.model()->index(0, 2).data(Qt::UserRole).toDouble(), 1.5);
        QCOMPARE(grid.cellNumber(1, 1), std::nullopt);

        grid.swapCells(1, 3, 0, 2);
        QCOMPARE(grid.cellNumber(1, 2), std::optional<double>(3.0));
        grid.removeDataRow(1);
        QCOMPARE(grid.cellNumber(1, 2), std::optional<double>(2.25));
        grid.setCell(1, 2, "typed over");
        QCOMPARE(grid.cellNumber(1, 2), std::nullopt);
        grid.fillRows({{"a"}});
        QCOMPARE(grid.cellNumber(1, 2), std::nullopt);
    }

    void usersTickAndTypeOnlyWhereTheColumnAllows() {
        DataGrid grid;
        Fill(grid, 2);
        grid.setColumnTickable(1, true);
        grid.setColumnEditable(2, true);
        for (int c : {0, 1}) grid.setCellTicked(1, c, false);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        const auto clickTickBox = [&](int row, int col) {
            QStyleOptionViewItem option;
            option.initFrom(&grid);
            option.rect = grid.visualRect(grid.model()->index(row - 1, col));
            option.features = QStyleOptionViewItem::HasCheckIndicator;
            const QRect box = grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
        };
        clickTickBox(1, 1);
        clickTickBox(1, 0);
        QVERIFY(grid.isCellTicked(1, 1));
        QVERIFY(!grid.isCellTicked(1, 0));
        QVERIFY(!grid.isCellTicked(2, 1));  // no box at all

        QSignalSpy edited(&grid, &DataGrid::cellEdited);
        for (int c : {1, 2}) {
            grid.editCell(1, c);
            auto* editor = grid.viewport()->findChild<QLineEdit*>();
            QCOMPARE(editor != nullptr, c == 2);
            if (!editor) continue;
            editor->setText("typed");
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_COMPARE(grid.cell(1, 2), QString("typed"));  // committed once the key is handled
        }
        grid.setCell(2, 2, "set by the program");
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited[0], QVariantList({1, 2}));
    }

    // A figure refused as typed gives way to the text and number it replaced; only in the cell
    // last typed into, and only while neither that cell nor the rows changed since.
    void aTypedCellGivesBackWhatItReplaced_data() {
        QTest::addColumn<QString>("between");  // what happens between the typing and the restore
        QTest::addColumn<bool>("restored");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("another cell typed into") << "other cell" << false;
        QTest::newRow("the program's own text") << "set" << false;
        QTest::newRow("a row removed") << "remove" << false;
        QTest::newRow("rows swapped") << "swap" << false;
        QTest::newRow("refilled") << "fill" << false;
    }
    void aTypedCellGivesBackWhatItReplaced() {
        QFETCH(QString, between);
        QFETCH(bool, restored);
        DataGrid grid;
        QVERIFY(ShowFilled(grid, 3));
        grid.setColumnEditable(2, true);
        grid.setCell(1, 2, "12.50");
        grid.setCellNumber(1, 2, 12.5);
        grid.editCell(1, 2);
        QVERIFY(TypeIntoOpenCell(&grid, "-1"));
        QCOMPARE(grid.cellNumber(1, 2), std::nullopt);
        if (between == "other cell") {
            grid.editCell(2, 2);
            QVERIFY(TypeIntoOpenCell(&grid, "7"));
        }
        if (between == "set") grid.setCell(1, 2, "by the program");
        if (between == "remove") grid.removeDataRow(3);
        if (between == "swap") grid.swapCells(2, 3, 0, 2);
        if (between == "fill") grid.fillRows({{"1", "a", "-1"}});
        const QString before = grid.cell(1, 2);
        QCOMPARE(grid.restoreTypedCell(1, 2), restored);
        QCOMPARE(grid.cell(1, 2), restored ? QString("12.50") : before);
        QCOMPARE(grid.cellNumber(1, 2), restored ? std::optional<double>(12.5) : std::nullopt);
        // What was given back is no longer to give.
        if (restored) QVERIFY(!grid.restoreTypedCell(1, 2));
    }

    // What is typed into a cell is judged before what ended the edit acts: a click on a button
    // beside the grid, Tab into the next cell, or a caller's endEdit. The handler finds the cell's
    // editor closed. A text it refuses stops the click (the button is not pressed), closes unread
    // the cell Tab opened, and leaves the focus on the refused cell, current again.
    void aTypedCellIsJudgedBeforeWhatFollowsActs_data() {
        AddRowsForEachPair("endedBy", {"click", "Tab", "endEdit"}, "typed", {"7", "-1"});  // -1 is refused
    }
    void aTypedCellIsJudgedBeforeWhatFollowsActs() {
        QFETCH(QString, endedBy);
        QFETCH(QString, typed);
        const bool refused = typed == "-1";
        QWidget window;
        auto* grid = new DataGrid(&window);
        auto* button = new QPushButton("OK", &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(button);
        Fill(*grid, 2);
        for (int c : {1, 2}) grid->setColumnEditable(c, true);
        const auto editorOf = [grid](int row, int col) { return grid->indexWidget(grid->model()->index(row - 1, col)); };
        QStringList seen;
        connect(grid, &DataGrid::cellEdited, &window, [&](int row, int col) {
            seen.append(QString("judged %1 in %2,%3%4")
                            .arg(grid->cell(row, col))
                            .arg(row)
                            .arg(col)
                            .arg(editorOf(row, col) ? ", still open" : ""));
            if (!refused) return;
            grid->restoreTypedCell(row, col);
            grid->refuseEdit(row, col);
        });
        connect(button, &QPushButton::clicked, &window, [&] { seen.append("clicked"); });
        QVERIFY(ShowActive(window, 400, 300));
        grid->setCurrentCellAt(1, 1);
        grid->editCell(1, 1);
        auto* editor = qobject_cast<QLineEdit*>(editorOf(1, 1));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        if (endedBy == "click")
            QTest::mouseClick(button, Qt::LeftButton);
        else if (endedBy == "Tab")
            QTest::keyClick(editor, Qt::Key_Tab);
        else
            QCOMPARE(grid->endEdit(), !refused);
        QStringList expected{"judged " + typed + " in 1,1"};
        if (endedBy == "click" && !refused) expected.append("clicked");
        QCOMPARE(seen, expected);
        // Taken, Tab has opened the next cell, and ending it judges that cell alone.
        if (endedBy == "Tab" && !refused) {
            QVERIFY(editorOf(1, 2));
            expected.append("judged 1,2 in 1,2");
        }
        QVERIFY(grid->endEdit());
        QCOMPARE(seen, expected);
        QCOMPARE(grid->cell(1, 1), refused ? QString("1,1") : typed);
        if (!refused) return;
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(grid->currentRowNumber(), 1);
        QCOMPARE(grid->currentColumnNumber(), 1);
        QVERIFY(!editorOf(1, 2));  // the cell Tab opened is closed
        QCOMPARE(grid->cell(1, 2), "1,2");
    }

    // However the texts come, the columns of figures widen until none is cut; a name may be cut.
    void figuresWidenTheirColumns_data() {
        QTest::addColumn<bool>("wholeList");
        QTest::newRow("all rows at once") << true;
        QTest::newRow("cell by cell") << false;
    }
    void figuresWidenTheirColumns() {
        QFETCH(bool, wholeList);
        DataGrid grid;
        grid.setCols(4);
        for (int c = 0; c < 4; ++c) grid.setCell(0, c, QString("T%1").arg(c));
        for (int c = 0; c < 4; ++c) grid.setColumnWidthPx(c, 40);
        const QList<QStringList> rows{
            {"乙型肝炎病毒表面抗原诊断试剂盒", "2026年12月14日", "￥1,234,567.89", "[出]20261214-001"},
            {"甲试剂", "2026年1月1日", "12.5", "NO:37374988"}};
        if (wholeList) {
            grid.fillRows(rows);
        } else {
            grid.setRows(3);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 4; ++c) grid.setCell(r + 1, c, rows[r][c]);
        }
        QCOMPARE(CutFigures(grid), QStringList());
        QCOMPARE(grid.columnWidthPx(0), 40);
        QFont larger = grid.font();  // a page that sets its type after filling
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        grid.setFont(larger);
        QCOMPARE(CutFigures(grid), QStringList());
    }

    // Narrower widths stop at the widest figure, whoever asks for them; wider widths, hidden
    // columns and columns without figures keep what they are given.
    void noWidthCutsAFigure() {
        DataGrid grid;
        grid.setCols(3);
        for (int c = 0; c < 3; ++c) grid.setCell(0, c, QString("T%1").arg(c));
        grid.setColumnWidthPx(2, 0);
        grid.fillRows({{"2026年12月14日", "甲试剂", "[出]20261214-001"}});
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int dates = grid.figureWidthPx(0);
        QVERIFY(dates > 40);

        grid.setColumnWidthPx(0, 40);  // the program's or the settings file's width
        QCOMPARE(grid.columnWidthPx(0), dates);
        DragColumnBorder(grid, 0, -30);  // the user's drag
        QCOMPARE(grid.columnWidthPx(0), dates);
        grid.setColumnWidthPx(0, dates + 50);
        DragColumnBorder(grid, 0, -20);
        QCOMPARE(grid.columnWidthPx(0), dates + 30);

        grid.setColumnWidthPx(1, 5);
        QCOMPARE(grid.columnWidthPx(1), 5);
        QVERIFY(grid.isColumnHidden(2));  // filled while hidden, it shows whole once shown
        grid.setColumnWidthPx(2, 10);
        QCOMPARE(grid.columnWidthPx(2), grid.figureWidthPx(2));
        QCOMPARE(CutFigures(grid), QStringList());

        grid.setRows(1);  // an emptied grid holds no figures
        grid.setColumnWidthPx(0, 40);
        QCOMPARE(grid.columnWidthPx(0), 40);
    }

    // The tree's one column is as wide as its view, or as its widest item where that is wider.
    void treeItemsAreNeverCutShort() {
        LazyTree tree;
        tree.resize(140, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTreeWidgetItem* root = tree.addItem(nullptr, "按出库单号");
        QCOMPARE(tree.columnWidth(0), tree.viewport()->width());
        QTreeWidgetItem* leaf = tree.addItem(tree.addItem(root, "2026年"), "[出]20261214-001");
        tree.expandAll();
        const auto whole = [&tree](QTreeWidgetItem* item) {
            const QModelIndex index = tree.indexFromItem(item);
            return tree.visualRect(index).width() >= tree.sizeHintForIndex(index).width();
        };
        QVERIFY(whole(leaf));
        QVERIFY(tree.columnWidth(0) > tree.viewport()->width());
        leaf->setText(0, "[出]20261214-001 乙型肝炎病毒表面抗原诊断试剂盒");
        QVERIFY(whole(leaf));

        tree.clear();  // an emptied tree fits its view again, however wide that becomes
        tree.resize(400, 200);
        QCOMPARE(tree.columnWidth(0), tree.viewport()->width());
    }

    // A tree emptied and built anew opens at its first item and the start of its texts, however
    // far the old one was scrolled; a node opening reloads under it and leaves the view in place.
    void aRebuiltTreeOpensAtItsTop_data() {
        QTest::addColumn<int>("newItems");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("longer") << 400 << true;
        QTest::newRow("shorter") << 40 << true;
        QTest::newRow("a node reloaded") << 0 << false;
    }
    void aRebuiltTreeOpensAtItsTop() {
        QFETCH(int, newItems);
        QFETCH(bool, rebuilt);
        LazyTree tree;
        const auto build = [&tree](int items) {
            for (int i = 0; i < items; ++i)
                tree.addItem(nullptr, QString("[出]20261214-%1 乙型肝炎病毒表面抗原诊断试剂盒").arg(i), i, true);
        };
        build(300);
        tree.resize(160, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        connect(&tree, &LazyTree::expanding, &tree, [&tree](QTreeWidgetItem* item) { tree.addItem(item, "1月"); });
        tree.scrollToBottom();
        tree.horizontalScrollBar()->setValue(tree.horizontalScrollBar()->maximum());
        const int down = tree.verticalScrollBar()->value(), across = tree.horizontalScrollBar()->value();
        QVERIFY(down > 0 && across > 0);

        if (rebuilt) {
            tree.clear();
            build(newItems);
        } else {
            tree.topLevelItem(299)->setExpanded(true);
        }
        QCoreApplication::processEvents();
        QTRY_COMPARE(tree.verticalScrollBar()->value(), rebuilt ? 0 : down);
        QCOMPARE(tree.horizontalScrollBar()->value(), rebuilt ? 0 : across);
    }

    // Tab passing into a tree with no current item chooses none, so that it loads no node of a
    // history tree over the document shown; an arrow or a click chooses, also the item let go.
    void theFocusArrivingChoosesNoTreeItem_data() {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("a tree built afresh") << false;
        QTest::newRow("its current item let go") << true;
    }
    void theFocusArrivingChoosesNoTreeItem() {
        QFETCH(bool, letGo);
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* tree = new LazyTree(&window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(tree);
        QTreeWidgetItem* root = tree->addItem(nullptr, "按出库单号组织查询");
        QTreeWidgetItem* year = tree->addItem(root, "2025年", 2025, true);
        root->setExpanded(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy moved(tree, &LazyTree::selectionMoved);
        if (letGo) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
            QCOMPARE(moved.size(), 1);
            before->setFocus();
            tree->clearCurrentItem();
            QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>());
            moved.clear();
        }

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree));
        QCOMPARE(tree->currentItem(), nullptr);
        QCOMPARE(moved.size(), 0);

        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
        QCOMPARE(tree->currentItem(), year);
        QCOMPARE(moved.size(), 1);
        tree->clearCurrentItem();
        QTest::keyClick(tree, Qt::Key_Down);  // the first arrow chooses the first item
        QCOMPARE(tree->currentItem(), root);
        QCOMPARE(moved.size(), 2);
    }

    void treeReloadsChildrenOnEveryExpansion() {
        LazyTree tree;
        QTreeWidgetItem* year = tree.addItem(nullptr, "2026年", 2026, true);
        tree.addItem(nullptr, "2025年", 2025, true);
        QCOMPARE(year->childCount(), 1);
        QCOMPARE(year->child(0)->text(0), QString("正在读取...."));

        int loads = 0;
        connect(&tree, &LazyTree::expanding, &tree, [&](QTreeWidgetItem* item) {
            ++loads;
            QCOMPARE(item->childCount(), 0);  // the old children are gone before the handler runs
            for (int m = 1; m <= loads; ++m) tree.addItem(item, QString("%1月").arg(m), m, true);
        });
        year->setExpanded(true);
        QCOMPARE(loads, 1);
        QCOMPARE(year->childCount(), 1);
        QCOMPARE(LazyTree::valueOf(year->child(0)), 1);
        QCOMPARE(LazyTree::levelOf(year), 1);
        QCOMPARE(LazyTree::levelOf(year->child(0)), 2);
        QCOMPARE(LazyTree::levelOf(year->child(0)->child(0)), 3);

        year->setExpanded(false);
        year->setExpanded(true);  // data may have changed meanwhile: loaded afresh
        QCOMPARE(loads, 2);
        QCOMPARE(year->childCount(), 2);

        // Display order over all items: 2026年, 1月, placeholder, 2月, placeholder, 2025年, placeholder.
        QCOMPARE(tree.itemAtIndex(0), year);
        QCOMPARE(tree.itemAtIndex(3), year->child(1));
        QCOMPARE(tree.itemAtIndex(5)->text(0), QString("2025年"));
        QCOMPARE(tree.indexOfItem(tree.topLevelItem(1)->child(0)), 6);
        QVERIFY(!tree.itemAtIndex(7));

        // A root filled when the tree was built keeps its children on expansion.
        LazyTree plain;
        QTreeWidgetItem* root = plain.addItem(nullptr, "软件使用日志");
        plain.addItem(root, "试剂入库", 0, true);
        QSignalSpy plainLoads(&plain, &LazyTree::expanding);
        root->setExpanded(true);
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(plainLoads.count(), 0);

        LazyTree detailed;
        detailed.setPlaceholderText("正在加载数据......");
        QCOMPARE(detailed.addItem(nullptr, "x", 0, true)->child(0)->text(0), QString("正在加载数据......"));
        QCOMPARE(tree.addPlaceholder(year, "正在加载数据......")->text(0), QString("正在加载数据......"));
    }

    void treeSelectionAndRightClick() {
        LazyTree tree;
        QTreeWidgetItem* a = tree.addItem(nullptr, "a", 1);
        QTreeWidgetItem* b = tree.addItem(nullptr, "b", 2);
        QTreeWidgetItem* c = tree.addItem(nullptr, "c", 3);
        tree.resize(200, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QSignalSpy moved(&tree, &LazyTree::selectionMoved);
        QList<QTreeWidgetItem*> order;  // what was current when each signal came
        connect(&tree, &LazyTree::rightClicked, &tree, [&](QTreeWidgetItem* item, QPoint) {
            order.append(tree.currentItem());
            QCOMPARE(item, b);
        });

        tree.setCurrentItem(c);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.takeFirst().first().value<QTreeWidgetItem*>(), c);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(a).center());
        QCOMPARE(moved.size(), 1);  // the user's choice raises the same signal
        QCOMPARE(moved.takeFirst().first().value<QTreeWidgetItem*>(), a);

        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(a).center());  // again
        QCOMPARE(moved.size(), 0);

        QSignalSpy right(&tree, &LazyTree::rightClicked);
        QTest::mousePress(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(b).center());
        QCOMPARE(moved.size(), 1);
        QCOMPARE(right.size(), 1);
        QCOMPARE(order, QList<QTreeWidgetItem*>{b});  // already current when the right click is reported
        QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(b).center());
        QTest::mousePress(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(b).center());
        QCOMPARE(moved.size(), 1);  // b was current already
        QCOMPARE(right.size(), 2);
        QTest::mouseRelease(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(b).center());
    }

    void comboSelectsFirstItemBeginningWithText() {
        ItemComboBox combo;
        combo.addItemWithValue("青霉素", 11);
        combo.addItemWithValue("青霉素钠", 12);
        combo.addItemWithValue("葡萄糖", 13);
        combo.setCurrentIndexQuietly(2);
        QSignalSpy activated(&combo, &QComboBox::activated);

        struct Case {
            const char* text;
            int index;
            bool found;
        };
        const Case cases[] = {
            {"青霉", 0, true},  {"青霉素钠", 1, true},        {"葡", 2, true},  // the first match wins
            {"霉素", 2, false}, {"青霉素钠注射液", 2, false},                   // no match: the choice stays
        };
        for (const Case& c : cases) {
            combo.setCurrentIndexQuietly(2);
            QCOMPARE(combo.selectByText(QString::fromUtf8(c.text)), c.found);
            QCOMPARE(combo.currentIndex(), c.index);
        }
        QCOMPARE(combo.valueAt(1), 12);
        QCOMPARE(combo.valueAt(7), 0);
        combo.setCurrentIndexQuietly(0);
        QCOMPARE(combo.currentValue(), 11);
        QCOMPARE(activated.size(), 0);  // the program's choices never look like the user's
    }

    // A list emptied and filled anew with no item chosen opens at its first item, not where the
    // pointer last rested in the old one.
    void aRefilledComboListOpensAtItsTop_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("longer") << 90;
        QTest::newRow("shorter") << 40;
    }
    void aRefilledComboListOpensAtItsTop() {
        QFETCH(int, items);
        QWidget window;
        auto* combo = new ItemComboBox(&window);
        (new QVBoxLayout(&window))->addWidget(combo);
        const auto fill = [combo](int count) {
            combo->clear();
            for (int i = 0; i < count; ++i) combo->addItemWithValue(QString("科室%1").arg(i), i);
            combo->setCurrentIndexQuietly(-1);
        };
        fill(60);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAbstractItemView* list = combo->view();
        combo->showPopup();
        QTRY_VERIFY(list->isVisible());
        list->scrollToBottom();
        for (int row : {58, 59})
            QTest::mouseMove(list->viewport(), list->visualRect(combo->model()->index(row, 0)).center());
        QTRY_COMPARE(list->currentIndex().row(), 59);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());

        fill(items);
        combo->showPopup();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        combo->hidePopup();
    }

    void quietSettersRaiseNothing() {
        ItemComboBox combo;
        combo.addItemWithValue("a", 1);
        combo.addItemWithValue("b", 2);
        QSignalSpy index(&combo, &QComboBox::currentIndexChanged);
        combo.setCurrentIndexQuietly(1);
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(index.size(), 0);

        DateBox date;
        QCOMPARE(date.displayFormat(), QString("yyyy-MM-dd"));
        QVERIFY(date.calendarPopup());
        QSignalSpy changed(&date, &QDateEdit::dateChanged);
        date.setDateQuietly(QDate(2016, 5, 7));
        QCOMPARE(date.date(), QDate(2016, 5, 7));
        QCOMPARE(date.text(), QString("2016-05-07"));
        QCOMPARE(changed.size(), 0);
    }

    void aTypedDateOutsideTheRangeIsPutBackWithAMessageNamingTheField() {
        const struct {
            const char* year;
            bool byEnter;  // else by leaving the box
            QDate date;    // the box's date afterwards
        } cases[] = {
            {"2150", true, QDate(2026, 5, 7)}, {"2150", false, QDate(2026, 5, 7)}, {"1850", true, QDate(2026, 5, 7)},
            {"2099", true, QDate(2099, 5, 7)}, {"1900", false, QDate(1900, 5, 7)},
        };
        for (const auto& c : cases) {
            QWidget window;
            auto* box = new DateBox(QDate(2026, 5, 7), &window);
            box->setFieldName("入库时间");
            auto* next = new QLineEdit(&window);
            next->move(0, 40);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            MessageScript script;
            box->setFocus();
            box->setSelectedSection(QDateTimeEdit::YearSection);
            QTest::keyClicks(box, c.year);
            if (c.byEnter)
                QTest::keyClick(box, Qt::Key_Return);
            else
                next->setFocus();
            QTest::qWait(20);
            QCOMPARE(box->date(), c.date);
            const bool refused = c.date == QDate(2026, 5, 7);
            QCOMPARE(script.texts(),
                     refused ? QStringList{"〖入库时间〗必须是1900-01-01至2099-12-31之间的日期，请重新输入！"}
                             : QStringList{});
        }
    }

    // Typing works field by field in a page's box and in a blank one: the digits replace the
    // field chosen by Tab or by a click, a field typed in full moves on, and a separator typed
    // after it is no second move. Digits typed over a selection of several fields go into them
    // from the first. A field typed that leaves the day outside its month (the month 02 over a
    // 31st) is refused, though Qt shows the month's last day: the date before typing comes back.
    void aDateIsTypedFieldByField_data() {
        QTest::addColumn<bool>("blankAllowed");
        QTest::addColumn<QDate>("start");  // invalid: blank
        QTest::addColumn<int>("click");    // the character clicked before typing; -1: reached by Tab
        QTest::addColumn<QString>("typed");  // "\b" is Backspace, "^" Shift+Tab
        QTest::addColumn<QString>("leave");  // "tab", "enter" or "focus" (a click elsewhere)
        QTest::addColumn<QDate>("shown");    // invalid: refused
        const QDate day(2026, 11, 27);
        QTest::newRow("page box: digits only") << false << day << -1 << "20280505"
                                               << "tab" << QDate(2028, 5, 5);
        QTest::newRow("page box: with separators") << false << day << -1 << "2028-05-05"
                                                   << "enter" << QDate(2028, 5, 5);
        QTest::newRow("page box: short fields") << false << day << -1 << "2028-5-5"
                                                << "focus" << QDate(2028, 5, 5);
        QTest::newRow("page box: click on the month") << false << day << 6 << "08"
                                                      << "tab" << QDate(2026, 8, 27);
        QTest::newRow("page box: click on the day") << false << day << 9 << "03"
                                                    << "enter" << QDate(2026, 11, 3);
        QTest::newRow("page box: click on the year") << false << day << 1 << "2031"
                                                     << "focus" << QDate(2031, 11, 27);
        QTest::newRow("page box: click past the day") << false << day << 11 << "03"
                                                      << "enter" << QDate(2026, 11, 3);
        QTest::newRow("page box: click, then a whole date") << false << day << 2 << "2028-05-05"
                                                            << "tab" << QDate(2028, 5, 5);
        QTest::newRow("blank: digits only") << true << QDate() << -1 << "20280505"
                                            << "tab" << QDate(2028, 5, 5);
        QTest::newRow("blank: with separators") << true << QDate() << -1 << "2028-05-05"
                                                << "enter" << QDate(2028, 5, 5);
        QTest::newRow("blank: click, then typed") << true << QDate() << 0 << "2028-05-05"
                                                  << "focus" << QDate(2028, 5, 5);
        QTest::newRow("blank: the first bookable day") << true << QDate() << -1 << "19000101"
                                                       << "tab" << QDate(1900, 1, 1);
        QTest::newRow("may be blank, holds a date: click on the month") << true << day << 6 << "08"
                                                                        << "tab" << QDate(2026, 8, 27);
        QTest::newRow("page box: the month 02 over a 31st") << false << QDate(2027, 12, 31) << 6 << "02"
                                                            << "focus" << QDate();
        QTest::newRow("page box: the month 04 over a 31st") << false << QDate(2027, 1, 31) << 6 << "04"
                                                            << "enter" << QDate();
        QTest::newRow("page box: the year 2027 over 2028-02-29") << false << QDate(2028, 2, 29) << 1 << "2027"
                                                                 << "tab" << QDate();
        QTest::newRow("page box: the day 31 into April") << false << QDate(2027, 4, 5) << 9 << "31"
                                                         << "tab" << QDate();
        QTest::newRow("page box: the month 04 over a 31st, then the day 30")
            << false << QDate(2027, 3, 31) << 6 << "0430" << "tab" << QDate(2027, 4, 30);
        QTest::newRow("page box: over a 31st, short fields") << false << QDate(2027, 1, 31) << -1 << "2027-4-30"
                                                             << "enter" << QDate(2027, 4, 30);
        QTest::newRow("page box: a short month ended by its separator") << false << day << -1 << "2027-1-"
                                                                        << "enter" << QDate(2027, 1, 27);
        QTest::newRow("page box: the year over 2028-02-29, then the month") << false << QDate(2028, 2, 29) << 1
                                                                            << "202703" << "tab" << QDate(2027, 3, 29);
        QTest::newRow("page box: the day 31 into April, back to the month")
            << false << QDate(2027, 4, 10) << 9 << "31^05" << "enter" << QDate(2027, 5, 31);
        QTest::newRow("page box: the day 31 into April, back to the year")
            << false << QDate(2027, 4, 10) << 9 << "31^^2028" << "focus" << QDate();
        QTest::newRow("page box: a leap year over 2028-02-29") << false << QDate(2028, 2, 29) << 1 << "2032"
                                                               << "focus" << QDate(2032, 2, 29);
        QTest::newRow("page box: select all, then a whole date") << false << QDate(2026, 5, 7) << kSelectAll
                                                                 << "2025-05-07" << "tab" << QDate(2025, 5, 7);
        QTest::newRow("page box: select all, Backspace, then the digits")
            << false << QDate(2026, 5, 7) << kSelectAll << "\b20250507" << "focus" << QDate(2025, 5, 7);
        QTest::newRow("may be blank, holds a date: select all, then a whole date")
            << true << day << kSelectAll << "2025-05-07" << "enter" << QDate(2025, 5, 7);
    }
    void aDateIsTypedFieldByField() {
        QFETCH(bool, blankAllowed);
        QFETCH(QDate, start);
        QFETCH(int, click);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QDate, shown);
        DateBoxWindow w("入库时间");
        DateBox* box = w.box;
        if (blankAllowed)
            box->setBlankAllowed(true);
        else
            box->setDisplayFormat("yyyy-MM-dd ");  // the stock-in page's
        box->setDateQuietly(start);
        QVERIFY(w.show());
        QCOMPARE(box->isBlank(), !start.isValid());
        QSignalSpy changed(box, &QDateEdit::dateChanged);

        MessageScript script;
        if (click >= 0 || click == kSelectAll) {
            w.next->setFocus();
            ClickOnCharacter(box, std::max(click, 0));
            QVERIFY(box->hasFocus());
            if (click == kSelectAll) QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        } else {
            box->setFocus(Qt::TabFocusReason);
        }
        for (const QChar c : typed)
            c == u'^' ? QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier) : QTest::keyClick(box, c.toLatin1());
        if (leave == "tab")
            QTest::keyClick(box, Qt::Key_Tab);
        else if (leave == "enter")
            QTest::keyClick(box, Qt::Key_Return);
        w.next->setFocus(Qt::MouseFocusReason);
        QTest::qWait(20);
        const QDate kept = shown.isValid() ? shown : start;
        QCOMPARE(box->date(), kept);
        QCOMPARE(box->shownDate(), kept);
        QCOMPARE(box->text().trimmed(), IsoDate(kept));
        QVERIFY(!box->entryRefused());
        if (!shown.isValid()) {
            QCOMPARE(script.texts(), QStringList{DateRefusal("入库时间")});
            return;
        }
        QVERIFY(!changed.isEmpty());
        QCOMPARE(script.texts(), QStringList{});
    }

    // However it is left, a box keeps the date typed, field by field, or refuses the entry with
    // its message and holds the date it had before the entry: the blank of a blank box, never
    // a date pieced together from what Qt could take of the typing. A refusal by Tab or Enter
    // keeps the focus in the box, on the year, to type the date again.
    void aTypedDateIsKeptOrRefused_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");  // "\t" is Tab
        QTest::addColumn<QString>("leave");  // "tab", "enter", "click" (elsewhere) or "" (the typing ends with Tab)
        QTest::addColumn<QDate>("kept");     // invalid: refused
        const struct {
            const char* typed;
            const char* leave;
            QDate kept;
        } typings[] = {
            {"20\t", "", {}},
            {"20", "click", {}},
            {"2025\t05\t07", "tab", QDate(2025, 5, 7)},
            {"2025\t05\t07", "click", QDate(2025, 5, 7)},
            {"2028-02-30", "tab", {}},
            {"2028-02-30", "click", {}},
            {"20280230", "tab", {}},
            {"2028-13-40", "tab", {}},
            {"2028-13-40", "click", {}},
            {"2027-02-29", "tab", {}},  // Qt shows the month's last day in place of one it lacks
            {"2027-04-31", "click", {}},
            {"2027-04-31", "enter", {}},
            {"20271131", "tab", {}},
            {"1900-02-29", "click", {}},
            {"2028-02-29", "click", QDate(2028, 2, 29)},
            {"2099-12-31", "tab", QDate(2099, 12, 31)},
            {"0000\t", "", {}},
            {"2028-1\t5", "tab", QDate(2028, 1, 5)},    // a month typed short is read as it stands
            {"2027-01-2", "click", QDate(2027, 1, 2)},  // the dated box's own date, its day typed short
        };
        for (const char* box : {"blank editor box", "dated editor box", "page box"})
            for (const auto& t : typings)
                QTest::addRow("%s: %s, %s", box, QString(t.typed).replace('\t', "<Tab>").toUtf8().constData(),
                              *t.leave ? t.leave : "by its Tab")
                    << QString(box) << QString(t.typed) << QString(t.leave) << t.kept;
    }
    void aTypedDateIsKeptOrRefused() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, leave);
        QFETCH(QDate, kept);
        DateBoxWindow w("证书效期");
        DateBox* date = w.box;
        QDate before;  // blank
        if (box == "page box") {
            before = QDate(2026, 11, 27);
            date->setDisplayFormat("yyyy-MM-dd ");  // the stock-in page's
        } else {
            date->setBlankAllowed(true);
            if (box == "dated editor box") before = QDate(2027, 1, 2);
        }
        date->setDateQuietly(before);
        QVERIFY(w.show());
        QSignalSpy changed(date, &QDateEdit::dateChanged);

        MessageScript script;
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, typed);
        if (leave == "tab")
            QTest::keyClick(date, Qt::Key_Tab);
        else if (leave == "enter")
            QTest::keyClick(date, Qt::Key_Return);
        else if (leave == "click")
            w.next->setFocus(Qt::MouseFocusReason);
        const QString refusal = DateRefusal("证书效期");
        if (kept.isValid()) {
            QVERIFY(w.next->hasFocus());
            QTest::qWait(20);
            QCOMPARE(script.texts(), QStringList{});
            QCOMPARE(date->shownDate(), kept);
            QCOMPARE(date->text().trimmed(), IsoDate(kept));
            QCOMPARE(changed.isEmpty() ? before : changed.last().at(0).toDate(), kept);
            return;
        }
        QVERIFY(date->entryRefused());  // until its message is answered: a save it meets stops
        QTRY_COMPARE(script.texts(), QStringList{refusal});
        QVERIFY(!date->entryRefused());
        QCOMPARE(date->shownDate(), before);
        QCOMPARE(date->text().trimmed(), before.isValid() ? IsoDate(before) : QString());
        if (!changed.isEmpty()) QCOMPARE(changed.last().at(0).toDate(), date->date());  // the page follows
        if (leave == "click") {
            QVERIFY(w.next->hasFocus());
            return;
        }
        // Refused by Tab or Enter: still in the box, the year chosen, and the date typed again is taken.
        QVERIFY(date->hasFocus());
        script.clear();
        QTest::keyClicks(date, "20290303\t");
        QVERIFY(w.next->hasFocus());
        QCOMPARE(date->date(), QDate(2029, 3, 3));
        QCOMPARE(script.texts(), QStringList{});
    }

    // A second entry follows one the box kept. Begun by a click on a field once the date typed
    // stands, its refusal puts back the date typed before it, a month typed short read as it
    // stood. After Enter keeps a date the focus stays on the year, as after a refusal by Enter:
    // the next date is typed whole as a fresh entry, never after the day of the last one.
    void aSecondEntryFollowsOneKept_data() {
        QTest::addColumn<int>("click");        // the character clicked before the first entry
        QTest::addColumn<QString>("first");    // "\t" is Tab, "\n" Enter
        QTest::addColumn<bool>("clickYear");   // a click on the year between the two entries
        QTest::addColumn<QString>("second");
        QTest::addColumn<QDate>("kept");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a whole date, a click, a date begun") << 0 << "2025\t05\t07" << true << "20\t"
                                                             << QDate(2025, 5, 7) << true;
        QTest::newRow("a month typed short, a click, a date begun") << 6 << "1" << true << "20\t"
                                                                    << QDate(2026, 1, 16) << true;
        QTest::newRow("Enter between two whole dates") << 0 << "2028-02-29\n" << false << "2027-04-30\n"
                                                       << QDate(2027, 4, 30) << false;
        QTest::newRow("Enter between two dates of digits") << 0 << "20280229\n" << false << "20270430\n"
                                                           << QDate(2027, 4, 30) << false;
        QTest::newRow("the day and Enter, then a whole date") << 9 << "03\n" << false << "2029-03-03\n"
                                                              << QDate(2029, 3, 3) << false;
    }
    void aSecondEntryFollowsOneKept() {
        QFETCH(int, click);
        QFETCH(QString, first);
        QFETCH(bool, clickYear);
        QFETCH(QString, second);
        QFETCH(QDate, kept);
        QFETCH(bool, refused);
        DateBoxWindow w("入库时间", QDate(2026, 12, 16));
        QVERIFY(w.show());
        MessageScript script;
        ClickOnCharacter(w.box, click);
        const QStringList entries{first, second};
        for (int entry = 0; entry < 2; ++entry) {
            for (const QChar c : entries.at(entry))
                c == u'\n' ? QTest::keyClick(w.box, Qt::Key_Return) : QTest::keyClick(w.box, c.toLatin1());
            if (entries.at(entry).endsWith(u'\n')) QVERIFY(w.box->hasFocus());
            if (clickYear && entry == 0) ClickOnCharacter(w.box, 0);
        }
        QTest::qWait(20);
        QCOMPARE(script.texts(), refused ? QStringList{DateRefusal("入库时间")} : QStringList{});
        QCOMPARE(w.box->date(), kept);
    }

    // Where the window is not active and the keys still come to the box, as after a notice where
    // no window manager gives the activation back, Enter leaves the year chosen all the same,
    // whether it keeps the date or refuses it.
    void enterChoosesTheYearWhereTheWindowIsNotActive_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("a whole date") << "2027-04-30" << QDate(2027, 4, 30);
        QTest::newRow("a day April lacks") << "2027-04-31" << QDate(2026, 12, 16);
    }
    void enterChoosesTheYearWhereTheWindowIsNotActive() {
        QFETCH(QString, typed);
        QFETCH(QDate, shown);
        DateBoxWindow w("入库时间", QDate(2026, 12, 16));
        QVERIFY(w.show());
        QWidget other;  // the window active in place of the box's
        other.show();
        QApplication::setActiveWindow(&other);
        MessageScript script;
        ClickOnCharacter(w.box, 0);
        QTest::keyClicks(w.box, typed);
        QTest::keyClick(w.box, Qt::Key_Return);
        QCOMPARE(w.box->date(), shown);
        QCOMPARE(w.box->currentSection(), QDateTimeEdit::YearSection);
        QCOMPARE(w.box->findChild<QLineEdit*>()->selectedText(), QString::number(shown.year()));
    }

    // A reader takes the date the box accepts, an entry under way judged as it reads: a whole
    // date is taken and told once; one that cannot stand is refused once, however many read it
    // meanwhile, the date before it put back, and the readers get none until the refusal is
    // answered. Neither a step of the typing nor the date put back is told as taken.
    void aReaderTakesTheDateTheBoxAccepts_data() {
        QTest::addColumn<bool>("blankAllowed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QDate>("taken");  // invalid: blank
        const QDate held(2028, 6, 16);
        QTest::newRow("nothing typed") << false << "" << false << held;
        QTest::newRow("a whole date") << false << "2027-04-30" << false << QDate(2027, 4, 30);
        QTest::newRow("a day April lacks") << false << "2027-04-31" << true << held;
        QTest::newRow("a date begun") << false << "2027-0" << true << held;
        QTest::newRow("blank, nothing typed") << true << "" << false << QDate();
        QTest::newRow("blank, a whole date") << true << "20270430" << false << QDate(2027, 4, 30);
        QTest::newRow("blank, a day April lacks") << true << "20270431" << true << QDate();
    }
    void aReaderTakesTheDateTheBoxAccepts() {
        QFETCH(bool, blankAllowed);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QDate, taken);
        DateBoxWindow w("有效期限");
        DateBox* box = w.box;
        box->setBlankAllowed(blankAllowed);
        const QDate before = blankAllowed ? QDate() : QDate(2028, 6, 16);
        box->setDateQuietly(before);
        QVERIFY(w.show());
        QSignalSpy told(box, &DateBox::dateAccepted);
        MessageScript script;
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, typed);
        QCOMPARE(told.size(), 0);
        for (int reader = 0; reader < 2; ++reader) {
            const std::optional<QDate> read = box->acceptedDate();
            QCOMPARE(read.has_value(), !refused);
            if (read) QCOMPARE(*read, taken);
        }
        QVERIFY(box->hasFocus());
        const QStringList shown = refused ? QStringList{DateRefusal("有效期限")} : QStringList{};
        QTRY_COMPARE(script.texts(), shown);
        QCOMPARE(box->acceptedDate().value_or(QDate(1, 1, 1)), taken);
        QCOMPARE(box->shownDate(), taken);
        QCOMPARE(told.size(), taken != before ? 1 : 0);
        if (!told.isEmpty()) QCOMPARE(told.first().at(0).toDate(), taken);
        w.next->setFocus(Qt::MouseFocusReason);
        QTest::qWait(20);
        QCOMPARE(script.texts(), shown);
        QCOMPARE(told.size(), taken != before ? 1 : 0);
    }

    // A click elsewhere in the window that leaves a typed date refused does nothing but refuse
    // it, whether or not the window was active (after a notice where no window manager gives the
    // activation back, the click takes the focus without a word to the box): the button is not
    // pressed, one refusal shows, the date held before comes back and the focus goes back to the
    // box. A date the box takes lets the click act.
    void aClickThatLeavesADateRefusedDoesNothingElse_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("refused");
        for (const bool active : {true, false}) {
            const QString how = active ? QString() : QStringLiteral(", the window not active");
            QTest::newRow(qPrintable("a day April lacks" + how)) << "2027-04-31" << active << true;
            QTest::newRow(qPrintable("a date begun" + how)) << "2027-0" << active << true;
            QTest::newRow(qPrintable("a whole date" + how)) << "2027-04-30" << active << false;
        }
    }
    void aClickThatLeavesADateRefusedDoesNothingElse() {
        QFETCH(QString, typed);
        QFETCH(bool, active);
        QFETCH(bool, refused);
        DateBoxWindow w("有效期限");
        auto* save = new QPushButton(QStringLiteral("确定入库"), &w.window);
        w.window.layout()->addWidget(save);
        w.box->setDateQuietly(QDate(2028, 6, 16));
        QVERIFY(w.show());
        int pressed = 0;
        connect(save, &QPushButton::clicked, this, [&pressed] { ++pressed; });
        MessageScript script;
        w.box->setFocus(Qt::TabFocusReason);
        if (!active) {
            QApplication::setActiveWindow(nullptr);
            QVERIFY(!w.window.isActiveWindow());
        }
        QTest::keyClicks(w.box, typed);
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(pressed, refused ? 0 : 1);
        QCOMPARE(script.texts(), refused ? QStringList{DateRefusal("有效期限")} : QStringList{});
        QCOMPARE(w.box->shownDate(), refused ? QDate(2028, 6, 16) : QDate(2027, 4, 30));
        QCOMPARE(w.window.focusWidget(), refused ? static_cast<QWidget*>(w.box) : static_cast<QWidget*>(save));
        // Once refused and answered, the next click acts.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(pressed, refused ? 1 : 2);
    }

    // With the calendar open, a click on a field of the box's text closes the calendar and
    // chooses that field, as it does with the calendar closed: the digits typed replace it.
    void aClickOnAFieldWithTheCalendarOpenChoosesIt_data() {
        QTest::addColumn<bool>("blankAllowed");
        QTest::addColumn<int>("click");  // the character clicked
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("kept");
        for (const bool blankAllowed : {false, true}) {
            const char* box = blankAllowed ? "may be blank" : "page box";
            QTest::addRow("%s: the month", box) << blankAllowed << 6 << "05" << QDate(2026, 5, 17);
            QTest::addRow("%s: the day", box) << blankAllowed << 9 << "03" << QDate(2026, 12, 3);
            QTest::addRow("%s: the year", box) << blankAllowed << 2 << "2031" << QDate(2031, 12, 17);
        }
    }
    void aClickOnAFieldWithTheCalendarOpenChoosesIt() {
        QFETCH(bool, blankAllowed);
        QFETCH(int, click);
        QFETCH(QString, typed);
        QFETCH(QDate, kept);
        DateBoxWindow w("入库时间");
        if (blankAllowed)
            w.box->setBlankAllowed(true);
        else
            w.box->setDisplayFormat("yyyy-MM-dd ");  // the stock-in page's
        w.box->setDateQuietly(QDate(2026, 12, 17));
        QVERIFY(w.show());
        MessageScript script;
        QTest::mouseClick(w.box, Qt::LeftButton, {}, QPoint(w.box->width() - 6, w.box->height() / 2));
        QWidget* calendar = w.box->calendarWidget()->window();
        QTRY_VERIFY(calendar->isVisible());
        // The calendar holds the mouse while it is open: the press and release come to it.
        const QPoint at = calendar->mapFromGlobal(CharacterOnScreen(w.box, click));
        QTest::mousePress(calendar, Qt::LeftButton, {}, at);
        QTRY_VERIFY(!calendar->isVisible());
        QTest::mouseRelease(calendar, Qt::LeftButton, {}, at);
        QTest::qWait(10);
        // The window system gives the window back the keyboard as the calendar goes (here, where
        // the calendar stays the active window, by the test).
        if (QApplication::activeWindow() != &w.window) QApplication::setActiveWindow(&w.window);
        QVERIFY(w.box->hasFocus());
        QTest::keyClicks(w.box, typed);
        QTest::keyClick(w.box, Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(script.texts(), QStringList{});
        QCOMPARE(w.box->date(), kept);
    }

    // The window system's close of a window (its close box, Alt+F4) judges a date typed first:
    // refused, the window stays open with the refusal the one message and nothing of its close
    // done; a date the box takes is kept and the window closes, as it does with nothing typed.
    void theWindowSystemsCloseJudgesADateTypedFirst_data() {
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        for (const bool dialog : {false, true}) {
            const char* window = dialog ? "dialog" : "window";
            QTest::addRow("%s: a day April lacks", window) << dialog << "2027-04-31" << true;
            QTest::addRow("%s: a date begun", window) << dialog << "2027-0" << true;
            QTest::addRow("%s: a whole date", window) << dialog << "2027-04-30" << false;
            QTest::addRow("%s: nothing typed", window) << dialog << "" << false;
        }
    }
    void theWindowSystemsCloseJudgesADateTypedFirst() {
        QFETCH(bool, dialog);
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        std::unique_ptr<QWidget> window = dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        auto* box = new DateBox(QDate(2028, 6, 16), window.get());
        box->setFieldName("出库时间");
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(box);
        layout->addWidget(new QLineEdit(window.get()));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        MessageScript script;
        ClickOnCharacter(box, 0);
        QTest::keyClicks(box, typed);
        // As the window system asks: a close event to the window's handle.
        QCloseEvent close;
        QApplication::sendEvent(window->windowHandle(), &close);
        QTest::qWait(20);
        QCOMPARE(script.texts(), refused ? QStringList{DateRefusal("出库时间")} : QStringList{});
        QCOMPARE(window->isVisible(), refused);
        QCOMPARE(box->date(), typed == "2027-04-30" ? QDate(2027, 4, 30) : QDate(2028, 6, 16));
        if (refused) QVERIFY(box->hasFocus());
    }

    void aBlankBoxStepsOpensAndLeavesFromToday() {
        DateBoxWindow w("证书效期");
        DateBox* box = w.box;
        QLineEdit* next = w.next;
        box->setDateQuietly(QDate(2027, 1, 2));
        box->setBlankAllowed(true);
        QVERIFY(w.show());
        QCOMPARE(box->date(), QDate(2027, 1, 2));  // a box allowed no date keeps the one it had
        const QDate today = QDate::currentDate();

        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            box->setDateQuietly(QDate());
            QVERIFY(box->isBlank());
            QCOMPARE(box->text().trimmed(), QString());
            QVERIFY(!box->shownDate().isValid());
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, key);
            QCOMPARE(box->date(), today);
        }

        // Tab passes a blank box at once; Backspace leaves it blank and unrefused.
        box->setDateQuietly(QDate());
        MessageScript script;
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
        QTest::qWait(20);
        QVERIFY(box->isBlank());
        QCOMPARE(script.texts(), QStringList{});

        // A date begun and not finished, or the blank's own day typed, is refused back to blank.
        for (const char* typed : {"20", "18991231"}) {
            box->setDateQuietly(QDate());
            script.clear();
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(box, typed);
            next->setFocus(Qt::MouseFocusReason);
            QVERIFY(box->isBlank());
            QVERIFY(box->entryRefused());  // until its message is answered
            QTRY_COMPARE(script.texts(),
                         QStringList{"〖证书效期〗必须是1900-01-01至2099-12-31之间的日期，请重新输入！"});
            QVERIFY(!box->entryRefused());
        }

        // The calendar of a blank box opens on this month and picks nothing by itself.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
        QCalendarWidget* calendar = box->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), today.year());
        QCOMPARE(calendar->monthShown(), today.month());
        QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
        calendar->window()->close();
        QTRY_VERIFY(!calendar->isVisible());
        QVERIFY(box->isBlank());
    }

    void focusHighlightAndChain() {
        QWidget pane;
        auto* name = new QLineEdit(&pane);
        auto* unit = new ItemComboBox(&pane);
        auto* batch = new QLineEdit(&pane);
        auto* other = new QLineEdit(&pane);
        unit->addItemWithValue("盒", 1);
        unit->setDropOnFocus(true);
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(unit), static_cast<QWidget*>(batch)})
            w->setFocusPolicy(Qt::StrongFocus);
        FocusHighlighter highlighter;
        highlighter.addWidget(name);
        highlighter.addWidget(unit);
        highlighter.addWidget(batch);
        FocusChain chain({name, unit, batch});
        chain.setBackKeys({Qt::Key_Up});
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&pane));

        const QColor pink(255, 168, 255), white(255, 255, 255);
        name->setFocus();
        QCOMPARE(FocusHighlighter::backgroundOf(name), pink);
        QCOMPARE(FocusHighlighter::backgroundOf(unit), white);

        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(unit->hasFocus());
        QCOMPARE(FocusHighlighter::backgroundOf(name), white);
        QCOMPARE(FocusHighlighter::backgroundOf(unit), pink);
        QTRY_VERIFY(unit->view()->isVisible());  // reached by Enter: the list drops
        unit->hidePopup();
        QTRY_VERIFY(!unit->view()->isVisible());
        QVERIFY(unit->hasFocus());

        QTest::keyClick(unit, Qt::Key_Enter);
        QVERIFY(batch->hasFocus());
        QTest::keyClick(batch, Qt::Key_Return);  // last field: the focus stays
        QVERIFY(batch->hasFocus());
        QTest::keyClick(batch, Qt::Key_Up);
        QVERIFY(unit->hasFocus());
        QTRY_VERIFY(unit->view()->isVisible());
        unit->hidePopup();
        QTRY_VERIFY(!unit->view()->isVisible());

        other->setFocus();  // not registered: the last highlight stays
        QCOMPARE(FocusHighlighter::backgroundOf(unit), pink);
        highlighter.resetAll();
        QCOMPARE(FocusHighlighter::backgroundOf(unit), white);
    }

    void progressDialogWorkRunsOffTheWindowsThreadWhileEventsFlow() {
        std::atomic<bool> timerFired = false;
        std::atomic<bool> sawTimer = false;
        QThread* workThread = nullptr;
        QTimer::singleShot(0, [&] { timerFired = true; });
        const bool finished = RunWithProgressDialog(nullptr, "正在工作", [&](const ProgressReport& report) {
            workThread = QThread::currentThread();
            // Waits for the window's timer: it fires only while the window's events flow.
            for (int i = 0; i < 500 && !timerFired; ++i) {
                report(i, 500);
                QThread::msleep(10);
            }
            sawTimer = timerFired.load();
        });
        QVERIFY(finished);
        QVERIFY(sawTimer);
        QVERIFY(workThread && workThread != QThread::currentThread());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void progressDialogCancelStopsTheWorkAndWaitsForIt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("window closed") << "close";
    }
    void progressDialogCancelStopsTheWorkAndWaitsForIt() {
        QFETCH(QString, how);
        QTimer::singleShot(50, [how] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            if (how == "button")
                QTest::mouseClick(dialog->findChild<QPushButton*>("按钮_取消"), Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            else
                dialog->close();
        });
        bool stopped = false;
        bool ranOn = false;
        const bool finished = RunWithProgressDialog(nullptr, "正在工作", [&](const ProgressReport& report) {
            for (int i = 0; i < 500 && !stopped; ++i) {
                stopped = !report(0, 0);
                QThread::msleep(10);
            }
            // Still running after the stop was asked: the dialog must wait for this.
            QThread::msleep(50);
            ranOn = true;
        });
        QVERIFY(!finished);
        QVERIFY(stopped);
        QVERIFY(ranOn);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The label follows the stage the work reports. Once the work reports a stage that cannot be
    // stopped, 取消 greys and Esc or closing asks nothing; a cancel that came before that report
    // stops the work there.
    void progressDialogStagesFollowTheWork_data() {
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("past stopping, a cancel refused") << false;
        QTest::newRow("cancelled before the last stage") << true;
    }
    void progressDialogStagesFollowTheWork() {
        QFETCH(bool, cancelFirst);
        std::atomic<bool> cancelled = false, triedToStop = false;
        QStringList shown;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (shown.isEmpty() || shown.last() != dialog->labelText()) shown << dialog->labelText();
            auto* cancel = dialog->findChild<QPushButton*>("按钮_取消");
            if (cancelFirst && !cancelled && dialog->labelText() == "第1步") {
                QTest::mouseClick(cancel, Qt::LeftButton);
                shown << dialog->labelText();
                cancelled = true;
            } else if (!cancelFirst && !triedToStop && dialog->labelText() == "写入" && !cancel->isEnabled()) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                dialog->close();
                triedToStop = true;
            }
        });
        watch.start();
        // Waits, a bounded time, for the window's timer to have done its part.
        auto waitFor = [](const std::atomic<bool>& done) {
            for (int i = 0; i < 500 && !done; ++i) QThread::msleep(10);
        };
        bool lastHeard = false;
        const bool finished = RunWithProgressDialog(
            nullptr,
            [](qint64 done, qint64 total) {
                if (total == 0) return ProgressStage{"准备"};
                return done < total ? ProgressStage{QString("第%1步").arg(done)} : ProgressStage{"写入", false};
            },
            [&](const ProgressReport& report) {
                report(1, 2);
                if (cancelFirst) waitFor(cancelled);
                lastHeard = report(2, 2);
                if (!cancelFirst) waitFor(triedToStop);
            });
        QCOMPARE(finished, !cancelFirst);
        QCOMPARE(lastHeard, !cancelFirst);
        if (cancelFirst) {
            QCOMPARE(shown.last(), QString("正在取消，请稍候..."));
        } else {
            QVERIFY(triedToStop);  // 取消 greyed
            QCOMPARE(shown.last(), QString("写入"));
        }
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
