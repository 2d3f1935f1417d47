/*
 * Checks how a grid's column widths load from an ini section named after the grid, with defaults
 * when the section is absent, and how user resizes are saved there. Also checks how SwapGridRows
 * exchanges two rows. The settings tests use a TempProgram and read its ini back to see what was
 * written.
 */
#include <QtTest>

#include "platform/data_grid.h"
#include "platform/ini_file.h"
#include "support/grid_drag.h"
#include "support/temp_program.h"
#include "ui/grid_widths.h"

namespace {

const QString kUsageLog = QStringLiteral("软件使用日志表");
const QString kUsageLogDefaults = QStringLiteral("20,60,60,100,120,0");

// The usage-log grid's layout: six columns, the last one the hidden ID.
void SetUpUsageLogGrid(DataGrid& grid) {
    // A title row and one data row; with the defaults 20,60,60,100,120,0, the sixth column gets
    // width 0, which hides it.
    grid.setCols(6);
    const QStringList titles{"序号", "用户", "类别", "操作", "时间", "ID"};
    for (int c = 0; c < 6; ++c) grid.setCell(0, c, titles[c]);
    grid.setRows(2);
}

}  // namespace

class GridWidthsTest : public QObject {
    Q_OBJECT
private slots:
    void absentSectionGivesDefaultsAndZeroHides() {
        TempProgram program(false);
        DataGrid grid;
        SetUpUsageLogGrid(grid);
        // The spy shows that loading emits no user-resize signal, so loading cannot trigger a
        // save.
        QSignalSpy user(&grid, &DataGrid::columnWidthsChangedByUser);
        LoadGridColumnWidths(&grid, kUsageLog, kUsageLogDefaults);
        QCOMPARE(grid.columnWidthPx(0), 20);
        QCOMPARE(grid.columnWidthPx(4), 120);
        QVERIFY(grid.isColumnHidden(5));
        QCOMPARE(grid.cellAlignment(0, 3), Qt::AlignCenter);
        QCOMPARE(user.size(), 0);
        QVERIFY(program.readIni().isEmpty());  // loading writes nothing
    }

    void storedWidthsApplyAndExtraDefaultsAreIgnored() {
        TempProgram program(false);
        // The section is the grid's name and the widths sit under 列宽; six stored parts match six
        // columns, so all of them apply.
        program.writeIni("[软件使用日志表]\r\n列宽=30,40,50,60,70,80\r\n");
        DataGrid grid;
        SetUpUsageLogGrid(grid);
        LoadGridColumnWidths(&grid, kUsageLog, kUsageLogDefaults);
        QCOMPARE(grid.columnWidthPx(2), 50);
        QCOMPARE(grid.columnWidthPx(5), 80);  // a stored width shows the default-hidden column

        DataGrid narrow;
        narrow.setCols(2);
        // Four defaults for a two-column grid add no columns; only the first two widths are used.
        LoadGridColumnWidths(&narrow, "其它表", "11,22,33,44");
        QCOMPARE(narrow.cols(), 2);
        QCOMPARE(narrow.columnWidthPx(1), 22);
    }

    void userResizeSavesUnderTheGridsSection() {
        TempProgram program(false);
        DataGrid grid;
        SetUpUsageLogGrid(grid);
        LoadGridColumnWidths(&grid, kUsageLog, kUsageLogDefaults);
        bool saving = true;
        // The callback decides at each user resize whether to write; the grid is shown so the
        // simulated drag reaches a visible grid.
        SaveWidthsOnUserResize(&grid, kUsageLog, [&saving] { return saving; });
        grid.resize(600, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        grid.setColumnWidthPx(1, 65);  // the program's own change saves nothing
        QVERIFY(program.readIni().isEmpty());
        grid.setColumnWidthPx(1, 60);

        // Dragging column 2's border 30 pixels widens it from 60 to 90, and the whole list is
        // written, keeping the other widths and the hidden column's 0.
        DragColumnBorder(grid, 2, 30);
        QCOMPARE(grid.columnWidthPx(2), 90);
        QCOMPARE(ReadIni(kUsageLog, "列宽"), QString("20,60,90,100,120,0"));
        QVERIFY(QString::fromUtf8(program.readIni()).contains("[软件使用日志表]"));

        saving = false;  // e.g. a layout whose widths are not kept
        DragColumnBorder(grid, 2, 10);
        QCOMPARE(grid.columnWidthPx(2), 100);
        QCOMPARE(ReadIni(kUsageLog, "列宽"), QString("20,60,90,100,120,0"));

        DataGrid again;  // the next set-up of the grid takes the saved widths
        SetUpUsageLogGrid(again);
        LoadGridColumnWidths(&again, kUsageLog, kUsageLogDefaults);
        QCOMPARE(again.columnWidthPx(2), 90);
        // The saved 0 for the ID column hides it again on the next load.
        QVERIFY(again.isColumnHidden(5));
    }

    void swapExchangesInnerColumnsWithTheirItems() {
        DataGrid grid;
        grid.setCols(5);
        grid.setRows(5);
        for (int r = 1; r <= 4; ++r)
            for (int c = 0; c < 5; ++c) grid.setCell(r, c, QString("%1%2").arg(QChar('a' + r - 1)).arg(c));
        grid.setCellTicked(3, 2, true);
        grid.setTextColorRect(3, 2, 3, 2, QColor(255, 0, 0));
        grid.setCellTicked(4, 2, false);

        SwapGridRows(&grid, 3, 4);
        // Columns 0 and 4 keep their own row's text; only inner columns 1 to 3 move, each cell
        // with its tick and text colour.
        const QStringList row3{"c0", "d1", "d2", "d3", "c4"};
        const QStringList row4{"d0", "c1", "c2", "c3", "d4"};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(grid.cell(3, c), row3[c]);
            QCOMPARE(grid.cell(4, c), row4[c]);
        }
        QVERIFY(grid.isCellTicked(4, 2));
        QCOMPARE(grid.cellTextColor(4, 2), QColor(255, 0, 0));
        QVERIFY(!grid.isCellTicked(3, 2));
        QVERIFY(!grid.cellTextColor(3, 2).isValid());
        QCOMPARE(grid.cell(2, 1), QString("b1"));  // other rows untouched

        SwapGridRows(&grid, 0, 1);  // the title row never moves
        SwapGridRows(&grid, 4, 5);  // nor beyond the last row
        QCOMPARE(grid.cell(1, 1), QString("a1"));
        QCOMPARE(grid.cell(4, 1), QString("c1"));
    }
};

QTEST_MAIN(GridWidthsTest)
#include "grid_widths_test.moc"
