#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class Database;
class DatabaseUpgrade;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

// The page the upgrade window opens on: 0 when the code was typed at login, 1 on the
// stock-in page.
inline int UpgradeWindowStartTab = 0;

// "数据库升级": brings an older database up to the current schema, one button per step
// and a one-click upgrade per older release; every step appends its lines to the
// result box.
class DatabaseUpgradeWindow : public QDialog {
    Q_OBJECT
public:
    explicit DatabaseUpgradeWindow(QWidget* parent = nullptr);
    ~DatabaseUpgradeWindow() override;

    QPlainTextEdit* results() const { return results_; }

private:
    // Runs one step of the upgrade, then shows what it reported.
    template <typename Step>
    void Run(Step step);

    std::unique_ptr<Database> db_;
    std::unique_ptr<DatabaseUpgrade> upgrade_;
    QTabWidget* pages_;
    QRadioButton* upTo32_;
    QRadioButton* of33_;
    QPlainTextEdit* results_;
};

// Handler of the password box of the login window and of the storage-place list of the
// stock-in page: when the whole text is the upgrade code, clears it and, once the
// administrator's password has been given, opens the upgrade window on `startTab`.
// Returns whether the text was the code.
bool OpenUpgradeWindowOnCode(const QString& text, int startTab, QWidget* parent, const std::function<void()>& clear);
