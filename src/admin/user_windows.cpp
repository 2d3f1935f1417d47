/*
 * Builds the two account dialogs and the menu entry points that open them. UserAdminWindow lists
 * users in a grid whose hidden third column carries each ID. Choosing a row reads that user into
 * the name box and the rights check boxes. The add, modify and delete buttons pass the boxes'
 * contents to the functions in users.cpp, show the UserOutcome that comes back and focus the box
 * it names. A rights string is built and read in boxes_ order, which is the order RightsTable
 * yields, and the adding_ flag makes adding a two-click action and decides which boxes can be
 * edited. PasswordChangeWindow passes the logged-in user's three typed passwords to
 * ChangeOwnPassword.
 */
#include "admin/user_windows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <set>

#include "admin/rights.h"
#include "admin/rights_check.h"
#include "admin/users.h"
#include "app/globals.h"
#include "ui/window_parts.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"

namespace {

// The add button switches between these two captions as SetAddMode enters and leaves add mode.
const QString kAddCaption = QStringLiteral("新增用户及权限");
const QString kSaveCaption = QStringLiteral("保存新增用户");
// Grid column that holds the user ID; LoadUserList sets its width to 0, so it stays hidden while
// ChosenUserId still reads it.
constexpr int kIdColumn = 2;

// Object names given here are looked up again by findChild, for example to set the exit button's
// tooltip in SetUserAdminHelpTips.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(30);
    return button;
}

// Lays a group's check boxes out in the rows and columns their designed places form.
void LayOutGroup(QGroupBox* group, const QList<std::pair<QCheckBox*, QPoint>>& boxes) {
    // Places are sorted into cells 40 wide and 15 high, and the distinct cells are then numbered
    // in ascending order to give dense grid indexes. For example, places (10,0), (50,0) and
    // (10,20) give x cells 0 and 1 and y cells 0 and 1, so the boxes land at row 0 column 0, row 0
    // column 1 and row 1 column 0.
    std::set<int> xs, ys;
    for (const auto& [box, at] : boxes) {
        xs.insert(at.x() / 40);
        ys.insert(at.y() / 15);
    }
    std::map<int, int> column, row;
    // std::set iterates in ascending order and column.size() grows by one with each insert, so the
    // smallest cell becomes index 0.
    for (int x : xs) column.emplace(x, static_cast<int>(column.size()));
    for (int y : ys) row.emplace(y, static_cast<int>(row.size()));
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    for (const auto& [box, at] : boxes) grid->addWidget(box, row[at.y() / 15], column[at.x() / 40]);
    // An empty stretching row below the last used row keeps the boxes packed at the top of the
    // group.
    grid->setRowStretch(static_cast<int>(row.size()), 1);
}

}  // namespace

