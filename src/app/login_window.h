#pragma once

#include <QWidget>
#include <memory>

class Database;
class ItemComboBox;
class MainWindow;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TitleStrip;

// The login window: a small borderless window with the user list and the password.
// It stays alive, hidden, while the main window works.
class LoginWindow : public QWidget {
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);
    ~LoginWindow() override;

    // Makes sure of the database and opens the window's connection, then of the backup
    // folder (PrepareStartupSettings), lists the users and reads the laboratory's settings.
    // False, with a message shown, when the database cannot be made or opened; nothing is
    // then written anywhere.
    bool Initialize();

    void OnLoginClicked();
    MainWindow* mainWindow() const { return main_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadUsersAndControlInfo();
    void SetLoginHelpTips();
    void OnLoginHelpSwitchClicked(bool checked);

    std::unique_ptr<Database> db_;  // 外部数据库1
    ItemComboBox* users_;
    QLineEdit* password_;
    QPushButton* loginButton_;
    QPushButton* exitButton_;
    QCheckBox* helpSwitch_;
    TitleStrip* titleStrip_;
    MainWindow* main_ = nullptr;
};
