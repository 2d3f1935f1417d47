#include "app/login_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "admin/database_upgrade_window.h"
#include "app/frame_art.h"
#include "app/globals.h"
#include "app/login.h"
#include "app/main_window.h"
#include "data/database_check.h"
#include "data/schema.h"
#include "platform/built_in_settings.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/sqlite_file.h"
#include "platform/title_strip.h"
#include "ui/window_parts.h"

namespace {

QLabel* Caption(QWidget* parent, const QString& text, const QRect& at) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(at);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("color: #184d8f;"));
    return label;
}

// Removes the log files that a connection which failed to open made beside `database`
// (a disk too full for them, say), so that a start that ends leaves nothing behind: the
// shared-memory file when no connection uses it, and then the log while it holds nothing.
void RemoveLogFilesOfAFailedOpen(const QString& database, bool logBefore, bool sharedMemoryBefore) {
    if (sharedMemoryBefore) return;
    const QString log = database + "-wal";
    if (QFileInfo::exists(database + "-shm") && !RemoveUnusedSharedMemoryFile(database)) return;
    if (!logBefore && QFileInfo::exists(log) && QFileInfo(log).size() == 0) QFile::remove(log);
}

}  // namespace

LoginWindow::LoginWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      users_(new ItemComboBox(this)),
      password_(new QLineEdit(this)),
      loginButton_(new QPushButton(QStringLiteral("登 陆"), this)),
      exitButton_(new QPushButton(QStringLiteral("退 出"), this)),
      helpSwitch_(new QCheckBox(QStringLiteral("开启使用帮助提示框"), this)),
      titleStrip_(new TitleStrip(QStringLiteral("  ") + kProgramTitle, this)) {
    setObjectName(QStringLiteral("LoginWindow"));
    setWindowTitle(kProgramTitle);
    setWindowIcon(ProgramIcon());
    setFixedSize(404, 244);

    users_->setObjectName(QStringLiteral("组合框_用户名称"));
    users_->setGeometry(273, 86, 115, 26);
    password_->setObjectName(QStringLiteral("编辑框_登陆密码"));
    password_->setGeometry(273, 118, 115, 26);
    password_->setEchoMode(QLineEdit::Password);
    Caption(this, QStringLiteral("用户名称："), QRect(190, 86, 80, 26));
    Caption(this, QStringLiteral("登陆密码："), QRect(190, 118, 80, 26));
    loginButton_->setObjectName(QStringLiteral("图形按钮_登陆软件"));
    loginButton_->setGeometry(294, 160, 80, 30);
    loginButton_->setDefault(true);
    exitButton_->setObjectName(QStringLiteral("图形按钮_退出登陆"));
    exitButton_->setGeometry(195, 161, 80, 30);
    helpSwitch_->setObjectName(QStringLiteral("选择框_使用说明开关"));
    helpSwitch_->setGeometry(16, 212, 168, 24);
    auto* version = new QLabel(QStringLiteral("版本：") + kProgramVersion, this);
    version->setObjectName(QStringLiteral("透明标签_显示登陆密码"));
    version->setGeometry(203, 207, 176, 32);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    version->setStyleSheet(QStringLiteral("color: #5a6b80; background: transparent;"));
    titleStrip_->setObjectName(QStringLiteral("透明标签1"));
    titleStrip_->setGeometry(0, 0, width(), 32);  // the window's width: what lay beyond was never shown
    titleStrip_->setStyleSheet(FrameStyle::StripText + " font-size: 12pt; font-weight: bold;");

    connect(loginButton_, &QPushButton::clicked, this, &LoginWindow::OnLoginClicked);
    connect(password_, &QLineEdit::returnPressed, this, &LoginWindow::OnLoginClicked);
    connect(exitButton_, &QPushButton::clicked, this, [this] {
        close();
        QCoreApplication::exit(0);
    });
    connect(users_, &QComboBox::activated, password_, &QLineEdit::clear);
    connect(password_, &QLineEdit::textChanged, this,
            [this](const QString& text) { OpenUpgradeWindowOnCode(text, 0, this, [this] { password_->clear(); }); });
    connect(helpSwitch_, &QCheckBox::clicked, this, &LoginWindow::OnLoginHelpSwitchClicked);
    FitWindowToScreen(*this);
}

LoginWindow::~LoginWindow() { delete main_; }

