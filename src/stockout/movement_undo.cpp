#include "stockout/movement_undo.h"

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"

namespace {

bool IsWriteOff(MovementKind kind) { return kind == MovementKind::WriteOff; }

// Why an undo cannot give the quantity back: the batch it came from has no stock-in line.
const QString kStockInGone = QStringLiteral("对应的入库记录已不存在");

// Gives `quantity` back to the batch of stock-in line `batchId`. A batch row that the
// booking removed is made again from the stock-in line, which holds the batch's own data.
bool RestoreBatch(Database& db, qint64 batchId, double quantity) {
    if (!db.execute("UPDATE 库存表 SET 数量 = 数量 + ? WHERE 入库ID = ?", {quantity, batchId})) return false;
    if (db.rowsAffected() == 1) return true;
    return db.execute(
               "INSERT INTO 库存表 (入库ID, 试剂ID, 批号, 有效期, 数量, 单价, 存放地点, 供应商ID) "
               "SELECT 变动ID, 试剂ID, 批号, 有效期, ?, 单价, 存放地点, 供应商ID FROM 试剂变动 "
               "WHERE 变动ID = ? AND 变动标志 = '1'",
               {quantity, batchId}) &&
           db.rowsAffected() == 1;
}

}  // namespace

MovementUndoTexts UndoTextsOf(MovementKind kind) {
    if (IsWriteOff(kind))
        return {QStringLiteral("试剂报损信息修改身份密码输入窗口"), QStringLiteral("密码不正确,不能修改试剂报损信息!")};
    return {QStringLiteral("撤消试剂出库信息身份验证密码输入窗口"), QStringLiteral("密码不正确,不能撤消试剂出库信息!")};
}

QString UndoQuestion(MovementKind kind, const QString& reagentName) {
    return "你是否确定撤消试剂名为〖" + reagentName + "〗的" + MovementWord(kind) + "记录？";
}

MovementOutcome CheckMovementUndo(MovementKind kind, const QString& rights, const QString& userName, int dataRows,
                                  qint64 movementId) {
    const bool writeOff = IsWriteOff(kind);
    if (!RightGranted(rights, writeOff ? 12 : 11, RightTest::RunsOnOne))
        return MovementRefusal(RightsRefusalText(userName, RightsRefusalEnding(writeOff ? QStringLiteral("使用本功能")
                                                                                        : QStringLiteral("撤消出库"))),
                               64, kTipTitle);
    if (dataRows < 1)
        return MovementRefusal(writeOff ? QStringLiteral("报损列表中没有可撤消报损的试剂!!")
                                        : QStringLiteral("出库列表中没有可撤消出库的试剂!!"),
                               64, kTipTitleAscii);
    if (movementId <= 0) return MovementRefusal("请选择你要撤消" + MovementWord(kind) + "的试剂!", 64, kTipTitleAscii);
    return MovementPassed();
}

MovementOutcome UndoMovement(Database& db, MovementKind kind, qint64 movementId, const QString& reagentName,
                             const QString& userName) {
    const QString record = "试剂名称为〖" + reagentName + "〗的" + MovementWord(kind) + "记录";
    const auto failed = [&](const QString& otherwise = {}) {
        return MovementFailure(db, record + "撤消失败！", kTipTitle, otherwise);
    };
    const QString flag = MovementFlag(kind);
    Transaction tx(db);
    if (!tx.ok()) return failed();
    // The stored line decides what goes back, whatever the grid showed when it was loaded.
    Recordset line = db.query(
        "SELECT v.数量, v.入库ID, r.单位 FROM 试剂变动 v LEFT JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID "
        "WHERE v.变动ID = ? AND v.变动标志 = ?",
        {movementId, flag});
    if (!line.ok() || line.atEnd()) return failed(LineGoneReason(MovementWord(kind)));
    if (line.value(2).isNull()) return failed(kStockInGone);
    const double quantity = line.number(1);
    const qint64 batchId = line.integer(2);
    const QString logItem = IsWriteOff(kind) ? "撤消[" + reagentName + "]" + NumberText(quantity) + line.text(3)
                                             : "撤消[" + reagentName + "]的出库记录";
    const bool done =
        db.execute("DELETE FROM 试剂变动 WHERE 变动ID = ? AND 变动标志 = ?", {movementId, flag}) &&
        db.rowsAffected() == 1 && RestoreBatch(db, batchId, quantity) &&
        WriteUsageLog(db, HostName(), userName, FormatDateTimeText(), "试剂" + MovementWord(kind), logItem) &&
        tx.commit();
    // Met no failure of the database, the undo found no stock-in line to make the batch again from.
    if (!done) return failed(kStockInGone);
    MovementOutcome out = MovementRefusal(record + "已成功撤消！", 64, kTipTitle);
    out.ok = true;
    return out;
}
