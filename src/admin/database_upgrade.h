#pragma once

#include <QList>
#include <QString>

class Database;

// A message box a step asks for.
struct UpgradeMessage {
    QString text;
    int flags = 64;
    QString title;
};

// The older releases the one-click upgrade knows.
enum class OlderRelease {
    UpTo32,  // 3.2 and earlier
    Of33,    // 3.3
};

// Brings a database written by an older release up to the current schema in place.
// Every step adds what is missing and leaves what is present, so each can run again:
// a column missing from a table is added with the type and default the schema gives
// it, a missing table is created whole, and a column's fill writes the rows that still
// hold no value, whether the column was added just now or by an earlier run whose
// fill failed. A column and its fill are one unit: when the fill fails the column is
// not added either, and the next run does both. Each step appends its result lines
// ("[试剂信息表]表--[注册证]添加成功\r\n") and the messages it wants shown.
class DatabaseUpgrade {
public:
    explicit DatabaseUpgrade(Database& db) : db_(db) {}

    // 按钮_升级试剂信息证书
    void UpgradeReagentCertificates();
    // 按钮_升级数据库1
    void UpgradeBarcodeOutputColumn();
    void UpgradeReagentTestsColumn();
    void UpgradeSupplierColumns();
    // 按钮_升级厂商四证: the suppliers' certificate columns and the manufacturers'.
    void UpgradeMerchantCertificates();
    void UpgradeManufacturerStatusColumn();
    // 按钮2
    void UpgradeCertificateDateColumns();
    void UpgradeBaseFieldOrderColumn();
    // 按钮_升级使用日志表
    void CreateUsageLogTable();
    void CreateOrderLineTable();
    void CreateModuleLinkTable();
    void CreatePurchaseModuleTable();
    void GrantAdministratorAllRights();
    // 按钮_升级订单审核: the order columns, then the module columns.
    void UpgradeOrderAndModuleColumns();
    // 按钮_升级数据库: the release's own steps first, then every other step.
    void UpgradeOneClick(OlderRelease release);

    const QString& lines() const { return lines_; }
    const QList<UpgradeMessage>& messages() const { return messages_; }
    // Why the first step that failed did, in the database's words; empty while none has
    // failed for a reason the database gave.
    const QString& failure() const { return failure_; }
    // Hands over what the steps reported so far and starts afresh.
    void clear();

private:
    // A value written into the rows of a column that hold none, with its two result lines.
    struct ColumnFill {
        QString value;
        QString condition;  // " AND ..." narrowing the rows, or empty
        QString success;
        QString failure;
    };
    // The usual fill of a column: its "赋值成功" line, or "赋值失败" followed by `failEnd`.
    static ColumnFill Fill(const QString& table, const QString& column, const QString& value,
                           const QString& failEnd = {});

    void AddColumn(const QString& table, const QString& column, const QList<ColumnFill>& fills = {});
    bool HasRowsToFill(const QString& table, const QString& column, const ColumnFill& fill);
    void ManufacturerCertificateColumns();
    void UpgradeOrderColumns();
    void UpgradeModuleColumns();
    void CreateTable(const QString& table, const QString& caption);
    void Line(const QString& text) { lines_ += text + QStringLiteral("\r\n"); }
    void Message(const QString& text, int flags, bool asciiTitle);
    void NoteFailure();

    Database& db_;
    QString lines_;
    QList<UpgradeMessage> messages_;
    QString failure_;
};

// Adds 试剂信息表.测试 when an older file lacks it, and reports nothing: the reagent
// editor runs it on its own connection before it reads.
void EnsureReagentTestsColumn(Database& db);

// Whether `typed` is the administrator's password; the upgrade window opens only then.
bool VerifyAdministratorPassword(Database& db, const QString& typed);
