/*
 * Implements the catalogue calls declared beside it: reading reagents, counting groups, saving and
 * deleting one reagent, setting limits in bulk and adding manufacturers or lookup items from the
 * editor's combo boxes. Every reagent read uses the same column list and join, mapped by position
 * through RowOf. A save first runs CheckInput, which either returns the first refusal or fills a
 * CheckedInput. RowValues then turns the input and the checked values into the parameters shared
 * by the UPDATE and the INSERT. Outcomes are built only by Refuse, Failed and Succeeded, so their
 * fields are set the same way on every path.
 */
#include "catalog/reagents.h"

#include <QStringList>
#include <QVariantList>
#include <cmath>

#include "app/globals.h"
#include "catalog/ean13.h"
#include "catalog/pinyin.h"
#include "data/date_text.h"
#include "data/like_pattern.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// Tolerance for comparisons of doubles in the checks: a box read as -0.00000001 is not refused as
// negative, since it is not below -1e-7.
constexpr double kEpsilon = 1e-7;
const QString kLogCategory = QStringLiteral("试剂编辑");

// ---- Search text ----

// The code of a character after turning the full-width forms to ASCII.
int HalfWidthCode(QChar c) {
    // Maps the full-width block U+FF01..U+FF5E onto ASCII 0x21..0x7E, so full-width 'Ａ' (U+FF21)
    // gives 0x41, and the ideographic space gives 0x20; every other character keeps its own code.
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) return u - 0xFF01 + 0x21;
    if (u == 0x3000) return 0x20;
    return u;
}

// ---- Reading rows ----

const QString kRowColumns = QStringLiteral(
    "r.试剂ID, r.试剂名称, r.拼音代码, r.规格, r.单位, r.组别, r.厂商ID, r.批准文号, r.条形码, r.停用, r.下限, "
    "r.上限, r.测试, r.条码输出, r.注册证, r.登记表, r.证书效期, m.名称 AS 厂商名称");
// 厂商ID is kept as text in the catalogue; compared with the integer key it reads as a number.
const QString kRowSource = QStringLiteral(" FROM 试剂信息表 r LEFT JOIN 厂商 m ON m.厂商ID = r.厂商ID");

// Columns by their place in kRowColumns: a listing reads thousands of rows.
ReagentRow RowOf(const RowCursor& rs) {
    // Positions are 1-based and follow kRowColumns exactly: a column added or moved there must be
    // renumbered here as well.
    ReagentRow row;
    row.id = rs.integer(1);
    row.name = rs.text(2);
    row.pinyin = rs.text(3);
    row.packageSize = rs.text(4);
    row.unit = rs.text(5);
    row.group = rs.text(6);
    row.manufacturerId = rs.integer(7);
    row.approval = rs.text(8);
    row.barcode = rs.text(9);
    row.state = rs.text(10);
    row.lower = rs.number(11);
    row.upper = rs.number(12);
    row.tests = rs.integer(13);
    // Only the exact text "1" turns printing on; empty, NULL or any other stored text reads as
    // off.
    row.printBarcode = rs.text(14) == QLatin1String("1");
    row.certificatePath = rs.text(15);
    row.formPath = rs.text(16);
    row.certificateExpiry = StoredDate(rs.value(17));
    row.manufacturerName = rs.text(18);
    return row;
}

RowsRead<ReagentRow> RowsOf(Database& db, const QString& sql, const QVariantList& params) {
    return QueryRows<ReagentRow>(db, sql, params, RowOf);
}

// ---- Checks ----

ReagentOutcome Refuse(const QString& message, int flags, const QString& title, const QString& field = {},
                      bool dropList = false) {
    // A refusal is never attempted and carries no id; Failed marks attempted itself once a
    // statement has run.
    return {false, message, flags, title, field, dropList, 0, false};
}

// A save that the database refused: the message carries its reason.
ReagentOutcome Failed(const Database& db, const QString& message, const QString& title) {
    // Appends the database's own reason to the message, so the user sees why the write failed, and
    // sets attempted to tell it apart from a refused check.
    ReagentOutcome outcome = Refuse(WithDatabaseReason(message, db), 64, title);
    outcome.attempted = true;
    return outcome;
}

