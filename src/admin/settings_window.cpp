/*
 * Builds the software-settings dialog. A column of clickable labels on the left picks one of five
 * pages in a HiddenTabsWidget, and a heading above the pages shows the chosen page's name. Each
 * page's handlers write at once, either to the window's own database connection or to the ini
 * file, and report the outcome in a message box. The constructor builds every page before it fills
 * them, because the page builders create the fields it loads. A restore stages, checks and
 * installs a backup file, then sets a flag that OnSettingsMenuSelected hands back to the menu.
 */
#include "admin/settings_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "admin/backup.h"
#include "admin/file_choosers.h"
#include "admin/rights_check.h"
#include "admin/settings.h"
#include "admin/usage_log.h"
#include "admin/wait_cursor.h"
#include "app/globals.h"
#include "app/login.h"
#include "data/control_info.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/progress_dialog.h"
#include "platform/program_folder.h"
#include "ui/window_parts.h"

namespace {

// Ini section holding the backup folder under "路径" and the last backup time under "最后备份时间". Every
// backup setting in this file is read or written through it.
const QString kBackupSection = QStringLiteral("数据备份目录");
// Every page of a chosen backup is read and each index compared with its table: a
// restore replaces all the laboratory's data, and runs off the window's thread.
constexpr IntegrityCheck kRestoreCheck = IntegrityCheck::Full;
// Text colours of the navigation labels: the chosen page's label is red and the others are blue.
// The constructor and ChoosePage give each label one or the other.
const QString kNavNormal = QStringLiteral("color: rgb(0, 96, 192);");
const QString kNavChosen = QStringLiteral("color: rgb(255, 0, 0);");

// One navigation label: its object name, its visible text (copied into the heading when the page
// is chosen) and the Page value stored as its tag.
struct NavEntry {
    const char* name;
    const char* text;
    int page;
};
// Listed in display order, which differs from the tab order: the unit label is on top though its
// page is tab 4. Each label therefore carries its page number instead of relying on its position.
const NavEntry kNavEntries[] = {
    {"标签_单位名称设置", "单位设置", SettingsWindow::PageUnit},
    {"标签_效期设置", "效期设置", SettingsWindow::PageExpiry},
    {"标签_初始设置", "初始设置", SettingsWindow::PageInitial},
    {"标签_数据管理", "数据管理", SettingsWindow::PageData},
    {"标签_关于软件", "关于软件", SettingsWindow::PageAbout},
};

// Plain-text description shown, word-wrapped, on the about page.
const char* const kAboutText =
    "检验科试剂管理系统管理检验科试剂的目录、供应商与生产厂家、入库、出库和报损，"
    "提醒近效期、过期和超出上下限的试剂，按消耗生成采购订单，并提供出入库查询、台账、"
    "报表、条码标签、数据备份和软件使用日志。";

// Button, Edit and Text convert UTF-8 literals to QString. The parent given to the first two owns
// the widget, while Text leaves its label unparented until a layout places it.
QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    return edit;
}

