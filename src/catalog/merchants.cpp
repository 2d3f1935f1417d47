/*
 * Reads, checks and writes suppliers and manufacturers for the editor, with one set of routines
 * serving both modes through the table description TableOf picks. Add and modify build their
 * columns and values from ColumnsAndValues, so both write the same columns in the same order. They
 * check the name and the expiry dates before opening a transaction, while delete checks for uses
 * inside its transaction. Each change writes its usage-log row in the same transaction and commits
 * only when every earlier step succeeded. Every result is a MerchantOutcome that the editor shows
 * and uses to focus a field.
 */
#include "catalog/merchants.h"

#include <QStringList>
#include <QVariantList>

#include "app/globals.h"
#include "data/date_text.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

// Object name of the editor's name box, the focus target of every name refusal.
const QString kNameBox = QStringLiteral("编辑框_名称");

// The table, its key and the columns that differ between the two modes.
struct MerchantTable {
    QString table;
    QString key;
    QString noun;         // "供应商" or "厂商" in messages and log items
    QString usedMessage;  // the ending of the delete refusal
    // Picture column names, indexed like the editor's certificates.
    std::array<QString, kCertificateCount> pictureColumns;
    // Expiry column names, which MerchantExpiryName also returns as the dates' names in messages.
    std::array<QString, kCertificateCount> expiryColumns;
};

// Both descriptions are function-local statics built on first use; the returned reference stays
// valid for the rest of the program.
const MerchantTable& TableOf(MerchantMode mode) {
    static const MerchantTable supplier{QStringLiteral("供应商"),
                                        QStringLiteral("供应商ID"),
                                        QStringLiteral("供应商"),
                                        QStringLiteral("〗的供应商信息已被使用,不能对期进行删除操作！"),
                                        {"组织机构", "法人营业执照", "税务登记", "器械许可"},
                                        {"组织效期", "法人效期", "税务效期", "经许效期"}};
    static const MerchantTable manufacturer{QStringLiteral("厂商"),
                                            QStringLiteral("厂商ID"),
                                            QStringLiteral("厂商"),
                                            QStringLiteral("〗的生产厂家信息已被使用,不能对期进行删除操作！"),
                                            {"组织机构", "法人营业执照", "生产许可证", "经营许可证"},
                                            {"组织效期", "营业效期", "生许效期", "经许效期"}};
    return mode == MerchantMode::Supplier ? supplier : manufacturer;
}

// These ten columns match, one for one, the order of the values in ColumnsAndValues; reordering
// one list without the other would store fields in the wrong columns.
const QStringList kContactColumns = {"名称",   "拼音代码", "地址",     "电话", "传真",
                                     "联系人", "邮政编码", "电子邮件", "主页", "全称"};

// A refusal is never ok and carries key 0.
MerchantOutcome Refuse(const QString& message, int flags, const QString& title, const QString& field = {}) {
    return {false, message, flags, title, field, 0};
}

// Every column the editor writes, in one order, with the record's values.
void ColumnsAndValues(const MerchantTable& t, const MerchantRecord& r, QStringList& columns, QVariantList& values) {
    // Nineteen columns in all: the ten contact columns, 停用, the four picture columns, then the
    // four expiry columns.
    columns = kContactColumns;
    // Names are stored trimmed, so that two merchants never look alike in the lists.
    values = {r.name.trimmed(), r.pinyin,   r.address, r.phone,    r.fax,
              r.contact,        r.postcode, r.email,   r.homepage, r.fullName};
    columns.append(QStringLiteral("停用"));
    values.append(r.state.isEmpty() ? kMerchantInUse : r.state);
    for (int i = 0; i < kCertificateCount; ++i) {
        columns.append(t.pictureColumns[i]);
        values.append(r.picturePaths[i]);
    }
    for (int i = 0; i < kCertificateCount; ++i) {
        columns.append(t.expiryColumns[i]);
        // A valid date is stored as ISO text through IsoDate.
        values.append(r.expiryDates[i].isValid() ? IsoDate(r.expiryDates[i]) : QString());
    }
}