ReagentOutcome Succeeded(const QString& message, const QString& title, qint64 id) {
    // Success always uses flags 64 and is marked attempted; the id is the reagent written, or 0
    // for a bulk change.
    return {true, message, 64, title, {}, false, id, true};
}

bool AllDigits(const QString& text) {
    // Only ASCII 0 to 9 pass; an empty text returns true, so callers check its length first.
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString BookableRangeText() { return IsoDate(kEarliestDate) + "至" + IsoDate(kLatestDate); }

// A number box of the editor as the user left it. An empty box reads 0 for the checks.
struct NumberBox {
    QString text;
    double value = 0;
    bool number = true;  // the whole text is a finite number, or the box is empty

    bool empty() const { return text.trimmed().isEmpty(); }
};

NumberBox ReadNumberBox(const QString& text) {
    // An empty box never reaches ParseNumber: number stays true and value stays 0, so it passes
    // every numeric check until the empty checks near the end of CheckInput.
    NumberBox box{text};
    if (!box.empty()) box.number = ParseNumber(text, &box.value);
    // -0.0 compares equal to 0, and the assignment replaces it with +0, so "-0" is written as 0.
    if (box.value == 0) box.value = 0;  // "-0" is stored as 0
    return box;
}

// The refusals of a box that do not depend on the check it serves: text that is no number
// (never read in part) and a number beyond what the program keeps. `what` names the box.
std::optional<ReagentOutcome> RefuseNoNumber(const NumberBox& box, const QString& what, const QString& field) {
    // Empty boxes pass here, because ReadNumberBox leaves number true for them.
    if (box.number) return std::nullopt;
    return Refuse(what + "〖" + box.text + "〗不是有效的数字,请重新输入!", 64, kTipTitleAscii, field);
}

std::optional<ReagentOutcome> RefuseTooLarge(const NumberBox& box, const QString& what, const QString& field) {
    // Uses the absolute value, so a very large negative number is refused as too large as well.
    if (std::fabs(box.value) <= kLargestAmount) return std::nullopt;
    return Refuse(what + "不能大于" + NumberText(kLargestAmount) + ",请重新输入!", 64, kTipTitleAscii, field);
}

// The values a save writes, once every check has passed.
struct CheckedInput {
    double lower = 0, upper = 0;
    qint64 tests = 0;
    QString barcode;
};

// The checks of a save in their order. `action` names the operation in the messages of the
// empty fields, `failure` is the operation's failure message for a box that holds no number.
std::optional<ReagentOutcome> CheckInput(Database& db, qint64 id, const ReagentInput& in, const QString& action,
                                         const QString& failure, CheckedInput& out) {
    using namespace ReagentField;
    const QString title = kTipTitleAscii;
    const auto empty = [&](const QString& what) { return "请输入" + what + "才能进行〖" + action + "〗操作!"; };
    // Name, size and unit come first, in the order the messages must appear; the unit, group and
    // manufacturer refusals set dropList so the editor can open that combo box's list.
    if (in.name.trimmed().isEmpty()) return Refuse(empty(QStringLiteral("试剂名称")), 64, title, kName);
    if (in.packageSize.trimmed().isEmpty())
        return Refuse(empty(QStringLiteral("试剂规格")), 64, title, kPackageSizeBox);
    if (in.unit.isEmpty()) return Refuse(empty(QStringLiteral("试剂单位")), 64, title, kUnit, true);
    // Each number box is checked as typed: first whether it holds a number at all, then
    // its sign, its size and the checks between boxes.
    const NumberBox tests = ReadNumberBox(in.tests);
    const QString testsName = QStringLiteral("可测次数");
    if (auto refusal = RefuseNoNumber(tests, testsName, kTests)) return refusal;
    if (tests.value < -kEpsilon) return Refuse(QStringLiteral("可测次数不能为负数!"), 64, title, kTests);
    if (auto refusal = RefuseTooLarge(tests, testsName, kTests)) return refusal;
    if (tests.value != std::floor(tests.value))
        return Refuse(QStringLiteral("可测次数必须是整数,请重新输入!"), 64, title, kTests);
    if (in.group.isEmpty()) return Refuse(empty(QStringLiteral("试剂组别")), 64, title, kGroup, true);
    // A manufacturer id of 0 or below means no manufacturer is chosen.
    if (in.manufacturerId <= 0) return Refuse(empty(QStringLiteral("试剂生产厂家")), 64, title, kManufacturer, true);
    const NumberBox lower = ReadNumberBox(in.lower), upper = ReadNumberBox(in.upper);
    const QString lowerName = QStringLiteral("库存下限"), upperName = QStringLiteral("库存上限");
    if (auto refusal = RefuseNoNumber(lower, lowerName, kLower)) return refusal;
    if (auto refusal = RefuseNoNumber(upper, upperName, kUpper)) return refusal;
    // One message covers both limits; the focus goes to the upper box when it is negative, so
    // lower -1 with upper -2 points at the upper box.
    if (upper.value < -kEpsilon || lower.value < -kEpsilon)
        return Refuse(QStringLiteral("试剂上下限值不能小于0,请重新输入!"), 64, title,
                      upper.value < -kEpsilon ? kUpper : kLower);
    if (auto refusal = RefuseTooLarge(lower, lowerName, kLower)) return refusal;
    if (auto refusal = RefuseTooLarge(upper, upperName, kUpper)) return refusal;
    // An upper limit of 0 means that the reagent has none.
    if (std::abs(upper.value) > kEpsilon && upper.value - lower.value < -kEpsilon)
        return Refuse(QStringLiteral("试剂上限值不能小于下限值,请重新输入!"), 64, title, kUpper);
    const QString body = in.barcodeBody.trimmed();
    // A body is optional, but when given it must be exactly 12 ASCII digits: "12345" or twelve
    // full-width digits are refused.
    if (!body.isEmpty() && (body.size() != 12 || !AllDigits(body)))
        return Refuse("条码〖" + body + "〗必须是12位数字,请重新输入!", 64, title, kBarcode);
    // The duplicate check compares the stored 13-digit form, check digit included, because that is
    // what the column holds.
    const QString barcode = StoredBarcode(body);
    if (!barcode.isEmpty()) {
        // Excluding `id` lets a reagent keep its own barcode on modify; AddReagent passes 0.
        const ValueRead<QVariant> taken =
            QueryValue(db, "SELECT count(*) FROM 试剂信息表 WHERE 条形码 = ? AND 试剂ID <> ?", {barcode, id}, 0);
        // A count that cannot be read stops the save with the read failure rather than letting a
        // possible duplicate through.
        if (!taken.ok()) return Refuse(taken.failure, 16, kTipTitle, kBarcode);
        if (taken.value.toDouble() > kEpsilon)
            return Refuse("条码〖" + body + "〗已被使用,请重新输入!", 64, title, kBarcode);
    }

    // An invalid date means no expiry and skips the range check.
    if (in.certificateExpiry.isValid() && !IsBookableDate(in.certificateExpiry))
        return Refuse("证书效期必须在" + BookableRangeText() + "之间,请重新输入!", 64, title, kCertificateExpiry);

    // An empty box passed the checks as 0 but is no number to write: it fails as the
    // statement would.
    if (tests.empty()) return Refuse(failure, 64, kTipTitle, kTests);
    if (lower.empty()) return Refuse(failure, 64, kTipTitle, kLower);
    if (upper.empty()) return Refuse(failure, 64, kTipTitle, kUpper);
    // `out` is written only here, when every check has passed; on any refusal it keeps what the
    // caller gave it.
    out = {lower.value, upper.value, static_cast<qint64>(tests.value), barcode};
    return std::nullopt;
}

// The written columns, in the order of the statements below, without the key.
QVariantList RowValues(const ReagentInput& in, const CheckedInput& checked) {
    // The order must match both the SET list of ModifyReagent and the column list of AddReagent.
    // The manufacturer id is written as text, any state other than 0 is written as "1", and an
    // invalid expiry as an empty string.
    return {in.name.trimmed(),
            in.pinyin,
            in.packageSize.trimmed(),
            in.unit,
            in.group,
            QString::number(in.manufacturerId),
            in.approval,
            checked.barcode,
            in.state == 0 ? QStringLiteral("0") : QStringLiteral("1"),
            checked.lower,
            checked.upper,
            checked.tests,
            in.printBarcode ? QStringLiteral("1") : QStringLiteral("0"),
            in.certificatePath,
            in.formPath,
            in.certificateExpiry.isValid() ? IsoDate(in.certificateExpiry) : QString()};
}

// ---- Quick additions ----

// The existing item a query found, if any; the failure when it cannot be read.
ValueRead<std::optional<QuickAddResult>> Found(Database& db, const QString& sql, const QVariantList& params) {
    // A failed read returns no item together with the failure; an empty result returns no item and
    // no failure; otherwise the first row is reported as existing, with its key and stored text.
    Recordset rs = db.query(sql, params);
    if (!rs.ok()) return {std::nullopt, ReadFailureMessage(db)};
    if (rs.atEnd()) return {};
    return {QuickAddResult{true, true, rs.integer(1), rs.text(2)}, {}};
}

// The lookup table's FID column is compared as text, so the category is bound as its decimal
// string.
QString LookupCategoryText(int category) { return QString::number(category); }

}  // namespace