bool LoginWindow::Initialize() {
    // The database is checked before anything else is written: a start it refuses leaves
    // everything as it was, with no settings file and no backup folder made.
    const QString file = DatabaseFilePath();
    QString error;
    if (!EnsureDatabaseFile(file, &error)) {
        ShowMessage("数据库文件〖" + file + "〗无法建立：" + error, kTipTitle, 16, this);
        return false;
    }
    // Checked before the first connection, which would make any file a database in
    // write-ahead-log mode. An older release's database still opens, so that the
    // upgrade window stays within reach of the login window's password box.
    const DatabaseCheck check = CheckDatabaseFile(file);
    if (check.problem == DatabaseProblem::OlderSchema) {
        ShowMessage(DatabaseProblemText(file, check), kTipTitle, 48, this);
    } else if (!check.ok()) {
        ShowMessage(DatabaseProblemText(file, check), kTipTitle, 16, this);
        return false;
    }
    // A database made by an earlier build, or copied in by hand, may be readable by others;
    // it holds the laboratory's data and the users' password hashes. Log files that a session
    // on a database it could not write left read-only would refuse every booking from now on.
    PrepareDatabaseFileRights(file);
    const bool logBefore = QFileInfo::exists(file + "-wal");
    const bool sharedMemoryBefore = QFileInfo::exists(file + "-shm");
    db_ = std::make_unique<Database>();
    if (!db_->open(file)) {
        const QString reason = db_->lastError();
        db_.reset();
        RemoveLogFilesOfAFailedOpen(file, logBefore, sharedMemoryBefore);
        // A file gone or out of reach since the check is told as the check tells it: the
        // reason of the failed open would name the file a second time.
        const DatabaseCheck header = CheckDatabaseHeader(file);
        const QString text = header.problem == DatabaseProblem::Missing || header.problem == DatabaseProblem::Unreadable
                                 ? DatabaseProblemText(file, header)
                                 : "数据库文件〖" + file + "〗打不开：" + reason;
        ShowMessage(text, kTipTitle, 16, this);
        return false;
    }
    PrepareStartupSettings();
    const QString readOnly = DatabaseWriteWarning(*db_, file);
    if (!readOnly.isEmpty()) ShowMessage(readOnly, kTipTitle, 48, this);
    EnsureSchemaIndexes(*db_);  // databases made by earlier builds gain the newer indexes
    LoadUsersAndControlInfo();
    SetLoginHelpTips();
    return true;
}

void LoginWindow::LoadUsersAndControlInfo() {
    users_->clear();
    const RowsRead<LoginUser> users = ListLoginUsers(*db_);
    for (const LoginUser& user : users) users_->addItemWithValue(user.name, user.id);
    users_->setCurrentIndex(users_->count() > 0 ? 0 : -1);
    ShowReadFailure(users.failure, this);
    LoadControlInfoGlobals(*db_);
    helpSwitch_->setChecked(ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"));
}

void LoginWindow::SetLoginHelpTips() {
    password_->setToolTip(QStringLiteral("初始登陆密码为：") + InitialAdminPassword() +
                          QStringLiteral("，登陆后可以在〖用户管理〗窗口修改密码。"));
    helpSwitch_->setToolTip(
        QStringLiteral("当为选中状态时，登陆软件后将启动鼠标悬停帮助功能，建议熟悉软件功能后关闭。"));
    loginButton_->setToolTip(QStringLiteral("单击这里进入") + kProgramTitle);
    exitButton_->setToolTip(QStringLiteral("单击这里退出") + kProgramTitle);
}

void LoginWindow::OnLoginClicked() {
    const bool chosen = users_->currentIndex() >= 0;
    // The session works on the laboratory's settings (the near-expiry reminder days, its
    // name): read again here, since defaults in their place would hide near-expiry batches.
    QString failure;
    bool in = false;
    if (chosen) {
        failure = LoadControlInfoGlobals(*db_);
        in = failure.isEmpty() && TryLogin(*db_, users_->currentValue(), password_->text(), &failure);
    }
    if (!in) {
        if (failure.isEmpty())
            ShowMessage(QStringLiteral("登陆密码不正确，不能进入试剂管理系统！"), kTipTitle, 16, this);
        else
            ShowReadFailure(failure, this);
        password_->clear();
        return;
    }
    hide();
    main_ = new MainWindow;
    if (!main_->ok()) {
        ShowMessage(QStringLiteral("数据库文件打不开，不能进入试剂管理系统！"), kTipTitle, 16, this);
        delete main_;
        main_ = nullptr;
        QCoreApplication::exit(1);
        return;
    }
    main_->show();
}

void LoginWindow::OnLoginHelpSwitchClicked(bool checked) {
    WriteIni(QStringLiteral("设置"), QStringLiteral("帮助提醒"),
             checked ? QStringLiteral("打开") : QStringLiteral("关闭"));
}

void LoginWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient body(0, 0, 0, height());
    body.setColorAt(0, QColor(236, 243, 252));
    body.setColorAt(1, QColor(208, 224, 244));
    p.fillRect(rect(), body);
    QLinearGradient strip(0, 0, 0, 32);
    strip.setColorAt(0, QColor(61, 134, 214));
    strip.setColorAt(1, QColor(28, 90, 163));
    p.fillRect(QRect(0, 0, width(), 32), strip);
    // The program's mark on the left half.
    const QIcon icon = ProgramIcon();
    icon.paint(&p, QRect(48, 60, 96, 96));
    p.setPen(QColor(24, 77, 143));
    QFont font = p.font();
    font.setPointSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(8, 160, 190, 30), Qt::AlignCenter, QStringLiteral("检验科试剂管理"));
}

void LoginWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), 5, 5);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}
