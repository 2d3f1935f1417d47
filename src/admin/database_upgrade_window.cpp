/*
 * Builds the database upgrade dialog and controls when it may open. The constructor opens its own
 * Database connection and wraps it in a DatabaseUpgrade. It then lays out two tabs: a table of
 * upgrade buttons above a read-only result box, and a software-info page. Every button click
 * passes its step to Run, which clears the upgrade object's output, runs the step, appends the
 * reported lines and then shows the queued messages. OpenUpgradeWindowOnCode must set
 * UpgradeWindowStartTab before it constructs the dialog, because the constructor reads that global
 * to choose the opening tab.
 */
#include "admin/database_upgrade_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/database_upgrade.h"
#include "app/globals.h"
#include "platform/built_in_settings.h"
#include "platform/database.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/window_parts.h"

namespace {

// Both strings are read as UTF-8, so the Chinese object names and captions in the entry table
// below come through intact.
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

}  // namespace

DatabaseUpgradeWindow::DatabaseUpgradeWindow(QWidget* parent)
    : QDialog(parent), db_(std::make_unique<Database>()), pages_(new QTabWidget(this)) {
    setObjectName(QStringLiteral("DatabaseUpgradeWindow"));
    setWindowTitle(QStringLiteral("数据库升级"));
    db_->open(DatabaseFilePath());
    // The connection is opened before the upgrade object is built on a reference to it. db_ is
    // declared before upgrade_, so upgrade_ is destroyed first and never outlives the connection.
    upgrade_ = std::make_unique<DatabaseUpgrade>(*db_);

    auto* upgradePage = new QWidget;
    auto* grid = new QGridLayout(upgradePage);
    grid->setContentsMargins(4, 0, 4, 0);
    grid->setVerticalSpacing(3);
    grid->addWidget(MakeHeadingLabel(upgradePage, QStringLiteral("数据库升级"), 40), 0, 0, 1, 3);
    upTo32_ = new QRadioButton(QStringLiteral("3.2及以前版本升级到3.4版"), upgradePage);
    upTo32_->setObjectName(QStringLiteral("单选框_三点二以前"));
    // The first release starts checked, so the one-click upgrade always has a release to act on.
    // The two radio buttons share upgradePage as parent, which makes them exclusive of each other.
    upTo32_->setChecked(true);
    of33_ = new QRadioButton(QStringLiteral("3.3版升级到3.4版"), upgradePage);
    of33_->setObjectName(QStringLiteral("单选框_三点三"));
    grid->addWidget(upTo32_, 1, 0);
    grid->addWidget(of33_, 2, 0);
    auto* caption = new QLabel(QStringLiteral("数据库升级信息显示"), upgradePage);
    caption->setObjectName(QStringLiteral("标签1"));
    grid->addWidget(caption, 4, 0);

    // Each row describes one button: its object name, its caption, its grid cell and the step it
    // runs. A member-function pointer such as &DatabaseUpgrade::CreateUsageLogTable converts to
    // the std::function because it is called with the upgrade object as its argument.
    struct Entry {
        const char* name;
        const char* text;
        int row, column;
        std::function<void(DatabaseUpgrade&)> step;
    };
    const Entry entries[] = {
        {"按钮_升级数据库", "升级数据库", 1, 1,
         [this](DatabaseUpgrade& up) {
             // Passes on the release of whichever radio button is checked.
             if (upTo32_->isChecked())
                 up.UpgradeOneClick(OlderRelease::UpTo32);
             else if (of33_->isChecked())
                 up.UpgradeOneClick(OlderRelease::Of33);
         }},
        {"按钮_升级数据库1", "升级条码输出", 2, 1, &DatabaseUpgrade::UpgradeBarcodeOutputColumn},
        {"按钮_升级使用日志表", "升级日志表", 3, 1, &DatabaseUpgrade::CreateUsageLogTable},
        {"按钮_升级订单审核", "3.9版以后升级", 1, 2, &DatabaseUpgrade::UpgradeOrderAndModuleColumns},
        {"按钮_升级试剂信息证书", "升级试剂信息证书", 2, 2, &DatabaseUpgrade::UpgradeReagentCertificates},
        {"按钮_升级厂商四证", "升级厂商四证及修正供应商四证", 3, 2, &DatabaseUpgrade::UpgradeMerchantCertificates},
        {"按钮2", "升级证件效期", 4, 2, &DatabaseUpgrade::UpgradeCertificateDateColumns},
    };
    for (const Entry& entry : entries) {
        QPushButton* button = Button(upgradePage, entry.name, entry.text);
        grid->addWidget(button, entry.row, entry.column);
        // The step is copied into the lambda because `entries` is a local array that is gone once
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, step = entry.step] { Run(step); });
    }
    results_ = new QPlainTextEdit(upgradePage);
    results_->setObjectName(QStringLiteral("编辑框1"));
    results_->setReadOnly(true);
    // Row 5 spans all three columns and takes the spare height, and column 0 takes the spare
    // width.
    grid->addWidget(results_, 5, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);

    auto* infoPage = new QWidget;
    auto* info = new QVBoxLayout(infoPage);
    auto* infoTitle = new QLabel(QStringLiteral("软件信息查看"), infoPage);
    infoTitle->setObjectName(QStringLiteral("标签_主标题1"));
    info->addWidget(infoTitle);
    info->addWidget(Button(infoPage, "按钮1", "软件信息查看"), 0, Qt::AlignCenter);
    auto* infoText = new QPlainTextEdit(infoPage);
    infoText->setObjectName(QStringLiteral("编辑框2"));
    info->addWidget(infoText, 1);

    pages_->setObjectName(QStringLiteral("高级选择夹1"));
    pages_->addTab(upgradePage, QStringLiteral("数据库升级"));
    pages_->addTab(infoPage, QStringLiteral("软件信息"));
    // Index 0 is the upgrade page and index 1 is the info page.
    pages_->setCurrentIndex(UpgradeWindowStartTab);
    auto* version = new QLabel(QStringLiteral("最新版本：3.7版"), this);
    version->setObjectName(QStringLiteral("标签5"));
    version->setFixedHeight(27);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(pages_, 1);
    root->addWidget(version);
    resize(475, 310);
}