// The add's and the modify's name checks; `exceptId` is the merchant being modified (0 on add).
MerchantOutcome CheckName(Database& db, MerchantMode mode, const QString& name, qint64 exceptId) {
    const MerchantTable& t = TableOf(mode);
    // exceptId tells add from modify, but only for the wording of the messages.
    const QString action = exceptId > 0 ? QStringLiteral("修改") : QStringLiteral("添加");
    if (name.trimmed().isEmpty())
        return Refuse("请输入名称内容后再进行" + action + "操作！", 64, kTipTitleAscii, kNameBox);
    // Names compare as the database of the first installations did: ASCII letters without case.
    const ValueRead<QVariant> named =
        QueryValue(db, "SELECT count(名称) FROM " + t.table + " WHERE 名称 = ? COLLATE NOCASE AND " + t.key + " <> ?",
                   {name.trimmed(), exceptId}, 0);
    // When the count cannot be read, the read failure becomes the refusal message.
    if (!named.ok()) return Refuse(named.failure, 16, kTipTitle, kNameBox);
    if (named.value.toInt() != 0)
        return Refuse("列表中已有 【" + name + "】" + t.noun + "记录，请检查后再执行" + action + "操作！", 48,
                      kTipTitle, kNameBox);
    return {true, {}, 0, {}, {}, exceptId};
}

// The certificate dates a save takes: none, or a date in the bookable range.
MerchantOutcome CheckExpiryDates(MerchantMode mode, const MerchantRecord& r) {
    for (int i = 0; i < kCertificateCount; ++i) {
        const QDate& date = r.expiryDates[i];
        // Invalid (empty) dates are skipped. The first valid date outside the range refuses and
        // names date box i+1 to focus.
        if (date.isValid() && !IsBookableDate(date))
            return Refuse("〖" + MerchantExpiryName(mode, i) + "〗必须在" + IsoDate(kEarliestDate) + "至" +
                              IsoDate(kLatestDate) + "之间,请重新输入!",
                          48, kTipTitle, QStringLiteral("日期框%1").arg(i + 1));
    }
    return {true, {}, 0, {}, {}, 0};
}

// Whether anything still names the merchant: movements in both modes; catalogue reagents
// (厂商ID is kept as text) for a manufacturer; stock rows and order lines for a supplier.
// A count that cannot be read gives the failure.
ValueRead<bool> MerchantInUse(Database& db, MerchantMode mode, qint64 id) {
    // Each entry pairs a table-and-column fragment with the value compared to it; the
    // manufacturer's catalogue column holds the key as text, so it is compared with the key's
    // decimal string.
    const QList<std::pair<QString, QVariant>> uses =
        mode == MerchantMode::Manufacturer
            ? QList<std::pair<QString, QVariant>>{{QStringLiteral("试剂变动 WHERE 厂家ID"), id},
                                                  {QStringLiteral("试剂信息表 WHERE 厂商ID"), QString::number(id)}}
            : QList<std::pair<QString, QVariant>>{{QStringLiteral("试剂变动 WHERE 供应商ID"), id},
                                                  {QStringLiteral("库存表 WHERE 供应商ID"), id},
                                                  {QStringLiteral("订单明细 WHERE 供应商ID"), id}};
    for (const auto& [where, value] : uses) {
        const ValueRead<QVariant> count = QueryValue(db, "SELECT count(*) FROM " + where + " = ?", {value}, 0);
        // Stops at the first failed or positive count: a failure gives value false with its
        // failure text, and a use gives value true with no failure.
        if (!count.ok() || count.value.toInt() > 0) return {count.ok(), count.failure};
    }
    // No table names the merchant.
    return {false, {}};
}

}  // namespace