// ---- Listing ----

QString ReagentRow::stateText() const {
    if (state == QLatin1String("1")) return QStringLiteral("使用中");
    if (state == QLatin1String("0")) return QStringLiteral("已停用");
    return {};
}

ReagentTextCondition ClassifyReagentSearch(const QString& typed, const ReagentTextCondition& previous) {
    // Only ASCII spaces are removed; a leading full-width space maps to 0x20, matches none of the
    // ranges below and falls through to `previous`.
    QString text = typed;
    text.remove(QLatin1Char(' '));
    if (text.isEmpty()) return {ReagentTextCondition::Kind::AnyCode, {}};
    const int code = HalfWidthCode(text.at(0));
    // Full-width letters and digits map below 128, so "ａｂ" chooses Pinyin rather than Name, while
    // the text searched stays "ａｂ" as typed.
    if (code > 127) return {ReagentTextCondition::Kind::Name, text};
    if (code >= 48 && code <= 57) return {ReagentTextCondition::Kind::Barcode, text};
    // The range 65 to 122 also takes the six characters between 'Z' and 'a', so a leading '_'
    // chooses Pinyin as well.
    if (code >= 65 && code <= 122) return {ReagentTextCondition::Kind::Pinyin, text};
    // `previous` is returned unchanged, text included, so a text starting with '#' or '-' repeats
    // the previous condition rather than searching for what was typed.
    return previous;
}