// An empty style keeps the label's default look; the expiry page passes colour styles for its red
// and blue words.
QLabel* Text(const QString& text, const QString& style = {}) {
    auto* label = new QLabel(text);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// A titled frame of the data page: a box, two buttons and a state label.
QGroupBox* DataFrame(QWidget* parent, const char* name, const char* title, QLineEdit* box, QPushButton* first,
                     QPushButton* second, QLabel* state) {
    auto* frame = new QGroupBox(QString::fromUtf8(title), parent);
    frame->setObjectName(QString::fromUtf8(name));
    frame->setAlignment(Qt::AlignHCenter);
    // Two by two: the box and the first button on the top row, the state label and the second
    // button below. Only column 0 stretches, so the buttons keep their width.
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->addWidget(box, 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(state, 1, 0);
    grid->addWidget(second, 1, 1);
    grid->setColumnStretch(0, 1);
    return frame;
}

}  // namespace

// heading_ and pages_ are created in the initializer list so the body can place them. heading_
// starts empty and gets its text once the first page is chosen below.
SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent), heading_(MakeHeadingLabel(this, QString(), 48)), pages_(new HiddenTabsWidget(this)) {
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("软件设置"));
    // The window keeps this connection for its lifetime, and every handler below works through
    // *db_.
    db_ = std::make_unique<Database>();
    db_->open(DatabaseFilePath());  // a failed open shows no message; each action then fails on its own

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 0, 2, 2);
    root->setSpacing(0);
    root->addWidget(heading_);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    auto* nav = new QFrame(this);
    nav->setObjectName(QStringLiteral("外形框_导航"));
    nav->setFrameShape(QFrame::StyledPanel);
    nav->setFixedWidth(130);
    auto* navColumn = new QVBoxLayout(nav);
    navColumn->setContentsMargins(1, 1, 1, 1);
    // Each label's pressed signal calls ChoosePage with the page captured by value from its entry.
    // navLabels_ keeps the labels so that page changes can restyle them and take the heading text
    // from them.
    for (const NavEntry& entry : kNavEntries) {
        auto* label = new ClickableLabel(QString::fromUtf8(entry.text), nav);
        label->setObjectName(QString::fromUtf8(entry.name));
        label->setTag(entry.page);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(30);
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &ClickableLabel::pressed, this, [this, page = entry.page] { ChoosePage(page); });
        navColumn->addWidget(label);
        navLabels_.append(label);
    }
    navColumn->addStretch(1);
    body->addWidget(nav);

    pages_->setObjectName(QStringLiteral("高级选择夹1"));
    // Tabs are added in Page order, PageInitial 0 through PageUnit 4, so a Page value is used
    // directly as the tab index.
    pages_->addTab(BuildInitialPage(), QStringLiteral("初始设置"));
    pages_->addTab(BuildDataPage(), QStringLiteral("数据管理"));
    pages_->addTab(BuildExpiryPage(), QStringLiteral("效期设置"));
    pages_->addTab(BuildAboutPage(), QStringLiteral("关于软件"));
    pages_->addTab(BuildUnitPage(), QStringLiteral("单位名称"));
    body->addWidget(pages_, 1);
    root->addLayout(body, 1);
    resize(555, 301);

    // reminderDays_ exists only once BuildExpiryPage has run; the stored ExpiryReminderDays
    // replaces the 60 the builder put there.
    reminderDays_->setText(QString::number(ExpiryReminderDays));
    // Opens on the unit page without going through ChoosePage, so the right check that guards the
    // expiry page is not consulted here. The label colours and the heading are set by hand to
    // match.
    pages_->setCurrentIndex(PageUnit);
    for (ClickableLabel* label : navLabels_) label->setStyleSheet(label->tag() == PageUnit ? kNavChosen : kNavNormal);
    heading_->setText(QStringLiteral("单位设置"));
    // LoadUnitSettings and ShowBackupState fill fields on several pages, so both must come after
    // every page is built.
    LoadUnitSettings();
    ShowBackupState();
}

SettingsWindow::~SettingsWindow() = default;

QWidget* SettingsWindow::BuildInitialPage() {
    auto* page = new QWidget;
    auto* reset = Button(page, "按钮_一键恢复初始设置", "一键恢复初始设置");
    reset->setMinimumSize(120, 32);
    auto* column = new QVBoxLayout(page);
    // The reset button sits between stretches weighted 1 and 2, which keeps it in the upper third
    // of the page's free height.
    column->addStretch(1);
    column->addWidget(reset, 0, Qt::AlignLeft);
    column->addStretch(2);
    connect(reset, &QPushButton::clicked, this, &SettingsWindow::OnResetSettingsClicked);
    return page;
}

