#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

#include "platform/query_rows.h"

class Database;

// Suppliers (table 供应商) and manufacturers (table 厂商): one set of routines serves
// both, the mode choosing the table, its columns and the wording of the messages.
enum class MerchantMode { Supplier, Manufacturer };

// The four certificates of a merchant, in the order of the editor's picture boxes.
enum MerchantCertificate {
    kOrgCodeCertificate = 0,      // 组织机构代码
    kBusinessPermitCertificate,   // 法人营业执照
    kTaxOrProductionCertificate,  // 税务登记证 (supplier) / 生产许可证 (manufacturer)
    kTradePermitCertificate,      // 医疗器械经营许可证
    kCertificateCount
};

inline const QString kMerchantInUse = QStringLiteral("使用中");
inline const QString kMerchantStopped = QStringLiteral("已停用");

// "供应商信息资料设置" or "厂商信息资料设置": the editor's title in the mode.
QString MerchantModeTitle(MerchantMode mode);
// "所有供应商" or "所有厂商": the root of the editor's tree.
QString MerchantRootText(MerchantMode mode);
// "供应商编辑" or "厂商编辑": the usage-log category of every change.
QString MerchantLogCategory(MerchantMode mode);

// One merchant as the editor's tree lists it.
struct MerchantTreeEntry {
    qint64 id = 0;
    QString name;
    QString state;  // 停用 as stored
    QString text;   // the name, followed by "(已停用)" for a stopped merchant
};

// Every merchant of the mode: those in use first (by 停用 ascending), then by key.
RowsRead<MerchantTreeEntry> ListMerchants(Database& db, MerchantMode mode);

// The fields of one merchant as the editor shows and saves them.
struct MerchantRecord {
    QString name;
    QString pinyin;  // 拼音代码, stored as given (the editor fills it from the name as it is typed)
    QString address, phone, fax, contact, postcode, email, homepage, fullName;
    QString state;  // 停用: "使用中" or "已停用"; empty (nothing chosen) is stored as "使用中"
    std::array<QString, kCertificateCount> picturePaths;  // full paths of the image files; empty when none
    std::array<QDate, kCertificateCount> expiryDates;     // invalid when none (stored as empty text); a
                                                          // save refuses one outside the bookable range
};

// The name of certificate `index`'s expiry date (its column, "组织效期"), as messages give it.
QString MerchantExpiryName(MerchantMode mode, int index);

// The merchant, or nothing when there is none; the failure when it cannot be read.
ValueRead<std::optional<MerchantRecord>> ReadMerchant(Database& db, MerchantMode mode, qint64 id);

struct MerchantOutcome {
    bool ok = false;
    QString message;  // shown to the user, success or refusal; empty when nothing is to be shown
    int flags = 64;   // message-box flags
    QString title;    // message-box title
    QString field;    // object name of the control at fault, when there is one
    qint64 id = 0;    // the merchant's key (the new one after an add)
};

// Refuses an action on the tree's root (id 0) or no item: ok when a merchant is chosen.
// `modify` picks the wording ("修改" or "删除").
MerchantOutcome CheckMerchantChosen(MerchantMode mode, qint64 id, bool modify);

// Adds a merchant: the name must not be empty, and no merchant may bear the name
// trimmed of blanks; the row stores the name as typed. The row and its log row are one
// transaction.
MerchantOutcome AddMerchant(Database& db, MerchantMode mode, const MerchantRecord& record);

// Writes the fields over merchant `id`, after the add's name checks (the merchant's own
// name excluded from the duplicate test).
MerchantOutcome ModifyMerchant(Database& db, MerchantMode mode, qint64 id, const MerchantRecord& record);

// Deletes merchant `id` unless a movement, a catalogue reagent (manufacturer), a stock row
// or an order line (supplier) still names it. `itemText` is the tree text that names it
// in the messages and in the log row. The confirmation question is the caller's.
MerchantOutcome DeleteMerchant(Database& db, MerchantMode mode, qint64 id, const QString& itemText);