RowsRead<ReagentRow> ListReagents(Database& db, const ReagentSearch& search) {
    // The state condition always follows WHERE, which lets every later condition begin with AND;
    // "All" still uses IS NOT NULL and so leaves out rows whose 停用 is NULL.
    QString sql = "SELECT " + kRowColumns + kRowSource + " WHERE ";
    QVariantList params;
    switch (search.state) {
        case ReagentStateFilter::Stopped:
            sql += QStringLiteral("r.停用 = '0'");
            break;
        case ReagentStateFilter::InUse:
            sql += QStringLiteral("r.停用 = '1'");
            break;
        case ReagentStateFilter::All:
            sql += QStringLiteral("r.停用 IS NOT NULL");
            break;
    }
    using Kind = ReagentTextCondition::Kind;
    switch (search.text.kind) {
        case Kind::None:
            break;
        case Kind::AnyCode:
            sql += QStringLiteral(" AND r.拼音代码 IS NOT NULL");
            break;
        case Kind::Name:
            // Each text kind binds exactly one parameter built by LikeContains, with kLikeEscape
            // appended right after the placeholder.
            sql += QStringLiteral(" AND r.试剂名称 LIKE ?") + kLikeEscape;
            params.append(LikeContains(search.text.text));
            break;
        case Kind::Barcode:
            sql += QStringLiteral(" AND r.条形码 LIKE ?") + kLikeEscape;
            params.append(LikeContains(search.text.text));
            break;
        case Kind::Pinyin:
            sql += QStringLiteral(" AND r.拼音代码 LIKE ?") + kLikeEscape;
            params.append(LikeContains(search.text.text));
            break;
    }
    if (search.allGroups) {
        // The all-groups case still requires a group, so ungrouped reagents are never listed.
        sql += QStringLiteral(" AND r.组别 IS NOT NULL");
    } else {
        sql += QStringLiteral(" AND r.组别 = ?");
        params.append(search.group);
    }
    // 停用 descending puts "1" (in use) before "0"; the key breaks ties, which keeps the order
    // stable between listings.
    sql += QStringLiteral(" ORDER BY r.停用 DESC, r.拼音代码 ASC, r.试剂ID ASC");
    return RowsOf(db, sql, params);
}

