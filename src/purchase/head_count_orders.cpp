/*
 * Builds a head-count purchase proposal. Once the rights and the persons text pass, one query
 * gives each reagent linked to the module with its tests per unit, the link's tests per person,
 * stock, newest stock-in price and supplier. Each row becomes a line whose quantity comes from
 * HeadcountNeed and HeadcountQuantity. A reagent with no tests refuses the whole proposal and
 * drops the lines already built.
 */
#include "purchase/head_count_orders.h"

#include <cmath>

#include "app/globals.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "purchase/purchase_figures.h"

namespace {

// Stock and need this close count as equal, so residue in a summed stock neither buys nor skips a
// unit.
constexpr double kTolerance = 1e-7;

PurchaseProposal Refused(const QString& message) {
    PurchaseProposal p;
    p.outcome.message = message;
    p.outcome.flags = 48;
    p.outcome.title = kTipTitle;
    return p;
}

// The persons box: a whole number of 0 or more (empty reads 0); false when it is none.
bool ReadPersons(const QString& text, qint64* persons) {
    *persons = 0;
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // A minus sign, a fraction such as 1.5, or a count past kLargestAmount is refused; surrounding
    // spaces are not, since the text was trimmed.
    if (!ok || value < 0 || double(value) > kLargestAmount) return false;
    *persons = value;
    return true;
}

// A figure kept in single precision, as its six-digit text shows it.
double SingleFigure(double value) { return QString::number(float(value), 'g', 6).toDouble(); }

// Every linked reagent once, with the tests of this module's link, its own tests per unit,
// stock, and the price and supplier of its newest stock-in.
const QString kHeadcountLinesSql = "SELECT " + kReagentLineColumns +
                                   ", r.测试, "
                                   "(SELECT l.测试 FROM 关联 l WHERE l.模块ID = a.模块ID AND l.试剂ID = r.试剂ID "
                                   "ORDER BY l.ID LIMIT 1), "
                                   "(SELECT total(k.数量) FROM 库存表 k WHERE k.试剂ID = r.试剂ID), " +
                                   kNewestStockInPriceSql +
                                   ", g.供应商ID, g.名称 "
                                   "FROM (SELECT 试剂ID, 模块ID FROM 关联 WHERE 模块ID = ? GROUP BY 试剂ID) a "
                                   "JOIN 试剂信息表 r ON r.试剂ID = a.试剂ID LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID "
                                   "LEFT JOIN 供应商 g ON g.供应商ID = (SELECT p.供应商ID FROM 试剂变动 p "
                                   "WHERE p.试剂ID = r.试剂ID AND p.变动标志 = '1' "
                                   "ORDER BY p.登记日期 DESC, p.变动ID DESC LIMIT 1) "
                                   "ORDER BY a.试剂ID";

}  // namespace

double HeadcountNeed(qint64 persons, qint64 testsPerPerson, qint64 testsPerUnit, HeadcountRounding rounding) {
    // Division is in doubles, so counts that do not divide evenly leave a fraction: 1000 / 3 / 50
    // is about 6.67, which RoundUp makes 7.
    const double x = double(persons) / double(testsPerPerson) / double(testsPerUnit);
    if (rounding == HeadcountRounding::HalfAway) return RoundHalfAway(x, 0);
    // "取整进一" is the whole part plus one, a whole result included (20 needs 21).
    return WholePart(x) + 1;
}

double HeadcountQuantity(double need, double stock, bool deductStock) {
    // No deduction, or a stock within tolerance of zero, buys the whole need; a negative stock
    // passes on and raises the quantity, as stock -2 against need 10 buys 12.
    if (!deductStock || std::fabs(stock) <= kTolerance) return need;
    // Stock 12 against need 10 buys 0, stock 4 buys 6, and a stock equal to the need buys 0.
    if (stock - need > kTolerance) return 0;
    if (stock - need < -kTolerance) return need - stock;
    return 0;
}

PurchaseProposal GenerateHeadcountOrder(Database& db, const HeadcountRequest& request) {
    PurchaseProposal proposal;
    // A failed rights check returns its own outcome before the persons text is read or the
    // database queried.
    proposal.outcome = CheckGeneratorRight(request.rights, request.userName);
    if (!proposal.outcome.ok) return proposal;
    qint64 persons = 0;
    if (!ReadPersons(request.personsText, &persons))
        return Refused("体检人数〖" + request.personsText + "〗不是有效的整数，请重新输入！");
    // The module id binds the query's one parameter; a failed read returns a proposal carrying
    // only the failure text, with no refusal message.
    Recordset rs = db.query(kHeadcountLinesSql, {request.module.id});
    if (!rs.ok()) {
        PurchaseProposal unread;
        unread.failure = ReadFailureMessage(db);
        return unread;
    }
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        PurchaseLine line;
        line.number = int(proposal.lines.size()) + 1;
        ReadReagentLineColumns(rs, &line);
        // Columns 7 to 12 follow those ReadReagentLineColumns reads: tests per unit, the link's
        // tests per person, stock, price, supplier id and name.
        const qint64 perUnit = rs.integer(7), perPerson = rs.integer(8);
        // Both checks come before HeadcountNeed, which divides by these two counts.
        if (perUnit <= 0)
            return Refused("试剂〖" + line.reagentName +
                           "〗的可测次数为0，请先在试剂信息中设定可测次数后再生成体检人数订单！");
        if (perPerson <= 0)
            return Refused("试剂〖" + line.reagentName + "〗在模块〖" + request.module.name +
                           "〗中的测试/人为0，请在采购模块中修改后再生成订单！");
        line.stock = rs.number(9);
        line.price = double(float(rs.price(10)));
        line.supplierId = rs.integer(11);
        line.supplierName = rs.text(12);
        const double need = HeadcountNeed(persons, perPerson, perUnit, request.rounding);
        line.quantity = SingleFigure(HeadcountQuantity(need, line.stock, request.deductStock));
        line.amount = line.quantity * line.price;
        proposal.lines.append(line);
    }
    proposal.outcome.ok = true;
    proposal.total = PurchaseLinesTotal(proposal.lines);
    proposal.captionFigures =
        QString::number(proposal.lines.size()) + "种试剂，金额合计：￥" + MoneyText(proposal.total);
    // The persons text appears as typed, so a blank box yields 0 persons and no number in the
    // caption.
    proposal.caption = "  [ " + request.module.name + " ]" + request.personsText + "人需采购" + proposal.captionFigures;
    return proposal;
}