UserAdminWindow::UserAdminWindow(QWidget* parent)
    : QDialog(parent),
      db_(std::make_unique<Database>()),
      list_(new DataGrid(this)),
      name_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      selectAll_(new QCheckBox(QStringLiteral("全选权限"), this)),
      add_(Button(this, QStringLiteral("超级按钮_新增用户"), kAddCaption)),
      remove_(Button(this, QStringLiteral("超级按钮_删除用户"), QStringLiteral("删除用户资料"))),
      modify_(Button(this, QStringLiteral("超级按钮_修改信息"), QStringLiteral("修改用户及权限"))) {
    setObjectName(QStringLiteral("UserAdminWindow"));
    setWindowTitle(QString());
    resize(662, 451);

    list_->setObjectName(QStringLiteral("高级表格_用户列表"));
    name_->setObjectName(QStringLiteral("编辑框_用户名称"));
    password_->setObjectName(QStringLiteral("编辑框_用户密码"));
    password_->setEchoMode(QLineEdit::Password);
    selectAll_->setObjectName(QStringLiteral("选择框_权限"));
    auto* exit = Button(this, QStringLiteral("超级按钮_退出窗口"), QStringLiteral("退出当前窗口"));

    auto* listFrame = new QFrame(this);
    listFrame->setObjectName(QStringLiteral("外形框1"));
    listFrame->setFixedWidth(157);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->setContentsMargins(2, 2, 2, 2);
    listLayout->addWidget(list_);

    auto* editFrame = new QFrame(this);
    editFrame->setObjectName(QStringLiteral("外形框2"));
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("用户名称:"), editFrame));
    fields->addWidget(name_);
    fields->addWidget(new QLabel(QStringLiteral("登陆密码"), editFrame));
    fields->addWidget(password_);
    fields->addWidget(selectAll_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, remove_, modify_, exit}) buttons->addWidget(b);
    auto* editLayout = new QVBoxLayout(editFrame);
    editLayout->addLayout(fields);
    editLayout->addLayout(buttons);

    auto* rightsFrame = new QFrame(this);
    rightsFrame->setObjectName(QStringLiteral("外形框3"));
    // Each pair is a group title and the object name of its group box; a RightsTable entry joins a
    // group when its group text matches one of these titles.
    const QList<std::pair<QString, QString>> groups = {{"基础设置", "外形框4"},
                                                       {"报表查询", "外形框6"},
                                                       {"数据和用户", "外形框7"},
                                                       {"单据打印", "外形框8"},
                                                       {"业务操作", "外形框5"}};
    std::map<QString, QGroupBox*> groupBoxes;
    std::map<QString, QList<std::pair<QCheckBox*, QPoint>>> members;
    for (const auto& [title, name] : groups) {
        auto* box = new QGroupBox(title, rightsFrame);
        box->setObjectName(name);
        groupBoxes[title] = box;
    }
    // The order of this loop sets each box's index in boxes_, and that index is the character
    // position the box reads and writes in a user's rights string.
    for (const RightPosition& right : RightsTable()) {
        auto* box = new QCheckBox(right.caption, groupBoxes[right.group]);
        box->setObjectName(right.box);
        // The table's position is also kept on the box as its tag property.
        box->setProperty("tag", right.position);
        boxes_.append(box);
        members[right.group].append({box, right.place});
    }
    // Groups are laid out only after every box exists, because LayOutGroup needs the full set of
    // places to number its rows and columns.
    for (auto& [title, box] : groupBoxes) LayOutGroup(box, members[title]);
    auto* rightsLayout = new QGridLayout(rightsFrame);
    rightsLayout->addWidget(groupBoxes["基础设置"], 0, 0);
    rightsLayout->addWidget(groupBoxes["报表查询"], 0, 1);
    rightsLayout->addWidget(groupBoxes["数据和用户"], 0, 2);
    // Report printing spans both rows of the fourth column, and business operations span the first
    // three columns of the second row.
    rightsLayout->addWidget(groupBoxes["单据打印"], 0, 3, 2, 1);
    rightsLayout->addWidget(groupBoxes["业务操作"], 1, 0, 1, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(editFrame);
    right->addWidget(rightsFrame, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(listFrame);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->addWidget(MakeHeadingLabel(this, QStringLiteral("用户及权限管理"), 46));
    layout->addLayout(body, 1);

    // A row change reaches OnUserGridRowSelected, which pads the chosen user's rights, shows the
    // user and leaves add mode.
    connect(list_, &DataGrid::currentCellMoved, this, [this](int, int) { OnUserGridRowSelected(); });
    connect(selectAll_, &QCheckBox::clicked, this, &UserAdminWindow::OnSelectAllRightsClicked);
    connect(add_, &QPushButton::clicked, this, &UserAdminWindow::OnAddUserClicked);
    connect(modify_, &QPushButton::clicked, this, &UserAdminWindow::OnModifyUserClicked);
    connect(remove_, &QPushButton::clicked, this, &UserAdminWindow::OnDeleteUserClicked);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    // The database has to be open before LoadUserList queries it.
    db_->open(DatabaseFilePath());
    LoadUserList();
    // Tooltips are set only when the ini setting reads exactly 打开.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) SetUserAdminHelpTips();
    FitWindowToScreen(*this);
}

UserAdminWindow::~UserAdminWindow() = default;

void UserAdminWindow::SetUserAdminHelpTips() {
    name_->setToolTip(QStringLiteral("用户名称输入框,输入的用户名显示在登陆窗口的用户列表中."));
    password_->setToolTip(QStringLiteral("用户密码输入框,输入的密码用于你登陆软件!"));
    add_->setToolTip(QStringLiteral("单击将用户名称、用户密码、及所设权限保存到数据库中."));
    modify_->setToolTip(QStringLiteral(
        "单击将修改后的用户名称、用户密码、及所设权限保存到数据库中，注意：管理员用户不能修改权限，其拥有全部权限."));
    remove_->setToolTip(QStringLiteral(
        "单击删除在右表用选择的用户信息。注意：管理员账号不能被删除、已被软件使用的用户名称不能被删除。"));
    findChild<QPushButton*>(QStringLiteral("超级按钮_退出窗口"))->setToolTip(QStringLiteral("退出用户管理界面。"));
    selectAll_->setToolTip(QStringLiteral("选中状态时,将下方权限全部打√,非选中状态时,将下方权限全部取消."));
}

void UserAdminWindow::LoadUserList() {
    // The grid is rebuilt from scratch. Row 0 is the header, so the user at grid row n shows
    // serial number n. Signals are blocked while rows are replaced, so half-built rows never
    // trigger OnUserGridRowSelected.
    QSignalBlocker quiet(list_);
    list_->setRows(1);
    list_->setCols(3);
    list_->setCell(0, 0, QStringLiteral("序号"));
    list_->setCell(0, 1, QStringLiteral("用户名称"));
    list_->setCell(0, 2, QStringLiteral("ID"));
    list_->setColumnWidthPx(0, 60);
    list_->setColumnWidthPx(1, 80);
    list_->setColumnWidthPx(2, 0);
    const RowsRead<UserRow> users = ListUsers(*db_);
    for (const UserRow& user : users) {
        const int row = list_->appendRow();
        list_->setCell(row, 0, QString::number(row));
        list_->setCell(row, 1, user.name);
        list_->setCell(row, kIdColumn, QString::number(user.id));
    }
    // Once signals are unblocked, the first data row is chosen when one exists. ShowSelectedUser
    // is still called directly, so the boxes follow the grid even when it holds only the header
    // row.
    quiet.unblock();
    if (list_->rows() > 1) list_->setCurrentCellAt(1, 0);
    ShowSelectedUser();
    // A failed read is reported after whatever rows were read have been shown.
    ShowReadFailure(users.failure, this);
}

qint64 UserAdminWindow::ChosenUserId() const {
    const int row = list_->currentRowNumber();
    // Row 0 is the header, so only rows from 1 up give an ID; anything else, including no current
    // row, yields 0.
    return row >= 1 ? list_->cell(row, kIdColumn).toLongLong() : 0;
}

void UserAdminWindow::ShowSelectedUser() {
    const qint64 id = ChosenUserId();
    // With no user chosen, no query runs and a default read takes its place.
    const ValueRead<std::optional<UserRow>> read = id > 0 ? ReadUser(*db_, id) : ValueRead<std::optional<UserRow>>();
    if (!read.ok()) {
        // The boxes still hold another user: with no user chosen no save can write them over this one.
        list_->clearCurrentCell();
        UpdateEditability();
        ShowReadFailure(read.failure, this);
        return;
    }
    const std::optional<UserRow>& user = read.value;
    if (!user) {
        UpdateEditability();
        return;
    }
    name_->setText(user->name);
    password_->clear();  // a stored password is never shown; empty keeps it
    password_->setPlaceholderText(QStringLiteral("不修改请留空"));
    // The select-all box is set only when the stored rights are all ones or all zeros; a mixed
    // string leaves it as it was.
    if (user->rights == QString(kRightsLength, '1'))
        selectAll_->setChecked(true);
    else if (user->rights == QString(kRightsLength, '0'))
        selectAll_->setChecked(false);
    // Box i shows character i of the rights. A string shorter than the box list leaves the
    // remaining boxes unchecked: rights 101 with 33 boxes checks boxes 0 and 2 only.
    for (int i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(user->rights.mid(i, 1) == QLatin1String("1"));
    UpdateEditability();
}

void UserAdminWindow::OnUserGridRowSelected() {
    // Rights are padded in the database before the read, so the boxes show the padded string.
    if (const qint64 id = ChosenUserId(); id > 0) PadUserRights(*db_, id);
    ShowSelectedUser();
    // Choosing any row abandons an add in progress.
    SetAddMode(false);
}

void UserAdminWindow::OnSelectAllRightsClicked(bool checked) {
    for (QCheckBox* box : boxes_) box->setChecked(checked);
}

QString UserAdminWindow::BuildRightsString() const {
    QString rights;
    // One character per box in boxes_ order, so the string's length equals the number of boxes.
    for (QCheckBox* box : boxes_) rights += box->isChecked() ? '1' : '0';
    return rights;
}

void UserAdminWindow::SetAddMode(bool adding) {
    adding_ = adding;
    add_->setText(adding ? kSaveCaption : kAddCaption);
    // Modify and delete are off while adding, so the only action left for the typed name and
    // password is saving them as a new user.
    modify_->setEnabled(!adding);
    remove_->setEnabled(!adding);
    password_->setPlaceholderText(adding ? QString() : QStringLiteral("不修改请留空"));
    // Editability depends on adding_, so it is recomputed after the flag changes.
    UpdateEditability();
}

void UserAdminWindow::UpdateEditability() {
    // The administrator keeps his name and every right.
    const bool administrator = !adding_ && ChosenUserId() == kAdministratorId;
    // adding_ lifts the lock because in add mode the boxes describe a new user, even while the
    // administrator's row is still chosen.
    name_->setReadOnly(administrator);
    for (QCheckBox* box : boxes_) box->setEnabled(!administrator);
    selectAll_->setEnabled(!administrator);
}

// outcome.field is an object name. users.cpp uses the same object names that the constructors set,
// so findChild can focus the box at fault.
void UserAdminWindow::Report(const UserOutcome& outcome) {
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.field.isEmpty())
        if (auto* field = findChild<QWidget*>(outcome.field)) field->setFocus();
}

void UserAdminWindow::OnAddUserClicked() {
    // The first click only clears the name and password and enters add mode; the rights boxes keep
    // their checks as the new user's starting rights.
    if (!adding_) {
        password_->clear();
        name_->clear();
        SetAddMode(true);
        name_->setFocus();
        return;
    }
    // On the second click, AddUser trims and checks the input and writes the user.
    const UserOutcome outcome = AddUser(*db_, name_->text(), password_->text(), BuildRightsString());
    Report(outcome);
    if (outcome.missingInput) return;  // add mode stays until the boxes are filled
    // Any other outcome, a success or a refusal such as a duplicate name, leaves add mode. Only a
    // success reloads the list, which then chooses the first row.
    if (outcome.ok) LoadUserList();
    SetAddMode(false);
}

void UserAdminWindow::OnModifyUserClicked() {
    const qint64 id = ChosenUserId();
    // No data row is chosen, because ChosenUserId returned 0.
    if (id <= 0) {
        ShowMessage(QStringLiteral("请选择你要修改的用户信息!"), kTipTitleAscii, 48, this);
        return;
    }
    const UserOutcome outcome = ModifyUser(*db_, id, name_->text(), password_->text(), BuildRightsString());
    Report(outcome);
    if (outcome.ok) {
        // The stored row is read back because ModifyUser trims the name and forces the
        // administrator's name, so the grid and the box show what was actually written.
        if (const std::optional<UserRow> user = ReadUser(*db_, id).value) {
            list_->setCell(list_->currentRowNumber(), 1, user->name);
            name_->setText(user->name);
        }
        // The password box is cleared so that the next save leaves the password unchanged.
        password_->clear();
    }
}

void UserAdminWindow::OnDeleteUserClicked() {
    // Only the header row remains when there are no users.
    if (list_->rows() <= 1) {
        ShowMessage(QStringLiteral("目前没有可删除用户信息!"), kTipTitleAscii, 48, this);
        return;
    }
    const qint64 id = ChosenUserId();
    if (id <= 0) {
        ShowMessage(QStringLiteral("请选择你要删除的用户信息!"), kTipTitleAscii, 48, this);
        return;
    }
    const QString name = list_->cell(list_->currentRowNumber(), 1);
    // Refusals that need no question come first: a user named by movements, the administrator, or
    // the logged-in user.
    const UserOutcome check = CheckUserDeletion(*db_, id, name, CurrentUserId.toLongLong());
    if (!check.ok) {
        Report(check);
        return;
    }
    // Only the OK answer to the confirmation goes on to the delete.
    if (ShowMessage("您真的要删除〖" + name + "〗的用户信息吗？", QStringLiteral("删除提示:"), 49, this) != Mb::IdOk)
        return;
    const UserOutcome outcome = DeleteUser(*db_, id, name);
    Report(outcome);
    // Reloading renumbers the serial column and chooses the first row again.
    if (outcome.ok) LoadUserList();
}

PasswordChangeWindow::PasswordChangeWindow(QWidget* parent)
    : QDialog(parent),
      db_(std::make_unique<Database>()),
      old_(new QLineEdit(this)),
      new_(new QLineEdit(this)),
      confirm_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PasswordChangeWindow"));
    setWindowTitle(QStringLiteral("密码修改"));
    resize(244, 221);
    old_->setObjectName(QStringLiteral("编辑框_原密码"));
    new_->setObjectName(QStringLiteral("编辑框_新密码"));
    confirm_->setObjectName(QStringLiteral("编辑框_新密码确认"));
    auto* form = new QGridLayout;
    // Each row pairs a label with its box, and all three boxes hide their text.
    const QList<std::pair<QString, QLineEdit*>> rows = {
        {"原 密 码：", old_}, {"新 密 码：", new_}, {"新密码确认：", confirm_}};
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].second->setEchoMode(QLineEdit::Password);
        form->addWidget(new QLabel(rows[i].first, this), i, 0);
        form->addWidget(rows[i].second, i, 1);
    }
    auto* change = new QPushButton(QStringLiteral("修改密码"), this);
    change->setObjectName(QStringLiteral("按钮_修改密码"));
    auto* exit = new QPushButton(QStringLiteral("退出修改"), this);
    exit->setObjectName(QStringLiteral("按钮_退出修改"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(change);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* version = new QLabel(QStringLiteral("最新版本：3.3版"), this);
    version->setObjectName(QStringLiteral("标签5"));
    version->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeadingLabel(this, QStringLiteral("密码修改"), 40));
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(version);
    connect(change, &QPushButton::clicked, this, &PasswordChangeWindow::OnChangePasswordClicked);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    // A failed open is shown at once, and the window still opens.
    if (!db_->open(DatabaseFilePath())) ShowMessage(QStringLiteral("数据库打开失败!"), QString(), 0, this);
    FitWindowToScreen(*this);
}

