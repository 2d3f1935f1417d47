#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "platform/query_rows.h"

class Database;

// The reagent catalogue, 试剂信息表: listing and searching, the group counts, one reagent,
// and the changes the reagent editor makes. Every change runs its checks in a fixed order
// and returns the first failing one with its message, box flags, title and the object name
// of the control at fault; nothing is written before all checks pass, and a change is
// written together with its usage-log row (category "试剂编辑") in one transaction.

// ---- Listing ----------------------------------------------------------------------------

enum class ReagentStateFilter {
    All,      // 显示所有试剂
    InUse,    // 仅显示在用试剂: 停用 "1"
    Stopped,  // 仅显示停用试剂: 停用 "0"
};

// What the search box asks for. The class comes from the first character of the typed text
// (spaces removed) after turning full-width forms to ASCII: Chinese (any character above
// 127) searches names, a digit barcodes, a letter (65 to 122) pinyin codes; an empty text
// lists every reagent that has a pinyin code. Any other first character keeps the condition
// of the previous search. The text itself is matched as typed, as a plain substring.
struct ReagentTextCondition {
    enum class Kind {
        None,     // no text condition (before the first search of the run)
        AnyCode,  // the empty search: 拼音代码 IS NOT NULL
        Name,     // 试剂名称 contains text
        Barcode,  // 条形码 contains text
        Pinyin,   // 拼音代码 contains text (ASCII letters compare without case)
    };
    Kind kind = Kind::None;
    QString text;

    bool operator==(const ReagentTextCondition&) const = default;
};

ReagentTextCondition ClassifyReagentSearch(const QString& typed, const ReagentTextCondition& previous);

// The three conditions of a listing. A reagent whose 组别 or 停用 is NULL is never listed.
struct ReagentSearch {
    ReagentStateFilter state = ReagentStateFilter::All;
    ReagentTextCondition text;
    bool allGroups = true;  // the tree's root, or no current item
    QString group;          // the group node's group when !allGroups
};

// One reagent as the editor lists and shows it.
struct ReagentRow {
    qint64 id = 0;
    QString name;
    QString pinyin;
    QString packageSize;  // 规格
    QString unit;
    QString group;
    qint64 manufacturerId = 0;
    QString manufacturerName;  // empty when the 厂商 row is missing
    QString approval;          // 批准文号
    QString barcode;           // the stored 13 digits, or empty
    QString state;             // 停用 as stored: "1" in use, "0" stopped
    double lower = 0;
    double upper = 0;
    qint64 tests = 0;
    bool printBarcode = false;  // 条码输出 "1"
    QString certificatePath;    // 注册证
    QString formPath;           // 登记表
    QDate certificateExpiry;    // invalid when none is stored

    bool stopped() const { return state == QLatin1String("0"); }
    // "使用中", "已停用", or empty for any other stored value.
    QString stateText() const;
};

// In use first ("1" sorts after "0", descending), then by pinyin code.
RowsRead<ReagentRow> ListReagents(Database& db, const ReagentSearch& search);

// The reagents of one group whose certificate expiry is today or earlier; a reagent with no
// expiry stored is not expired.
RowsRead<ReagentRow> ListExpiredCertificates(Database& db, const QString& group, const QDate& today);

// The reagent, or nothing when there is none; the failure when it cannot be read.
ValueRead<std::optional<ReagentRow>> ReadReagent(Database& db, qint64 id);

struct ReagentGroupCount {
    QString group;
    int count = 0;
};

struct ReagentGroupCounts {
    int total = 0;  // every reagent, grouped or not
    QList<ReagentGroupCount> groups;
    QString failure;  // a count could not be read: none is given
};

// The root count and one count per group (NULL groups left out), groups in text order.
ReagentGroupCounts CountReagentGroups(Database& db);

// ---- Changes ----------------------------------------------------------------------------

// The detail fields of the editor as the user left them.
struct ReagentInput {
    QString name;
    QString pinyin;
    QString packageSize;
    QString unit;               // the chosen unit item's text; empty when none is chosen
    QString group;              // the chosen group item's text; empty when none is chosen
    qint64 manufacturerId = 0;  // the chosen manufacturer's 厂商ID; 0 when none is chosen
    QString approval;
    QString barcodeBody;  // empty or 12 digits; the check digit is added when stored
    int state = 1;        // 1 使用中, 0 已停用; any other value (none chosen) is stored as in use
    QString lower;        // the limit and test boxes as typed
    QString upper;
    QString tests;
    bool printBarcode = false;
    QString certificatePath;
    QString formPath;
    QDate certificateExpiry;  // invalid: stored empty
};