QWidget* SettingsWindow::BuildDataPage() {
    auto* page = new QWidget;
    backupFolder_ = Edit(page, "编辑框_备份路径");
    // Unlike the backup folder, restoreFile_ below stays editable, and OnRestoreClicked trims
    // whatever is typed there.
    backupFolder_->setReadOnly(true);  // set through the folder choice only
    lastBackup_ = new QLabel(QStringLiteral("最近备份时间:"), page);
    lastBackup_->setObjectName(QStringLiteral("标签_最近备份时间"));
    auto* chooseFolder = Button(page, "超级按钮_设置数据备份目录", "设置数据备份目录");
    auto* backup = Button(page, "超级按钮_数据备份", "备份软件数据");
    restoreFile_ = Edit(page, "编辑框_数据恢复路径");
    lastFolder_ = new QLabel(QStringLiteral("上次备份目录:"), page);
    lastFolder_->setObjectName(QStringLiteral("标签_上次备份目录"));
    auto* chooseFile = Button(page, "超级按钮_选择数据恢复文件", "选择数据恢复文件");
    auto* restore = Button(page, "超级按钮_数据恢复", "恢复软件数据");
    for (QLabel* label : {lastBackup_, lastFolder_}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // long folders must not widen the page
    }

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(2, 2, 2, 2);
    // The backup frame pairs the folder box with its chooser and backup button. The restore frame
    // pairs the file box with its chooser and restore button. In each frame the state label sits
    // below the box.
    column->addWidget(DataFrame(page, "外形框1", "数 据 备 份", backupFolder_, chooseFolder, backup, lastBackup_));
    column->addWidget(DataFrame(page, "外形框2", "数 据 恢 复", restoreFile_, chooseFile, restore, lastFolder_));
    column->addStretch(1);

    connect(chooseFolder, &QPushButton::clicked, this, &SettingsWindow::OnSetBackupFolderClicked);
    connect(backup, &QPushButton::clicked, this, &SettingsWindow::OnBackupClicked);
    connect(chooseFile, &QPushButton::clicked, this, &SettingsWindow::OnChooseRestoreFileClicked);
    connect(restore, &QPushButton::clicked, this, &SettingsWindow::OnRestoreClicked);
    return page;
}

QWidget* SettingsWindow::BuildExpiryPage() {
    auto* page = new QWidget;
    startupAlert_ = new QCheckBox(QStringLiteral("软件启动时有失效和近效试剂载入警示窗口"), page);
    startupAlert_->setObjectName(QStringLiteral("选择框_启动提示"));
    reminderDays_ = Edit(page, "编辑框1");
    // A placeholder until the constructor writes ExpiryReminderDays. The five-character limit caps
    // typing, and the text goes as typed to SaveReminderDays.
    reminderDays_->setText(QStringLiteral("60"));
    reminderDays_->setMaxLength(5);
    reminderDays_->setFixedWidth(44);
    auto* save = Button(page, "按钮1", "设置");
    save->setFixedWidth(40);
    helpOff_ = new QCheckBox(QStringLiteral("关闭软件的即时帮助提示功能（重启软件生效）。"), page);
    helpOff_->setObjectName(QStringLiteral("选择框_关闭帮助提示"));

    auto* legend = new QHBoxLayout;
    legend->addWidget(Text(QStringLiteral("已失效试剂用")));
    legend->addWidget(Text(QStringLiteral("红色"), QStringLiteral("color: red;")));
    legend->addWidget(Text(QStringLiteral("表示")));
    legend->addStretch(1);
    // The sentence runs over two lines, so the page keeps its narrow width.
    auto* nearExpiry = new QHBoxLayout;
    nearExpiry->addWidget(Text(QStringLiteral("将要失效试剂")));
    nearExpiry->addWidget(Text(QStringLiteral("蓝色"), QStringLiteral("color: blue;")));
    nearExpiry->addWidget(Text(QStringLiteral("表示，")));
    nearExpiry->addStretch(1);
    auto* days = new QHBoxLayout;
    days->addWidget(Text(QStringLiteral("设置将要失效试剂天数为")));
    days->addWidget(reminderDays_);
    days->addWidget(Text(QStringLiteral("天。")));
    days->addWidget(save);
    days->addStretch(1);
    auto* column = new QVBoxLayout(page);
    column->addWidget(startupAlert_);
    column->addLayout(legend);
    column->addLayout(nearExpiry);
    column->addLayout(days);
    column->addWidget(helpOff_);
    column->addStretch(1);

    // Both check boxes listen to clicked, which Qt emits for user clicks but not for setChecked.
    // As a result, neither LoadUnitSettings nor the revert in OnStartupAlertSwitchClicked saves
    // again.
    connect(save, &QPushButton::clicked, this, &SettingsWindow::OnSaveReminderDaysClicked);
    connect(startupAlert_, &QCheckBox::clicked, this, &SettingsWindow::OnStartupAlertSwitchClicked);
    connect(helpOff_, &QCheckBox::clicked, this, &SettingsWindow::OnHelpTipsSwitchClicked);
    return page;
}

