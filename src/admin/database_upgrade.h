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
// Every step adds what is missing and leaves what is present, so each can run again
// without changing anything: a column missing from a table is added with the type and
// default the schema gives it, a missing table is created whole, and existing rows are
// filled only in a column that was just added and only where they are empty. Each
// step appends its result lines ("[试剂信息表]表--[注册证]添加成功\r\n") and the messages
// it wants shown.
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
    // Hands over what the steps reported so far and starts afresh.
    void clear();

private:
    bool AddColumn(const QString& table, const QString& column);
    void Fill(const QString& table, const QString& column, const QString& sql, const QString& failEnd = {});
    void ManufacturerCertificateColumns();
    void UpgradeOrderColumns();
    void UpgradeModuleColumns();
    void CreateTable(const QString& table, const QString& caption);
    void Line(const QString& text) { lines_ += text + QStringLiteral("\r\n"); }
    void Message(const QString& text, int flags, bool asciiTitle);

    Database& db_;
    QString lines_;
    QList<UpgradeMessage> messages_;
};

// Whether `typed` is the administrator's password; the upgrade window opens only then.
bool VerifyAdministratorPassword(Database& db, const QString& typed);