struct ReagentOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
    QString field;           // object name of the control at fault
    bool dropList = false;   // the control at fault is a combo box whose list drops
    qint64 id = 0;           // the reagent written (the new key after an add)
    bool attempted = false;  // every check passed and the statement ran, whatever its result
};

// Object names of the detail fields, as the outcomes name them.
namespace ReagentField {
inline const QString kName = QStringLiteral("编辑框_试剂名称");
inline const QString kPackageSizeBox = QStringLiteral("编辑框_试题规格");
inline const QString kUnit = QStringLiteral("组合框_试剂单位");
inline const QString kGroup = QStringLiteral("组合框_试剂组别");
inline const QString kManufacturer = QStringLiteral("组合框_生产厂家");
inline const QString kTests = QStringLiteral("编辑框_可测人数");
inline const QString kBarcode = QStringLiteral("编辑框_条形码");
inline const QString kLower = QStringLiteral("编辑框_库存下限");
inline const QString kUpper = QStringLiteral("编辑框_库存上限");
inline const QString kCertificateExpiry = QStringLiteral("日期框1");
}  // namespace ReagentField

// The 13 digits a barcode body is stored as: empty for an empty body.
QString StoredBarcode(const QString& body);

// Saves the input over reagent `id`. `listedName` is the name the list showed before the
// change, which the messages carry; `adding` is the editor's add state, which refuses.
ReagentOutcome ModifyReagent(Database& db, qint64 id, const QString& listedName, const ReagentInput& input,
                             bool adding = false);

// Adds the input as a new reagent; the outcome's id is the new 试剂ID.
ReagentOutcome AddReagent(Database& db, const ReagentInput& input);

// Deletes a reagent that no movement, order line or module link names.
ReagentOutcome DeleteReagent(Database& db, qint64 id, const QString& name);

// ---- Limits of every listed reagent -----------------------------------------------------

enum class StockLimit { Upper, Lower, Both };

// Reads the input of "设置所有上限" (Upper: the whole number the text begins with, "12.7"
// giving 12) or "设置所有下限" (Lower: the whole trimmed text as a number), from 0 up to
// kLargestAmount. Returns the refusal to show, or empty text with *value set.
QString ReadBulkLimitInput(StockLimit which, const QString& input, double* value);

// Sets the limit (Both: both limits) of every reagent in `ids` to `value`, all or nothing;
// the outcome carries the final message of the operation.
ReagentOutcome SetStockLimits(Database& db, const QList<qint64>& ids, StockLimit which, double value);

// ---- Quick additions from the editor's combo boxes --------------------------------------

struct QuickAddResult {
    bool ok = false;
    bool existed = false;  // an item of that text (ASCII case ignored) was there already
    qint64 id = 0;         // the manufacturer's 厂商ID or the lookup item's 试剂基础设置ID
    QString text;          // the item's text as stored
};

// The existing manufacturer or lookup item whose text equals `text` (trimmed; ASCII letters
// compare without case), if any; the failure when it cannot be read.
ValueRead<std::optional<QuickAddResult>> FindManufacturer(Database& db, const QString& text);
ValueRead<std::optional<QuickAddResult>> FindLookupItem(Database& db, int category, const QString& text);

// Adds a manufacturer (名称, its pinyin code, 使用中) unless one of that name exists; adds
// nothing (not ok) when that cannot be read.
QuickAddResult QuickAddManufacturer(Database& db, const QString& text);
// Adds an item of lookup category 3 (groups) or 4 (units) unless one of that text exists;
// its 序号 is one more than the largest 试剂基础设置ID, so it sorts last. Adds nothing (not
// ok) when either cannot be read.
QuickAddResult QuickAddLookupItem(Database& db, int category, const QString& text);

// The editor's own fill: manufacturers in use by pinyin code, each with its 厂商ID.
RowsRead<KeyedText> ManufacturersInUse(Database& db);
// The refill after a quick addition or a change in the manufacturer editor: all, table order.
RowsRead<KeyedText> AllManufacturers(Database& db);
// The texts of lookup category 3 or 4 by 序号.
RowsRead<QString> LookupTexts(Database& db, int category);