QWidget* SettingsWindow::BuildAboutPage() {
    auto* page = new QWidget;
    auto* text = new QLabel(QString::fromUtf8(kAboutText), page);
    text->setObjectName(QStringLiteral("标签_软件说明"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 8, 20, 8);
    column->addWidget(text, 1);
    return page;
}

QWidget* SettingsWindow::BuildUnitPage() {
    auto* page = new QWidget;
    // Only the administrator names the laboratory; everyone else reads the names.
    const bool administrator = IsAdministrator(CurrentUserName);
    unitName_ = Edit(page, "编辑框_单位名称");
    unitName_->setReadOnly(!administrator);
    unitName_->setMaxLength(50);
    unitShortName_ = Edit(page, "编辑框_单位简称");
    unitShortName_->setEnabled(administrator);
    unitShortName_->setMaxLength(20);
    auto* grid = new QGridLayout(page);
    grid->addWidget(Text(QStringLiteral("单位名称:")), 0, 0);
    // The full name spans columns 1 and 2. The short name takes column 1 only, leaving column 2
    // for the save button that only the administrator gets.
    grid->addWidget(unitName_, 0, 1, 1, 2);
    grid->addWidget(Text(QStringLiteral("单位简称:")), 1, 0);
    grid->addWidget(unitShortName_, 1, 1);
    if (administrator) {
        auto* save = Button(page, "按钮_保存单位名称", "保存");
        grid->addWidget(save, 1, 2);
        connect(save, &QPushButton::clicked, this, &SettingsWindow::OnSaveUnitNamesClicked);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    return page;
}

// A read failure is reported but does not stop the load: the boxes are still filled from whatever
// record ReadControlInfo returned. DWMC fills the full-name box and YJDM the short-name box. The
// start-up switch comes from the database and the help switch from HelpTipsOff.
void SettingsWindow::LoadUnitSettings() {
    QString failure;
    const ControlInfoRecord info = ReadControlInfo(*db_, &failure);
    ShowReadFailure(failure, this);
    unitName_->setText(info.DWMC);
    unitShortName_->setText(info.YJDM);
    startupAlert_->setChecked(LoadStartupAlertSwitch(*db_));
    helpOff_->setChecked(HelpTipsOff());
}

// An empty ini folder means no backup is set up, and both state labels say so. Otherwise the
// restore frame's label shows the configured folder itself, and the backup label appends the
// stored last-backup time.
void SettingsWindow::ShowBackupState() {
    const QString folder = ReadIni(kBackupSection, QStringLiteral("路径"));
    backupFolder_->setText(folder);
    if (folder.isEmpty()) {
        lastBackup_->setText(QStringLiteral("目前软件没有备份数据!"));
        lastFolder_->setText(QStringLiteral("目前软件没有可恢复的备份数据!"));
        return;
    }
    lastBackup_->setText(QStringLiteral("最近备份时间:") + ReadIni(kBackupSection, QStringLiteral("最后备份时间")));
    lastFolder_->setText(QStringLiteral("上次备份目录:") + folder);
}

// Only the expiry page is guarded by CheckRight; when it refuses, the page, colours and heading
// stay as they were. Otherwise the label whose tag matches turns red and lends its text to the
// heading. For example, ChoosePage(PageData) selects tab 1 and sets the heading to 数据管理.
void SettingsWindow::ChoosePage(int page) {
    if (page == PageExpiry && !CheckRight(21, this)) return;
    pages_->setCurrentIndex(page);
    for (ClickableLabel* label : navLabels_) {
        label->setStyleSheet(label->tag() == page ? kNavChosen : kNavNormal);
        if (label->tag() == page) heading_->setText(label->text());
    }
}

void SettingsWindow::OnSaveReminderDaysClicked() {
    // The raw text goes to SaveReminderDays. The window only shows the message of the outcome, and
    // shows nothing when that message is empty.
    const SettingsOutcome out = SaveReminderDays(*db_, reminderDays_->text());
    if (!out.message.isEmpty()) ShowMessage(out.message, out.title, out.flags, this);
}

void SettingsWindow::OnSaveUnitNamesClicked() {
    // out.field names the box at fault by its object name, for example 编辑框_单位简称, and that box
    // takes the focus after the message. On success both boxes are refilled from the UnitName and
    // ReportTitlePrefix globals rather than from what was typed.
    const SettingsOutcome out = SaveUnitNames(*db_, CurrentUserName, unitName_->text(), unitShortName_->text());
    if (!out.message.isEmpty()) ShowMessage(out.message, out.title, out.flags, this);
    for (QLineEdit* box : {unitName_, unitShortName_})
        if (out.field == box->objectName()) box->setFocus();
    if (!out.ok) return;
    unitName_->setText(UnitName);  // as stored, without the blanks around it
    unitShortName_->setText(ReportTitlePrefix);
}

void SettingsWindow::OnStartupAlertSwitchClicked() {
    // clicked comes after the toggle, so isChecked() is the value to store; only a failed save
    // falls through to the revert.
    if (SaveStartupAlertSwitch(*db_, startupAlert_->isChecked())) return;
    startupAlert_->setChecked(!startupAlert_->isChecked());  // the box keeps showing what is stored
    ShowMessage(WithDatabaseReason(QStringLiteral("启动提示设置保存失败，请重试!"), *db_), kTipTitleAscii, 16, this);
}

// Stored at once with no failure message; the check box's own text says the change applies after a
// restart.
void SettingsWindow::OnHelpTipsSwitchClicked() { SaveHelpTipsOff(helpOff_->isChecked()); }

void SettingsWindow::OnResetSettingsClicked() {
    // Needs right 22 and a Yes to the confirmation. It then writes DefaultBackupFolder as the
    // backup folder and refreshes the data page's labels.
    if (!CheckRight(22, this)) return;
    if (ShowMessage(QStringLiteral("你确定将软件的各项设置恢复到初始值吗？"), kTipTitle, 36, this) != Mb::IdYes) return;
    WriteIni(kBackupSection, QStringLiteral("路径"), DefaultBackupFolder());
    ShowBackupState();
}

void SettingsWindow::OnSetBackupFolderClicked() {
    QString folder = FileDialogs().folder(this, QStringLiteral("请选择你要保存备份数据的文件夹:"));
    // An empty result from the folder chooser is not kept. The default folder replaces it, the
    // user is told which folder that is, and it is shown and written to the ini before any backup.
    if (folder.isEmpty()) {
        folder = DefaultBackupFolder();
        ShowMessage(
            QStringLiteral("数据备份路径不合法，系统将使用〖") + folder + QStringLiteral("〗作为数据备份目录！"),
            kTipTitle, 64, this);
    }
    backupFolder_->setText(folder);
    WriteIni(kBackupSection, QStringLiteral("路径"), folder);
}

void SettingsWindow::OnBackupClicked() {
    // Needs right 17 and a folder in the box before anything is written.
    if (!CheckRight(17, this)) return;
    if (backupFolder_->text().isEmpty()) {
        ShowMessage(QStringLiteral("请选择软件数据的备份路径!"), kTipTitleAscii, 48, this);
        return;
    }
    BackupOutcome out;
    {
        WaitCursor wait;
        out = BackupIntoFolderInUse(*db_, CurrentUserName);
    }
    if (!out.ok) {
        ShowMessage(QStringLiteral("数据备份失败!\n") + out.line, kTipTitleAscii, 64, this);
        return;
    }
    ShowMessage(QStringLiteral("数据已备份成功!当软件数据出错时,可以用〖数据恢复〗功能进行恢复!\n") + out.line,
                kTipTitleAscii, 64, this);
    // The folder in the box is written back so that ShowBackupState reads it from the ini.
    WriteIni(kBackupSection, QStringLiteral("路径"), backupFolder_->text());
    ShowBackupState();  // the page must not go on saying there is no backup
}

// The chooser starts in the configured backup folder and lists .bak files; whatever it returns
// replaces the box's text.
void SettingsWindow::OnChooseRestoreFileClicked() {
    // The restore tells why a backup cannot be used (a folder the user may not enter, say).
    restoreFile_->setText(FileDialogs().openNamedFile(this, QStringLiteral("请选择你要恢复的备份数据："),
                                                      ReadIni(kBackupSection, QStringLiteral("路径")),
                                                      QStringLiteral("备份数据 (*.bak)")));
}

void SettingsWindow::OnRestoreClicked() {
    // Needs right 18. The path is trimmed, so a box holding only blanks counts as empty.
    if (!CheckRight(18, this)) return;
    const QString file = restoreFile_->text().trimmed();
    if (file.isEmpty()) {
        ShowMessage(QStringLiteral("请选择要恢复的备份数据!"), kTipTitleAscii, 48, this);
        return;
    }
    // The copy and the check of a large backup take many seconds: they run off the
    // window's thread, and either may be cancelled until the database is replaced.
    DatabaseRestore restore(file, DatabaseFilePath());
    // A false return from the dialog ends the restore with no message. After staging, a non-empty
    // error() means the copy or the check itself failed, while check().problem says what the check
    // found in the backup.
    if (!RunWithProgressDialog(this, QStringLiteral("正在检查备份数据,数据量大时需要几十秒,请稍候..."),
                               [&](const ProgressReport& report) { restore.stage(kRestoreCheck, report); }))
        return;
    if (!restore.error().isEmpty()) {
        ShowMessage(QStringLiteral("数据恢复失败!\n") + restore.error(), kTipTitleAscii, 64, this);
        return;
    }
    // Every problem other than None gets its own message and ends the restore. The default case
    // catches any other problem and reports the file as not a backup of this program.
    switch (restore.check().problem) {
        case DatabaseProblem::None:
            break;
        case DatabaseProblem::Missing:
            ShowMessage("〖" + file + QStringLiteral("〗文件不存在,不能进行数据恢复!"), kTipTitleAscii, 48, this);
            return;
        case DatabaseProblem::Unreadable:  // a good backup, perhaps: the user must not be told to throw it away
            ShowMessage(UnreadableBackupText(file, restore.check().detail), kTipTitleAscii, 48, this);
            return;
        case DatabaseProblem::Damaged:
            ShowMessage("〖" + file + QStringLiteral("〗中的数据已损坏,不能进行数据恢复!"), kTipTitleAscii, 48, this);
            return;
        case DatabaseProblem::OlderSchema:  // what the upgrade of the copy could not add
            ShowMessage("〖" + file + QStringLiteral("〗是本软件旧版本的备份数据,升级失败,不能进行数据恢复!缺少：") +
                            restore.check().detail,
                        kTipTitleAscii, 48, this);
            return;
        default:
            ShowMessage("〖" + file + QStringLiteral("〗不是本软件的备份数据,不能进行数据恢复!"), kTipTitleAscii, 48,
                        this);
            return;
    }
    // When the staged copy had to be upgraded, the confirmation gains a line saying the backup
    // came from an older version.
    const QString older =
        restore.upgraded() ? QStringLiteral("\n所选的备份数据来自本软件的旧版本，已升级到当前版本。") : QString();
    if (ShowMessage(QStringLiteral("恢复后当前的全部软件数据将被所选的备份数据替换，你确定要恢复吗？") + older,
                    kTipTitle, 36, this) != Mb::IdYes)
        return;
    // The current data is copied aside before anything is replaced. copied starts false, so a
    // callback that never sets it counts as a failure.
    bool copied = false;
    if (!RunWithProgressDialog(this, QStringLiteral("正在保存当前的数据,请稍候..."),
                               [&](const ProgressReport& report) { copied = restore.makeSafetyCopy(report); }))
        return;
    if (!copied) {
        ShowMessage(QStringLiteral("数据恢复失败!\n") + restore.error(), kTipTitleAscii, 64, this);
        return;
    }
    // The list of closed connections is kept so that a failed install can reopen them and the
    // program carries on with its current data.
    const QStringList closed = CloseDatabaseConnections();
    bool installed = false;
    // The dialog's return value is ignored here. installed alone decides, and it stays false
    // unless install() ran and succeeded.
    RunWithProgressDialog(
        this, QStringLiteral("正在恢复数据,请稍候..."), [&](const ProgressReport&) { installed = restore.install(); },
        false);
    if (!installed) {
        ReopenDatabaseConnections(closed);
        ShowMessage(QStringLiteral("数据恢复失败!\n") + restore.error(), kTipTitleAscii, 64, this);
        return;
    }
    // restored_ is what OnSettingsMenuSelected passes to the menu once exec() ends.
    restored_ = true;
    ShowMessage(QStringLiteral("数据已恢复成功,请重新启动软件!"), kTipTitleAscii, 64, this);
    accept();
}

bool OnSettingsMenuSelected(QWidget* owner) {
    // The window runs modally on the stack, and its restored flag is read after exec() returns but
    // before the window is destroyed.
    SettingsWindow window(owner);
    window.exec();
    return window.restored();
}
