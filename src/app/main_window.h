#pragma once

#include <QWidget>
#include <memory>

#include "app/main_frame.h"

class BarcodePrintPage;
class ClickableLabel;
class Database;
class PurchasePage;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class ReportQueryPage;
class StockInPage;
class StockOutPage;
class TitleStrip;
class WriteOffPage;

// The program's frame after login: a borderless window with the navigation labels
// and caption buttons on its top bar, the work pages in the middle and the user,
// hint and date line on its bottom bar. It fills the screen's work area or,
// toggled, a 1000 x 640 centred frame, and can hide to the tray.
class MainWindow : public QWidget, public MainFrame {
    Q_OBJECT
public:
    // Opens the window's own connection; `ok()` tells whether it opened.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    bool ok() const;

    // MainFrame
    Database& database() override;
    void ResetNavigationLabels() override;
    void HighlightNavigationLabel(int tag) override;
    void SelectPage(int page) override;
    QWidget* frameWindow() override { return this; }

    void FitMainWindowToWorkArea();
    void ToggleMainWindowSize();
    void ShowCurrentUserLabel();
    void ShowDateAndVersion();

    // Refill the work pages' drop-down lists after the lookup lists or the suppliers change.
    void ReloadLookupCombos() override;
    void UpdateOrderSummaryLabel() override;
    void ReloadSupplierCombo();

    // The close button and the tray's "退出软件": the exit routine with its backup offer,
    // then the closing steps unless the user returns to the window.
    void OnExitRequested();
    // The closing steps: the exit row of the usage log, the tray icon removed, the end.
    void ExitProgram();
    // The end after a restore: at once, without the exit routine or its log row.
    void EndAfterRestore();

    QMenu* settingsMenu() const { return settingsMenu_; }
    QMenu* trayMenu() const { return trayMenu_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    StockInPage* stockInPage() const { return stockIn_; }
    ReportQueryPage* reportPage() const { return reports_; }
    BarcodePrintPage* barcodePage() const { return barcode_; }

    // The weekday name of a date, "星期日" to "星期六".
    static QString WeekdayNameOf(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildFrame();
    void BuildMenus();
    void LayoutTopBar();
    void OnNavLabelPressed(int tag, QPoint globalPos);
    void OnSettingsNavLabelClicked(QPoint globalPos);
    void OnMinimizeToTrayClicked();
    void OnTrayOpenMenuSelected();
    void OnCalculatorMenuSelected();
    void OnNotepadMenuSelected();
    void OnOpenInstallFolderMenuSelected();
    void OnOpenBackupFolderMenuSelected();
    void OpenUsageLogWindow();
    void OpenVersionInfoWindow();
    void OpenFaqWindow();

    std::unique_ptr<Database> db_;  // 外部数据库1
    QWidget* topBar_ = nullptr;
    QList<ClickableLabel*> navLabels_;
    TitleStrip* titleStrip_ = nullptr;
    QPushButton* minimizeButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTabWidget* pages_ = nullptr;
    ClickableLabel* userLabel_ = nullptr;
    ClickableLabel* hintLabel_ = nullptr;
    ClickableLabel* timeLabel_ = nullptr;
    StockInPage* stockIn_ = nullptr;
    StockOutPage* stockOut_ = nullptr;
    WriteOffPage* writeOff_ = nullptr;
    PurchasePage* purchase_ = nullptr;
    ReportQueryPage* reports_ = nullptr;
    BarcodePrintPage* barcode_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    bool exiting_ = false;
};
