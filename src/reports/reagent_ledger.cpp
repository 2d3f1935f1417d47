#include "reports/reagent_ledger.h"

#include <cmath>
#include <optional>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

constexpr int kLedgerExportRight = 26;
constexpr int kLedgerPrintRight = 27;

// A ledger figure: at most 13 significant digits, never padded. A quantity is never rounded
// away, except that a residue left by adding and subtracting (-3.18e-12 when the stock is gone)
// shows as 0: in a narrow column its exponent form would read as -3.18.
QString Figure(double value) { return NumberText(value); }

// Money is kept in whole fen: a movement's amount is its amount as the movement lists show it,
// and every sum and balance adds those, so no binary residue runs through the balances
// (17022.46999999 for 17022.47) and every total is the general ledger's for the same lines.
QString FenFigure(double fen) { return Figure(fen / 100); }

bool IsZero(double value) { return std::fabs(value) < kZeroQuantity; }

// "0" where either figure is nil, so that an empty stock never divides by zero.
QString AveragePrice(double amount, double quantity) {
    if (IsZero(amount) || IsZero(quantity)) return QStringLiteral("0");
    return Figure(AmountAsShown(amount / quantity));
}

// Quantity and amount (in whole fen) of one kind of movement.
struct KindSum {
    double quantity = 0;
    double fen = 0;
};

// Stock-ins, stock-outs and write-offs, by the first column of their group.
struct LedgerSums {
    KindSum kinds[3];

    double stockQuantity() const { return kinds[0].quantity - kinds[1].quantity - kinds[2].quantity; }
    double stockFen() const { return kinds[0].fen - kinds[1].fen - kinds[2].fen; }
};

int KindIndex(const QString& flag) {
    if (flag == QLatin1String("1")) return 0;
    if (flag == QLatin1String("2")) return 1;
    if (flag == QLatin1String("3")) return 2;
    return -1;
}

QString KindName(int kind) {
    static const QString names[] = {QStringLiteral("入库"), QStringLiteral("出库"), QStringLiteral("报损")};
    return names[kind];
}

void PutSums(QStringList& row, const LedgerSums& sums) {
    for (int k = 0; k < 3; ++k) {
        const KindSum& s = sums.kinds[k];
        row[6 + 3 * k] = Figure(s.quantity);
        row[7 + 3 * k] = AveragePrice(s.fen / 100, s.quantity);
        row[8 + 3 * k] = FenFigure(s.fen);
    }
}

void PutStock(QStringList& row, double quantity, double fen) {
    row[15] = Figure(quantity);
    row[16] = AveragePrice(fen / 100, quantity);
    row[17] = FenFigure(fen);
}

QStringList EmptyRow() { return QStringList(kLedgerColumns, QString()); }

// The sums of the reagent's movements before `start`; none when they could not be read.
std::optional<LedgerSums> CarriedSums(Database& db, qint64 reagentId, const QDate& start) {
    LedgerSums sums;
    Recordset rs = db.query(
        "SELECT 变动标志, SUM(数量), sum_as_shown(数量 * 单价) FROM 试剂变动 "
        "WHERE 试剂ID = ? AND 登记日期 < ? GROUP BY 变动标志",
        {reagentId, IsoDate(start)});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        const int kind = KindIndex(rs.text(1));
        if (kind >= 0) sums.kinds[kind] = {rs.number(2), FenAsShown(rs.number(3))};
    }
    if (!rs.ok()) return std::nullopt;
    return sums;
}

// The reagent's base data (empty for a reagent gone from the catalogue); none when it could
// not be read.
std::optional<LedgerReagentInfo> ReagentInfo(Database& db, qint64 reagentId) {
    LedgerReagentInfo info;
    Recordset rs = db.query(
        "SELECT r.试剂名称, r.规格, r.单位, r.批准文号, r.停用, m.名称 FROM 试剂信息表 r "
        "LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID WHERE r.试剂ID = ?",
        {reagentId});
    if (!rs.ok()) return std::nullopt;
    info.name = rs.text(1);
    info.packageSize = rs.text(2);
    info.unit = rs.text(3);
    info.approval = rs.text(4);
    info.state = rs.text(5) == QLatin1String("0") ? QStringLiteral("已停用") : QStringLiteral("使用中");
    info.maker = rs.text(6);
    return info;
}