QString MerchantModeTitle(MerchantMode mode) {
    return mode == MerchantMode::Supplier ? QStringLiteral("供应商信息资料设置") : QStringLiteral("厂商信息资料设置");
}

QString MerchantRootText(MerchantMode mode) {
    return mode == MerchantMode::Supplier ? QStringLiteral("所有供应商") : QStringLiteral("所有厂商");
}

QString MerchantLogCategory(MerchantMode mode) {
    return mode == MerchantMode::Supplier ? QStringLiteral("供应商编辑") : QStringLiteral("厂商编辑");
}

RowsRead<MerchantTreeEntry> ListMerchants(Database& db, MerchantMode mode) {
    const MerchantTable& t = TableOf(mode);
    return QueryRows<MerchantTreeEntry>(
        db, "SELECT 名称, 停用, " + t.key + " FROM " + t.table + " ORDER BY 停用 ASC, " + t.key, {},
        [](const RowCursor& rs) {
            // Columns are taken by position from 1 (name, state, key), and the tree text starts as
            // the name.
            MerchantTreeEntry entry{rs.integer(3), rs.text(1), rs.text(2), rs.text(1)};
            // Only the exact stopped text gets the suffix; any other state shows the bare name.
            if (entry.state == kMerchantStopped) entry.text += "(" + kMerchantStopped + ")";
            return entry;
        });
}

// at() throws std::out_of_range for an index outside 0 to 3.
QString MerchantExpiryName(MerchantMode mode, int index) { return TableOf(mode).expiryColumns.at(index); }

ValueRead<std::optional<MerchantRecord>> ReadMerchant(Database& db, MerchantMode mode, qint64 id) {
    const MerchantTable& t = TableOf(mode);
    // SELECT * because the columns are read by name below, whatever their order in the table.
    Recordset rs = db.query("SELECT * FROM " + t.table + " WHERE " + t.key + " = ?", {id});
    // A failed query gives no record along with the database's failure message.
    if (!rs.ok()) return {std::nullopt, ReadFailureMessage(db)};
    // No row with that key gives an empty optional and no failure.
    if (rs.atEnd()) return {};
    MerchantRecord r;
    r.name = rs.text("名称");
    r.pinyin = rs.text("拼音代码");
    r.address = rs.text("地址");
    r.phone = rs.text("电话");
    r.fax = rs.text("传真");
    r.contact = rs.text("联系人");
    r.postcode = rs.text("邮政编码");
    r.email = rs.text("电子邮件");
    r.homepage = rs.text("主页");
    r.fullName = rs.text("全称");
    r.state = rs.text("停用");
    for (int i = 0; i < kCertificateCount; ++i) {
        r.picturePaths[i] = rs.text(t.pictureColumns[i]);
        r.expiryDates[i] = StoredDate(rs.value(t.expiryColumns[i]));
    }
    return {r, {}};
}

MerchantOutcome CheckMerchantChosen(MerchantMode mode, qint64 id, bool modify) {
    // Any positive key passes and is returned as the outcome's id.
    if (id > 0) return {true, {}, 0, {}, {}, id};
    return Refuse("请先在左边的列表中选择要" + QString(modify ? "修改" : "删除") + "的" + TableOf(mode).noun + "！", 48,
                  kTipTitle, QStringLiteral("树型框1"));
}

