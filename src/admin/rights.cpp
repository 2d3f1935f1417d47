/*
 * Holds the 33 rights positions and the helpers that test them and word refusals. BuildTable lists
 * each position once with its check box, caption, frame, place, test form and refusal word.
 * RightsTable builds that list on first use and returns the same list on every later call.
 * RightGranted reads one character of a rights string, the refusal helpers join the user's name
 * with an ending, and PadRights fills short stored strings with "1".
 */
#include "admin/rights.h"

namespace {

using T = RightTest;

// The rows must stay in position order 1 to 33, because CheckRight finds a row by position minus
// one. A row with an empty `what` is worded "使用本功能" by CheckRight, the same word that `any` gives
// explicitly.
QList<RightPosition> BuildTable() {
    const QString basics = QStringLiteral("基础设置");
    const QString work = QStringLiteral("业务操作");
    const QString reports = QStringLiteral("报表查询");
    const QString data = QStringLiteral("数据和用户");
    const QString print = QStringLiteral("单据打印");
    const QString any = QStringLiteral("使用本功能");
    return {
        {1, "选择框_基础字段设置", "基础字段设置", basics, {4, 13}, T::RunsOnOne, any},
        {2, "选择框_供应商设置", "供应商设置", basics, {4, 39}, T::RunsOnOne, any},
        {3, "选择框_厂商设置", "厂商设置", basics, {4, 65}, T::RunsOnOne, any},
        {4, "选择框_试剂信息编辑", "试剂信息编辑", basics, {4, 93}, T::RunsOnOne, any},
        {5, "选择框_试剂入库", "试剂入库", work, {11, 11}, T::RefusedOnZero, "试剂入库"},
        {6, "选择框_试剂出库", "试剂出库", work, {11, 34}, T::RefusedOnZero, "试剂出库"},
        {7, "选择框_批量出库", "批量出库", work, {113, 34}, T::RefusedOnZero, {}},
        {8, "选择框_试剂报损", "试剂报损", work, {11, 55}, T::RunsOnOne, "试剂报损"},
        {9, "选择框_试剂采购", "普通采购订单", work, {11, 76}, T::RefusedOnZero, any},
        {10, "选择框_撤消入库", "撤消修改入库", work, {219, 11}, T::RefusedOnZero, "撤消入库"},
        {11, "选择框_撤消出库", "撤消修改出库", work, {219, 34}, T::RunsOnOne, "撤消出库"},
        {12, "选择框_撤消报损", "撤消修改报损", work, {113, 55}, T::RunsOnOne, any},
        {13, "选择框_入库查询", "入库查询", reports, {14, 13}, T::RunsOnOne, "入库查询"},
        {14, "选择框_出库查询", "出库查询", reports, {14, 33}, T::RunsOnOne, "出库查询"},
        {15, "选择框_报损查询", "报损查询", reports, {14, 53}, T::RunsOnOne, "报损查询"},
        {16, "选择框_库存查询", "库存查询", reports, {14, 73}, T::RunsOnOne, any},
        {17, "选择框_数据备份", "数据备份", data, {9, 13}, T::RefusedOnZero, "数据备份"},
        {18, "选择框_数据恢复", "数据恢复", data, {9, 33}, T::RefusedOnZero, "恢复数据"},
        {19, "选择框_总账查询", "总账查询", reports, {14, 93}, T::RefusedOnZero, "总账查询"},
        {20, "选择框_用户管理", "用户管理", data, {9, 53}, T::RefusedOnZero, "用户管理"},
        {21, "选择框_效期设置", "效期设置", data, {10, 73}, T::RefusedOnZero, "设置效期"},
        {22, "选择框_一键恢复", "一键恢复", data, {10, 94}, T::RefusedOnZero, "一键恢复设置"},
        {23, "选择框_打印入库单", "打印及导出入库单", print, {4, 13}, T::RefusedOnZero, {}},
        {24, "选择框_打印出库单", "打印及导出出库单", print, {4, 44}, T::RefusedOnZero, "打印出库单"},
        {25, "选择框_打印报损单", "打印及导出报损单", print, {4, 75}, T::RefusedOnZero, "打印报损单"},
        {26, "选择框_打印查询报表", "打印及导出查询报表", print, {4, 106}, T::RefusedOnZero, "打印查询报表"},
        {27, "选择框_打印总账报表", "打印及导出总账报表", print, {4, 137}, T::RefusedOnZero, "打印总账查询报表"},
        {28, "选择框_打印采购定单", "打印及导出采购定单", print, {4, 169}, T::RefusedOnZero, "打印采购定单"},
        {29, "选择框_从订单试剂入库", "订单转入库", work, {113, 11}, T::RunsOnOne, any},
        {30, "选择框_关联模块试剂", "关联模块试剂", work, {113, 76}, T::RefusedOnZero, {}},
        {31, "选择框_按体检人数采购", "按体检人数采购", work, {219, 54}, T::RefusedOnZero, {}},
        {32, "选择框_订单转换", "订单转换", work, {219, 77}, T::RefusedOnZero, {}},
        {33, "选择框_打印条形码", "打印条形码", print, {5, 195}, T::RefusedOnZero, "打印条形码"},
    };
}

}  // namespace

const QList<RightPosition>& RightsTable() {
    // A function-local static, built once on the first call; C++ makes that first initialisation
    // thread-safe.
    static const QList<RightPosition> table = BuildTable();
    return table;
}

bool RightGranted(const QString& rights, int position, RightTest test) {
    if (position < 1) return false;
    // Past the end of a short string, mid returns empty text. For rights "101" and position 5 the
    // character is empty, so RunsOnOne refuses while RefusedOnZero grants.
    const QString character = rights.mid(position - 1, 1);
    return test == RightTest::RunsOnOne ? character == QLatin1String("1") : character != QLatin1String("0");
}

QString RightsRefusalText(const QString& user, const QString& ending) { return "用户〖" + user + ending; }

QString RightsRefusalEnding(const QString& what) {
    return "〗目前没有" + what + "的权限，如果要使用本功能请与管理员联系！";
}

QString PadRights(const QString& rights) {
    // For example, "10" becomes "10" followed by 31 "1" characters, 33 in all. Strings already 33
    // or longer are returned unchanged and are not cut.
    return rights.size() >= kRightsLength ? rights : rights + QString(kRightsLength - rights.size(), '1');
}