RowsRead<ReagentRow> ListExpiredCertificates(Database& db, const QString& group, const QDate& today) {
    // Dates are compared as ISO text, the same form RowValues writes, so the text order is the
    // date order; the empty-string test is needed because '' sorts before any date.
    return RowsOf(db,
                  "SELECT " + kRowColumns + kRowSource +
                      " WHERE r.证书效期 IS NOT NULL AND r.证书效期 <> '' AND r.证书效期 <= ? AND r.组别 = ?"
                      " ORDER BY r.停用 DESC, r.拼音代码 ASC, r.试剂ID ASC",
                  {IsoDate(today), group});
}

ValueRead<std::optional<ReagentRow>> ReadReagent(Database& db, qint64 id) {
    // Only the first row is used; no row gives an empty result with no failure.
    const RowsRead<ReagentRow> rows = RowsOf(db, "SELECT " + kRowColumns + kRowSource + " WHERE r.试剂ID = ?", {id});
    if (!rows.ok()) return {std::nullopt, rows.failure};
    if (rows.isEmpty()) return {};
    return {rows.first(), {}};
}

ReagentGroupCounts CountReagentGroups(Database& db) {
    ReagentGroupCounts counts;
    // The total counts every row, NULL groups included, so it can be larger than the sum of the
    // group counts.
    const ValueRead<QVariant> total = QueryValue(db, "SELECT count(*) FROM 试剂信息表", {}, 0);
    if (!total.ok()) return {0, {}, total.failure};
    counts.total = total.value.toInt();
    const RowsRead<ReagentGroupCount> groups = QueryRows<ReagentGroupCount>(
        db, "SELECT 组别, count(*) FROM 试剂信息表 WHERE 组别 IS NOT NULL GROUP BY 组别 ORDER BY 组别", {},
        [](const RowCursor& rs) {
            return ReagentGroupCount{rs.text(1), int(rs.integer(2))};
        });
    // Either failure drops both counts, so the tree never shows a total without its groups.
    if (!groups.ok()) return {0, {}, groups.failure};
    counts.groups = groups.rows;
    return counts;
}

// ---- Changes ----

QString StoredBarcode(const QString& body) {
    // Appends the EAN-13 check digit to the trimmed body; for example, 12 digits become the 13
    // stored digits. Only bodies already checked by CheckInput reach it from a save.
    const QString trimmed = body.trimmed();
    if (trimmed.isEmpty()) return {};
    return trimmed + QString::number(ComputeEan13CheckDigit(trimmed));
}

