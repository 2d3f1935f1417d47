/*
 * Tests the purchase order's printed sheet and exported workbook, and the rights checks that come
 * before printing or exporting. The sheet and workbook builders work only on grid rows that
 * GridRows supplies, so no window or database is needed.
 */
#include "purchase/purchase_sheet.h"

#include <gtest/gtest.h>

namespace {

// The header row from PurchaseGridHeaders, then two order lines; the sheet keeps nine of these
// columns, so the second line comes out as number, name, spec, maker, stock, quantity, price, unit
// and amount.
QList<QStringList> GridRows() {
    QList<QStringList> rows = {PurchaseGridHeaders()};
    rows.append({"1", "甲试剂", "2×50ml", "甲厂", "康泰", "生化", "2", "3", "12.50", "盒", "37.50", "7", "1", "", ""});
    rows.append({"2", "乙试剂", "1×10ml", "乙厂", "瑞祥", "免疫", "0", "2", "7.25", "支", "14.50", "8", "2", "", ""});
    return rows;
}

TEST(PurchaseSheet, RequisitionTakesItsTotalFromTheFigures) {
    PurchaseSheetInput input;
    input.rows = GridRows();
    // The total comes from these figures, not the amount texts: 3 × 12.5 = 37.5 plus 2 × 7.25 =
    // 14.5 gives 52.
    input.quantities = {3, 2};
    input.prices = {12.5, 7.25};
    input.titlePrefix = QStringLiteral("某医院");
    input.userName = QStringLiteral("张三");
    input.today = QDate(2016, 5, 7);
    const PurchaseSheetContent sheet = BuildPurchaseSheet(input);
    EXPECT_EQ(sheet.title, "某医院试剂采购申请表");
    EXPECT_DOUBLE_EQ(sheet.total, 52);
    // The supplier named here is 康泰, taken from the first line's supplier column.
    EXPECT_EQ(sheet.conditionLine, "  采购单位：某医院      供应商：康泰      采购金额：￥52.00");
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0],
              QStringList({"序号", "试剂名称", "试剂规格", "生产厂家", "库存", "拟购", "单价", "单位", "金额"}));
    EXPECT_EQ(sheet.rows[2], QStringList({"2", "乙试剂", "1×10ml", "乙厂", "0", "2", "7.25", "支", "14.50"}));
    EXPECT_EQ(sheet.widths.size(), 9);
    EXPECT_EQ(sheet.footer, "领导审批：            制表：张三     经办人：        申请日期：2016年5月7日");

    // A group list names the first line's group, 生化, in place of the supplier.
    input.groupList = true;
    EXPECT_EQ(BuildPurchaseSheet(input).conditionLine, "  采购单位：某医院      采购组别：生化      采购金额：￥52.00");
}

TEST(PurchaseSheet, WorkbookKeepsElevenColumns) {
    const PurchaseWorkbookContent book = BuildPurchaseWorkbook(GridRows(), QStringLiteral("某医院"));
    EXPECT_EQ(book.title, "某医院试剂采购表");
    EXPECT_EQ(book.successMessage, "某医院试剂采购表导出成功!");
    ASSERT_EQ(book.rows.size(), 3);
    // The workbook keeps eleven grid columns per line, the last being the amount text "37.50".
    EXPECT_EQ(book.rows[1].size(), 11);
    EXPECT_EQ(book.rows[1].last(), "37.50");
}

TEST(PurchaseSheet, PrintAndExportNeedRightTwentyEight) {
    // 33 rights all granted; index 27 is the twenty-eighth right, which both print and export
    // need.
    QString rights(33, '1');
    EXPECT_TRUE(CheckPurchasePrintRight(rights, "张三").ok);
    rights[27] = '0';
    EXPECT_EQ(CheckPurchasePrintRight(rights, "张三").message,
              "用户〖张三〗目前没有打印采购定单的权限，如果要使用本功能请与管理员联系！");
    EXPECT_EQ(CheckPurchaseExportRight(rights, "张三").message,
              "用户〖张三〗目前没有导出采购定单的权限，如果要使用本功能请与管理员联系！");
}

}  // namespace
