#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class DataGrid;
class Database;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct UserOutcome;

// Users and their 33 rights: a list of users beside the name, a password box and the
// rights check boxes. A new user is added in two clicks of the add button.
class UserAdminWindow : public QDialog {
    Q_OBJECT
public:
    explicit UserAdminWindow(QWidget* parent = nullptr);
    ~UserAdminWindow() override;

    void LoadUserList();
    void OnAddUserClicked();
    void OnModifyUserClicked();
    void OnDeleteUserClicked();

    DataGrid* userList() const { return list_; }
    // The rights check boxes, position 1 first.
    const QList<QCheckBox*>& rightBoxes() const { return boxes_; }

private:
    void ShowSelectedUser();
    void OnUserGridRowSelected();
    void OnSelectAllRightsClicked(bool checked);
    QString BuildRightsString() const;
    qint64 ChosenUserId() const;  // 0 when no data row is chosen
    void SetAddMode(bool adding);
    void UpdateEditability();
    void Report(const UserOutcome& outcome);
    void SetUserAdminHelpTips();

    std::unique_ptr<Database> db_;
    DataGrid* list_;
    QLineEdit* name_;
    QLineEdit* password_;
    QCheckBox* selectAll_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* modify_;
    QList<QCheckBox*> boxes_;
    bool adding_ = false;
};

// The logged-in user changes his own password.
class PasswordChangeWindow : public QDialog {
    Q_OBJECT
public:
    explicit PasswordChangeWindow(QWidget* parent = nullptr);
    ~PasswordChangeWindow() override;

    void OnChangePasswordClicked();

private:
    std::unique_ptr<Database> db_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
};

// The menu entries and the status label that lead to these windows.
void OnUserManagementMenuSelected(QWidget* owner);
void OnChangePasswordMenuSelected(QWidget* owner);