ReagentOutcome ModifyReagent(Database& db, qint64 id, const QString& listedName, const ReagentInput& input,
                             bool adding) {
    // The add state is refused before anything else, even without a selected row.
    if (adding)
        return Refuse(QStringLiteral("你处于新增编辑状态，不能进行修改试剂信息操作，单击表项可以取消新增！"), 48,
                      kTipTitle);
    if (id <= 0) return Refuse(QStringLiteral("请选择你要修改的试剂信息记录！"), 48, kTipTitle);
    // The messages name the reagent as listed before the change, not the name typed into the box.
    const QString failure = "试剂名称为[" + listedName + "]信息修改失败！";
    CheckedInput checked;
    if (auto refused = CheckInput(db, id, input, QStringLiteral("修改记录"), failure, checked)) return *refused;

    QVariantList params = RowValues(input, checked);
    params.append(id);
    Transaction tx(db);
    // Each step runs only if every earlier one succeeded, so commit is reached only after the
    // update, the one-row check and the log row have all passed; a row deleted meanwhile fails
    // changedOneRow.
    const bool stored =
        tx.ok() &&
        db.execute(
            "UPDATE 试剂信息表 SET 试剂名称 = ?, 拼音代码 = ?, 规格 = ?, 单位 = ?, 组别 = ?, 厂商ID = ?, "
            "批准文号 = ?, 条形码 = ?, 停用 = ?, 下限 = ?, 上限 = ?, 测试 = ?, 条码输出 = ?, 注册证 = ?, "
            "登记表 = ?, 证书效期 = ? WHERE 试剂ID = ?",
            params) &&
        db.changedOneRow() && WriteUsageLog(db, kLogCategory, "修改[" + input.name.trimmed() + "]试剂信息") &&
        tx.commit();
    if (!stored) return Failed(db, failure, kTipTitle);
    return Succeeded("试剂名称为[" + listedName + "]信息修改成功！", kTipTitle, id);
}

