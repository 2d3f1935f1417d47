#pragma once

#include <QDialog>
#include <QList>
#include <memory>

class ClickableLabel;
class OneLineLabel;
class Database;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "软件设置": the reminder days, the start-up alert and help switches, the reset of the
// backup folder, backup and restore, and the laboratory's names, which the administrator
// sets. Pages are chosen by the labels on the left; each switch and value is stored the
// moment it is changed, the names when they are saved.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // The pages of 高级选择夹1.
    enum Page { PageInitial = 0, PageData = 1, PageExpiry = 2, PageAbout = 3, PageUnit = 4 };

    explicit SettingsWindow(QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // After a successful restore the program must end at once, without the exit routine.
    bool restored() const { return restored_; }

    void ChoosePage(int page);  // as a click on the page's label
    void OnSaveReminderDaysClicked();
    void OnSaveUnitNamesClicked();
    void OnStartupAlertSwitchClicked();
    void OnHelpTipsSwitchClicked();
    void OnResetSettingsClicked();
    void OnSetBackupFolderClicked();
    void OnBackupClicked();
    void OnChooseRestoreFileClicked();
    void OnRestoreClicked();

    QTabWidget* pages() const { return pages_; }

private:
    QWidget* BuildInitialPage();
    QWidget* BuildDataPage();
    QWidget* BuildExpiryPage();
    QWidget* BuildAboutPage();
    QWidget* BuildUnitPage();
    void LoadUnitSettings();
    void ShowBackupState();

    std::unique_ptr<Database> db_;
    QLabel* heading_;
    QList<ClickableLabel*> navLabels_;
    QTabWidget* pages_;
    QLineEdit* backupFolder_ = nullptr;
    QLabel* lastBackup_ = nullptr;
    QLineEdit* restoreFile_ = nullptr;
    OneLineLabel* lastFolder_ = nullptr;
    QCheckBox* startupAlert_ = nullptr;
    QLineEdit* reminderDays_ = nullptr;
    QCheckBox* helpOff_ = nullptr;
    QLineEdit* unitName_ = nullptr;
    QLineEdit* unitShortName_ = nullptr;
    bool restored_ = false;
};

// The menu entry "软件选项": opens the window; true when a restore asks the program to end.
bool OnSettingsMenuSelected(QWidget* owner);