ReagentLedger Refusal(const QString& message) {
    ReagentLedger ledger;
    ledger.message = message;
    ledger.title = kTipTitle;
    return ledger;
}

// A ledger some of whose rows could not be read is refused with the reason: balances run
// over part of the rows would be wrong.
ReagentLedger ReadFailure(const Database& db) {
    ReagentLedger ledger = Refusal(ReadFailureMessage(db));
    ledger.flags = 16;
    return ledger;
}

}  // namespace

QDate LedgerPeriodStart(LedgerPeriod period, const QDate& today) {
    switch (period) {
        case LedgerPeriod::Year:
            return QDate(today.year(), 1, 1);
        case LedgerPeriod::Quarter:
            return QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        case LedgerPeriod::Month:
            return QDate(today.year(), today.month(), 1);
        case LedgerPeriod::SinceStart:
            break;
    }
    return {};
}

RowsRead<QString> LedgerGroups(Database& db) {
    return QueryRows<QString>(db, "SELECT 组别 FROM 试剂信息表 GROUP BY 组别", {},
                              [](const RowCursor& rs) { return rs.text(1); });
}

RowsRead<LedgerReagent> LedgerReagents(Database& db, const QString& group) {
    QString sql =
        "SELECT r.试剂名称, r.试剂ID, r.停用 FROM 试剂信息表 r "
        "WHERE EXISTS (SELECT 1 FROM 试剂变动 v WHERE v.试剂ID = r.试剂ID)";
    QVariantList params;
    if (!group.isNull()) {
        sql += " AND COALESCE(r.组别, '') = ?";
        params.append(group);
    }
    sql += " ORDER BY r.停用 DESC, r.试剂名称 DESC";
    return QueryRows<LedgerReagent>(db, sql, params, [](const RowCursor& rs) {
        QString text = rs.text(1);
        if (rs.text(3) != QLatin1String("1")) text += QStringLiteral("(已停用)");
        return LedgerReagent{rs.integer(2), text};
    });
}

QStringList LedgerHeadings() {
    return {"序号", "登记时间", "类型",     "操作单号", "试剂名称", "供应商",   "入库信息", "", "",        "出库信息",
            "",     "",         "报损信息", "",         "",         "库存信息", "",         "", "经办人员"};
}

QStringList LedgerSubHeadings() {
    QStringList row = EmptyRow();
    const QStringList sub = {"数量", "单价", "金额",   "数量", "单价", "金额",
                             "数量", "单价", "报金额", "数量", "均价", "金额"};
    for (int i = 0; i < sub.size(); ++i) row[6 + i] = sub[i];
    return row;
}