ReagentOutcome AddReagent(Database& db, const ReagentInput& input) {
    const QString name = input.name.trimmed();
    const QString failure = "试剂名称为[" + name + "]信息添加失败！";
    CheckedInput checked;
    if (auto refused = CheckInput(db, 0, input, QStringLiteral("保存新增"), failure, checked)) return *refused;

    Transaction tx(db);
    bool stored =
        tx.ok() && db.execute(
                       "INSERT INTO 试剂信息表 (试剂名称, 拼音代码, 规格, 单位, 组别, 厂商ID, 批准文号, 条形码, "
                       "停用, 下限, 上限, 测试, 条码输出, 注册证, 登记表, 证书效期) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       RowValues(input, checked));
    // The new key is read straight after the insert, before the log row is written on the same
    // connection.
    const qint64 id = stored ? db.lastInsertId() : 0;
    // A key of 0 or below counts as a failed insert even when execute succeeded.
    stored = stored && id > 0 && WriteUsageLog(db, kLogCategory, "新增[" + name + "]试剂信息") && tx.commit();
    if (!stored) return Failed(db, failure, kTipTitle);
    return Succeeded("试剂名称为[" + name + "]信息添加成功！", kTipTitle, id);
}

ReagentOutcome DeleteReagent(Database& db, qint64 id, const QString& name) {
    if (id <= 0) return Refuse(QStringLiteral("请选择你要删除的试剂信息！"), 48, kTipTitle);
    // The deletion's messages use this title, except for the in-use refusal, which uses kTipTitle.
    const QString title = QStringLiteral("朔禾友情提示");
    const QString failed = "〖" + name + "〗删除失败！";
    // Counted inside the unit, so that no other window can book the reagent before it goes.
    Transaction tx(db);
    if (!tx.ok()) return Failed(db, failed, title);
    // Movements, order lines and module links name the reagent by its key; none may be
    // orphaned, and a count that cannot be read stops the deletion.
    for (const char* table : {"试剂变动", "订单明细", "关联"}) {
        const ValueRead<QVariant> uses =
            QueryValue(db, "SELECT count(*) FROM " + QString::fromUtf8(table) + " WHERE 试剂ID = ?", {id}, 0);
        // A failed count is reported as a failed deletion and ends the transaction without a
        // delete.
        if (!uses.ok()) return Failed(db, failed, title);
        // Any use in any of the three tables refuses with flags 48; this refusal is not marked
        // attempted.
        if (uses.value.toInt() > 0)
            return Refuse("〖" + name + "〗的试剂信息已被使用,不能对期进行删除操作！", 48, kTipTitle);
    }
    // changedOneRow fails when the row vanished after the counts, so no log row is committed for a
    // deletion that did not happen.
    const bool deleted = db.execute("DELETE FROM 试剂信息表 WHERE 试剂ID = ?", {id}) && db.changedOneRow() &&
                         WriteUsageLog(db, kLogCategory, "删除[" + name + "]试剂信息") && tx.commit();
    if (!deleted) return Failed(db, failed, title);
    return Succeeded("〖" + name + "〗删除成功！", title, id);
}

// ---- Limits ----

QString ReadBulkLimitInput(StockLimit which, const QString& input, double* value) {
    const bool upper = which == StockLimit::Upper;
    const QString notValid = upper ? QStringLiteral("试剂上限值必须是不小于0的整数,请重新输入!")
                                   : QStringLiteral("试剂下限值必须是不小于0的数值,请重新输入!");
    const QString tooLarge = (upper ? QStringLiteral("试剂上限值") : QStringLiteral("试剂下限值")) + "不能大于" +
                             NumberText(kLargestAmount) + ",请重新输入!";
    double v = 0;
    if (upper) {
        // The whole number the text begins with: "12.7" sets 12.
        const std::optional<qint64> whole = LeadingWholeNumber(input);
        if (!whole || *whole < 0) return notValid;
        v = double(*whole);
    } else {
        switch (ParseAmount(input, &v)) {
            case AmountText::NotANumber:
                return notValid;
            case AmountText::TooLarge:
                // Too large alone cannot tell "-1e20" from "1e20": the text is parsed again so the
                // first is refused as not valid and the second as too large.
                ParseNumber(input, &v);
                return v < 0 ? notValid : tooLarge;
            case AmountText::Ok:
                break;
        }
        if (v < 0) return notValid;
    }
    // Also guards the upper path, where the whole number is not range-checked before this point.
    if (v > kLargestAmount) return tooLarge;
    // Replaces -0 with +0, so a lower limit of "-0" is stored as 0.
    if (value) *value = v == 0 ? 0 : v;  // no "-0"
    return {};
}

ReagentOutcome SetStockLimits(Database& db, const QList<qint64>& ids, StockLimit which, double value) {
    QString sql, done, failed, logItem;
    switch (which) {
        case StockLimit::Upper:
            sql = QStringLiteral("UPDATE 试剂信息表 SET 上限 = ? WHERE 试剂ID = ?");
            done = QStringLiteral("试剂上限值设置成功!");
            failed = QStringLiteral("试剂上限值设置失败,没有修改任何试剂!");
            logItem = QStringLiteral("一键设置试剂上限");
            break;
        case StockLimit::Lower:
            sql = QStringLiteral("UPDATE 试剂信息表 SET 下限 = ? WHERE 试剂ID = ?");
            done = QStringLiteral("试剂下限值设置成功!");
            failed = QStringLiteral("试剂下限值设置失败,没有修改任何试剂!");
            logItem = QStringLiteral("一键设置试剂下限");
            break;
        case StockLimit::Both:
            sql = QStringLiteral("UPDATE 试剂信息表 SET 下限 = ?, 上限 = ? WHERE 试剂ID = ?");
            done = QStringLiteral("你已成功取消试剂上下限报警设置!");
            failed = QStringLiteral("取消试剂上下限报警设置失败,没有修改任何试剂!");
            logItem = QStringLiteral("一键取消试剂上下限");
            break;
    }
    Transaction tx(db);
    bool stored = tx.ok();
    // The loop stops at the first failing statement; an empty list writes only the log row and
    // still reports success.
    for (qint64 id : ids) {
        if (!stored) break;
        const QVariantList params =
            which == StockLimit::Both ? QVariantList{value, value, id} : QVariantList{value, id};
        stored = db.execute(sql, params);  // a reagent deleted meanwhile is simply not there
    }
    stored = stored && WriteUsageLog(db, kLogCategory, logItem) && tx.commit();
    if (!stored) return Failed(db, failed, kTipTitleAscii);
    return Succeeded(done, kTipTitleAscii, 0);
}

// ---- Quick additions ----

ValueRead<std::optional<QuickAddResult>> FindManufacturer(Database& db, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return {};
    // An empty name returns no item without querying; among names equal without ASCII case the
    // lowest 厂商ID wins.
    return Found(db, "SELECT 厂商ID, 名称 FROM 厂商 WHERE 名称 = ? COLLATE NOCASE ORDER BY 厂商ID LIMIT 1", {name});
}

ValueRead<std::optional<QuickAddResult>> FindLookupItem(Database& db, int category, const QString& text) {
    const QString item = text.trimmed();
    if (item.isEmpty()) return {};
    // Among equal texts, the first in list order (序号, then key) is returned.
    return Found(db,
                 "SELECT 试剂基础设置ID, 内容 FROM 试剂基础设置 WHERE FID = ? AND 内容 = ? COLLATE NOCASE "
                 "ORDER BY 序号, 试剂基础设置ID LIMIT 1",
                 {LookupCategoryText(category), item});
}

QuickAddResult QuickAddManufacturer(Database& db, const QString& text) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return {};
    // A look-up that fails adds nothing: the name may be there already.
    const ValueRead<std::optional<QuickAddResult>> existing = FindManufacturer(db, name);
    // A failed look-up returns the default result, with ok false, rather than risking a second row
    // of the same name.
    if (!existing.ok()) return {};
    if (existing.value) return *existing.value;
    Transaction tx(db);
    bool stored = tx.ok() && db.execute("INSERT INTO 厂商 (名称, 拼音代码, 停用) VALUES (?, ?, ?)",
                                        {name, PinyinSearchCode(name), QStringLiteral("使用中")});
    const qint64 id = stored ? db.lastInsertId() : 0;
    stored = stored && id > 0 && WriteUsageLog(db, kLogCategory, "添加生产厂家[" + name + "]") && tx.commit();
    if (!stored) return {};
    return {true, false, id, name};
}