DatabaseUpgradeWindow::~DatabaseUpgradeWindow() = default;

template <typename Step>
void DatabaseUpgradeWindow::Run(Step step) {
    // Output from the previous step is dropped first, so each click reports only its own lines and
    // messages. The result box itself keeps the earlier text.
    upgrade_->clear();
    step(*upgrade_);
    QString lines = upgrade_->lines();
    // Windows line endings become single line feeds before the text is inserted.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Moving to the end first makes the text append after older output even if the user has
    // clicked elsewhere in the box.
    results_->moveCursor(QTextCursor::End);
    results_->insertPlainText(lines);
    for (const UpgradeMessage& m : upgrade_->messages()) ShowMessage(m.text, m.title, m.flags, this);
}

// Text that is not the code returns false at once and is left untouched. Once the code matches,
// clear() runs before the password prompt, so the code leaves the field even when the user
// cancels. Every path after the match returns true.
bool OpenUpgradeWindowOnCode(const QString& text, int startTab, QWidget* parent, const std::function<void()>& clear) {
    if (text != UpgradeAccessCode()) return false;
    clear();
    QString password;
    if (!AskInput(QStringLiteral("数据库升级会改变数据库结构，请输入管理员的登陆密码:"), kTipTitle, password, true,
                  parent))
        return true;
    bool verified;
    {
        // This connection closes at the end of the block, before the dialog opens its own. A
        // failed open counts as a wrong password.
        Database db;
        verified = db.open(DatabaseFilePath()) && VerifyAdministratorPassword(db, password);
    }
    if (!verified) {
        ShowMessage(QStringLiteral("密码不正确,不能进行数据库升级!"), kTipTitle, 16, parent);
        return true;
    }
    UpgradeWindowStartTab = startTab;
    DatabaseUpgradeWindow window(parent);
    window.exec();
    return true;
}