PasswordChangeWindow::~PasswordChangeWindow() = default;

void PasswordChangeWindow::OnChangePasswordClicked() {
    // CurrentUserId holds the ID as text, so it is converted here. The object names 编辑框_原密码 and
    // 编辑框_新密码确认 match the fields ChangeOwnPassword may name.
    const UserOutcome outcome =
        ChangeOwnPassword(*db_, CurrentUserId.toLongLong(), old_->text(), new_->text(), confirm_->text());
    ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.field.isEmpty())
        if (auto* field = findChild<QWidget*>(outcome.field)) field->setFocus();
}

void OnUserManagementMenuSelected(QWidget* owner) {
    // The window opens only when CheckRight(20, owner) returns true.
    if (!CheckRight(20, owner)) return;
    // Modal: exec returns when the dialog closes, and the stack object is destroyed when this
    // function returns.
    UserAdminWindow window(owner);
    window.exec();
}

void OnChangePasswordMenuSelected(QWidget* owner) {
    // The administrator is recognised by name here and sent to the user window, where ModifyUser
    // changes the administrator's password.
    if (CurrentUserName == kAdministratorName) {
        ShowMessage(QStringLiteral("你是管理员,请到软件设置中的用户管理中修改密码!"),
                    QStringLiteral("朔禾软件友情提示"), 64, owner);
        return;
    }
    PasswordChangeWindow window(owner);
    window.exec();
}