QuickAddResult QuickAddLookupItem(Database& db, int category, const QString& text) {
    const QString item = text.trimmed();
    // Any category other than 3 or 4 is refused without a query.
    if (item.isEmpty() || (category != 3 && category != 4)) return {};
    const ValueRead<std::optional<QuickAddResult>> existing = FindLookupItem(db, category, item);
    if (!existing.ok()) return {};
    if (existing.value) return *existing.value;
    const QString what = category == 3 ? QStringLiteral("试剂组别") : QStringLiteral("试剂单位");
    Transaction tx(db);
    // On an empty table max() is NULL, which converts to 0, so the first item gets 序号 1.
    const ValueRead<QVariant> largest = QueryValue(db, "SELECT max(试剂基础设置ID) FROM 试剂基础设置", {}, 0);
    const qint64 sequence = largest.value.toLongLong() + 1;
    // A failed read of the largest key stops the insert, since no sequence can be derived from it.
    bool stored = tx.ok() && largest.ok() &&
                  db.execute("INSERT INTO 试剂基础设置 (FID, 内容, 序号) VALUES (?, ?, ?)",
                             {LookupCategoryText(category), item, sequence});
    const qint64 id = stored ? db.lastInsertId() : 0;
    stored = stored && id > 0 && WriteUsageLog(db, kLogCategory, "添加" + what + "[" + item + "]") && tx.commit();
    if (!stored) return {};
    return {true, false, id, item};
}

RowsRead<KeyedText> ManufacturersInUse(Database& db) {
    // Stopped manufacturers are left out; the order follows the pinyin code and then the key.
    return QueryKeyedTexts(db, "SELECT 厂商ID, 名称 FROM 厂商 WHERE 停用 = '使用中' ORDER BY 拼音代码 ASC, 厂商ID ASC");
}

RowsRead<KeyedText> AllManufacturers(Database& db) {
    // Stopped manufacturers are included, so a manufacturer chosen in the editor stays selectable
    // after a refill.
    return QueryKeyedTexts(db, "SELECT 厂商ID, 名称 FROM 厂商 ORDER BY 厂商ID");
}

RowsRead<QString> LookupTexts(Database& db, int category) {
    // Items with equal 序号 fall back to key order.
    return QueryRows<QString>(db, "SELECT 内容 FROM 试剂基础设置 WHERE FID = ? ORDER BY 序号 ASC, 试剂基础设置ID ASC",
                              {LookupCategoryText(category)}, [](const RowCursor& rs) { return rs.text(1); });
}
