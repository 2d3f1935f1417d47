#pragma once

#include <QString>

// State shared by the whole program for one run.

// The logged-in user, set once by the login.
inline QString CurrentUserName;
inline QString CurrentUserId;      // the user's ID as text
inline QString CurrentUserRights;  // the rights string, one "1" or "0" per feature

// The laboratory's settings, read from the control row when the login window opens.
inline int ExpiryReminderDays = 0;
inline QString UnitName;
inline QString ReportTitlePrefix;

// Ask for the login password before the first correction or undo of a movement.
inline bool AskPasswordBeforeEdit = false;

// The main window's navigation and report state.
inline int CurrentNavPage = 1;   // 1 stock-in ... 6 barcode labels, 7 the settings menu
inline QString MainWindowState;  // "最大化" or "原始"
inline int ReportSubPage = 1;    // 1 movement queries, 2 stock, 3 general ledger, 4 reagent ledger, 5 charts
inline int LastQueryKind = 0;    // the report view laid out last (1 to 7)
inline QString StockReportMode;  // layout of the stock and ledger grids
inline QString WeekdayName;      // today's weekday, "星期日" to "星期六"

inline const QString kAdministratorName = QStringLiteral("管理员");
inline const QString kProgramTitle = QStringLiteral("检验科试剂管理系统");
inline const QString kProgramVersion = QStringLiteral("4.2");

// The standard titles of the program's message boxes.
inline const QString kTipTitle = QStringLiteral("朔禾软件友情提示：");
inline const QString kTipTitleAscii = QStringLiteral("朔禾软件友情提示:");

#include <QRandomGenerator>

// The program's random generator, seeded at start.
inline QRandomGenerator& ProgramRandom() {
    static QRandomGenerator generator;
    return generator;
}

// Hand-over values of the catalogue windows, written by their openers.
inline int BaseFieldStartCategory = 0;  // lookup list to show first: 0 the root, 1 to 5 the categories
inline QString BaseFieldOpener;         // "主窗口" or "试剂编辑窗口"
inline QString BaseFieldCategoryName;   // the lookup list chosen last
inline QString MerchantEditorOpener;    // "主窗口" or "试剂编辑窗口"