ReagentLedger LoadReagentLedger(Database& db, const LedgerRequest& request) {
    if (!RightGranted(request.rights, kLedgerPrintRight, RightTest::RefusedOnZero))
        return Refusal(RightsRefusalText(
            request.userName, QStringLiteral("〗目前没有打印试剂台账报表的权限，如果要使用本功能请与管理员联系！")));
    if (request.reagentId <= 0) return Refusal(QStringLiteral("请在下方树形框中选择试剂名称"));

    ReagentLedger ledger;
    ledger.ok = true;
    ledger.caption = QStringLiteral("〖") + request.reagentText + QStringLiteral("〗台账");
    const std::optional<LedgerReagentInfo> info = ReagentInfo(db, request.reagentId);
    if (!info) return ReadFailure(db);
    ledger.info = *info;
    ledger.rows.append(LedgerSubHeadings());

    const QDate start = LedgerPeriodStart(request.period, request.today);
    const bool forPeriod = start.isValid();
    double stockQuantity = 0;
    double stockFen = 0;
    if (forPeriod) {
        const std::optional<LedgerSums> carried = CarriedSums(db, request.reagentId, start);
        if (!carried) return ReadFailure(db);
        stockQuantity = carried->stockQuantity();
        stockFen = carried->stockFen();
        QStringList row = EmptyRow();
        row[1] = QStringLiteral("承历史数据〖") + DateText(start) + QStringLiteral("〗前");
        PutSums(row, *carried);
        PutStock(row, stockQuantity, stockFen);
        ledger.rows.append(row);
    }

    QString sql =
        "SELECT v.变动标志, v.单号, v.登记日期, v.数量, v.单价, s.名称, u.用户 FROM 试剂变动 v "
        "LEFT JOIN 供应商 s ON s.供应商ID = v.供应商ID "
        "LEFT JOIN 用户名称及权限 u ON u.ID = v.操作者ID WHERE v.试剂ID = ?";
    QVariantList params{request.reagentId};
    if (forPeriod) {
        sql += " AND v.登记日期 >= ?";
        params.append(IsoDate(start));
    }
    LedgerSums period;
    int serial = 0;
    DateTextCache dateText;
    const bool read = db.eachRow(sql + " ORDER BY v.登记日期, v.变动ID", params, [&](const RowCursor& rs) {
        QStringList row = EmptyRow();
        row[0] = QString::number(++serial);
        row[1] = dateText(rs.text(3));
        row[3] = rs.text(2);
        row[4] = ledger.info.name;
        row[5] = rs.text(6);
        row[18] = rs.text(7);
        const int kind = KindIndex(rs.text(1));
        if (kind >= 0) {
            const double quantity = rs.number(4);
            const double price = rs.number(5);
            const double fen = FenAsShown(quantity * price);
            row[2] = KindName(kind);
            row[6 + 3 * kind] = Figure(quantity);
            row[7 + 3 * kind] = Figure(price);
            row[8 + 3 * kind] = FenFigure(fen);
            period.kinds[kind].quantity += quantity;
            period.kinds[kind].fen += fen;
            const double sign = kind == 0 ? 1 : -1;
            stockQuantity += sign * quantity;
            stockFen += sign * fen;
        }
        PutStock(row, stockQuantity, stockFen);
        ledger.rows.append(row);
    });
    if (!read) return ReadFailure(db);

    QStringList totals = EmptyRow();
    totals[1] = forPeriod ? QStringLiteral("周 期 内 数 量 统 计 合 计:") : QStringLiteral("周 期 数 量 统 计 合 计:");
    PutSums(totals, period);
    PutStock(totals, stockQuantity, stockFen);
    ledger.rows.append(totals);
    ledger.stockQuantity = stockQuantity;
    ledger.stockAmount = stockFen / 100;
    return ledger;
}

LedgerOutcome CheckLedgerExport(const QString& rights, const QString& userName, int gridRows) {
    LedgerOutcome outcome;
    if (!RightGranted(rights, kLedgerExportRight, RightTest::RefusedOnZero)) {
        outcome.message =
            RightsRefusalText(userName, QStringLiteral("〗目前没有导出台账的权限，如果要使用本功能请与管理员联系！"));
        outcome.title = kTipTitle;
    } else if (gridRows < 4) {
        // Titles, sub-headings and at most the totals row: nothing of the reagent's own.
        outcome.message = QStringLiteral("表格中没有可导出的库存查询数据!");
        outcome.title = kTipTitleAscii;
    } else {
        outcome.ok = true;
    }
    return outcome;
}

LedgerOutcome CheckLedgerPrint(const QString& rights, const QString& userName, int gridRows) {
    LedgerOutcome outcome;
    outcome.title = kTipTitle;
    if (!RightGranted(rights, kLedgerPrintRight, RightTest::RefusedOnZero)) {
        outcome.message = RightsRefusalText(
            userName, QStringLiteral("〗目前没有打印试剂台账报表的权限，如果要使用本功能请与管理员联系！"));
    } else if (gridRows < 3) {
        outcome.message = QStringLiteral("目前还没有可打印的试剂台账信息！");
        outcome.flags = 48;
    } else {
        outcome.ok = true;
    }
    return outcome;
}

QString LedgerWorkbookTitle(const QString& reagentText) {
    return QStringLiteral("〖") + reagentText + QStringLiteral("〗试剂台账报表");
}