MerchantOutcome AddMerchant(Database& db, MerchantMode mode, const MerchantRecord& record) {
    const MerchantTable& t = TableOf(mode);
    // The name is checked first, then the dates; either refusal returns before the database is
    // touched.
    if (MerchantOutcome check = CheckName(db, mode, record.name, 0); !check.ok) return check;
    if (MerchantOutcome check = CheckExpiryDates(mode, record); !check.ok) return check;

    QStringList columns;
    QVariantList values;
    ColumnsAndValues(t, record, columns, values);
    // One placeholder per column, 19 in all, so the values bind in column order.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(',');
    const QString title = QStringLiteral("朔禾软件友情提示");
    Transaction tx(db);
    // Each step runs only after the one before it succeeded: begin, insert, a positive new key,
    // the log row, commit.
    bool stored =
        tx.ok() && db.execute("INSERT INTO " + t.table + " (" + columns.join(',') + ") VALUES (" + marks + ")", values);
    const qint64 id = stored ? db.lastInsertId() : 0;
    stored = stored && id > 0 &&
             WriteUsageLog(db, MerchantLogCategory(mode), "添加了" + t.noun + "[" + record.name.trimmed() + "]") &&
             tx.commit();
    // Any failed step gives the same refusal, with the database's reason added by
    // WithDatabaseReason.
    if (!stored) return Refuse(WithDatabaseReason(t.noun + "资料添加失败！", db), 64, title);
    // The new key is returned in the outcome.
    return {true, t.noun + "资料添加成功！", 64, title, {}, id};
}

MerchantOutcome ModifyMerchant(Database& db, MerchantMode mode, qint64 id, const MerchantRecord& record) {
    const MerchantTable& t = TableOf(mode);
    if (MerchantOutcome chosen = CheckMerchantChosen(mode, id, true); !chosen.ok) return chosen;
    if (MerchantOutcome check = CheckName(db, mode, record.name, id); !check.ok) return check;
    if (MerchantOutcome check = CheckExpiryDates(mode, record); !check.ok) return check;

    QStringList columns;
    QVariantList values;
    ColumnsAndValues(t, record, columns, values);
    // Turns each column into "column = ?"; the key is appended last in values so that it binds the
    // WHERE.
    for (QString& column : columns) column += QStringLiteral(" = ?");
    values.append(id);
    Transaction tx(db);
    // changedOneRow makes a key that matches no row a failure, so the log row and the commit are
    // skipped when nothing was updated.
    const bool stored =
        tx.ok() &&
        db.execute("UPDATE " + t.table + " SET " + columns.join(", ") + " WHERE " + t.key + " = ?", values) &&
        db.changedOneRow() &&
        WriteUsageLog(db, MerchantLogCategory(mode), "修改了" + t.noun + "[" + record.name.trimmed() + "]") &&
        tx.commit();
    if (!stored) return Refuse(WithDatabaseReason(t.noun + "信息资料修改失败", db), 64, QStringLiteral("失败"));
    return {true, t.noun + "信息资料修改成功", 64, QStringLiteral("成功"), {}, id};
}

MerchantOutcome DeleteMerchant(Database& db, MerchantMode mode, qint64 id, const QString& itemText) {
    const MerchantTable& t = TableOf(mode);
    if (MerchantOutcome chosen = CheckMerchantChosen(mode, id, false); !chosen.ok) return chosen;
    const QString title = QStringLiteral("朔禾友情提示");
    // Every database failure of the delete gives this one refusal, with the reason added.
    const auto failed = [&] { return Refuse(WithDatabaseReason("〖" + itemText + "〗删除失败！", db), 64, title); };
    // Checked inside the unit, so that no other window can book the merchant before it goes.
    Transaction tx(db);
    if (!tx.ok()) return failed();
    const ValueRead<bool> inUse = MerchantInUse(db, mode, id);
    if (!inUse.ok()) return failed();
    // A merchant in use is refused with the mode's ending, returning without reaching the commit.
    if (inUse.value) return Refuse("〖" + itemText + t.usedMessage, 48, kTipTitle);
    // The delete, the one-row check, the log row and the commit run in order, each only after the
    // one before succeeded.
    const bool deleted =
        db.execute("DELETE FROM " + t.table + " WHERE " + t.key + " = ?", {id}) && db.changedOneRow() &&
        WriteUsageLog(db, MerchantLogCategory(mode), "删除了" + t.noun + "[" + itemText + "]") && tx.commit();
    if (!deleted) return failed();
    return {true, "〖" + itemText + "〗删除成功！", 64, title, {}, id};
}
