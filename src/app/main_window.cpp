/*
 * The program's main window is a borderless frame with three parts: a top bar of seven navigation
 * labels and three caption buttons, a page control holding the work pages, and a bottom bar
 * showing the user, a hint and the date. It opens its own Database connection and passes itself to
 * every page it builds, so the pages reach that connection and the navigation helpers through it.
 * The current page and window size live in the globals CurrentNavPage, MainWindowState and
 * LastQueryKind. Every close goes through OnExitRequested.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "admin/exit_routine.h"
#include "admin/info_windows.h"
#include "admin/settings_window.h"
#include "admin/usage_log_window.h"
#include "admin/user_windows.h"
#include "app/frame_art.h"
#include "catalog/base_fields_window.h"
#include "catalog/merchant_editor_window.h"
#include "catalog/reagent_editor_window.h"
#include "app/globals.h"
#include "app/login.h"
#include "data/date_text.h"
#include "data/usage_log.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/title_strip.h"
#include "purchase/purchase_page.h"
#include "reports/report_query_page.h"
#include "status/alert_window.h"
#include "status/reagent_overview_window.h"
#include "status/stock_views.h"
#include "stockin/barcode_print_page.h"
#include "stockin/stock_in_page.h"
#include "stockout/stock_out_page.h"
#include "ui/barcode_control.h"
#include "ui/window_parts.h"

namespace {

// Fixed height of the top bar frame; the navigation labels sit at y 38 inside it and are 32 tall.
constexpr int kTopBarHeight = 70;
constexpr int kBottomBarHeight = 30;
constexpr int kEdgeWidth = 10;
// These are the two values MainWindowState takes here. ToggleMainWindowSize treats any value other
// than kOriginal as maximised, and the title strip lets the window be dragged only while the value
// is not kMaximised.
const QString kMaximised = QStringLiteral("最大化");
const QString kOriginal = QStringLiteral("原始");

struct NavEntry {
    const char* name;
    const char* text;
};
// The order here gives the tags: the first entry becomes tag 1 and the seventh tag 7, matching
// NavTag. Reordering entries changes which page each label opens.
const NavEntry kNavEntries[] = {
    {"标签_试剂入库", "试剂入库"}, {"标签_试剂出库", "试剂出库"}, {"标签_试剂报损", "试剂报损"},
    {"标签_试剂采购", "试剂采购"}, {"标签_报表查询", "报表查询"}, {"标签_条码打印", "条码打印"},
    {"标签_软件设置", "软件设置"},
};

// Labels made here are found again by object name in LayoutTopBar, so the name passed must match
// the one used there.
QLabel* FrameLabel(QWidget* parent, const QString& name, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

// Caption buttons take no focus, so clicking them leaves the keyboard focus in whatever field is
// being edited.
QPushButton* CaptionButton(QWidget* parent, const QString& name, const QString& text, const QString& style) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setStyleSheet(style);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Reads UnitName and CurrentUserName at call time, so calling it again after the settings window
// picks up a changed laboratory name.
QString CurrentUserLine() { return QStringLiteral(" 当前用户：") + UnitName + "[" + CurrentUserName + "]"; }

}  // namespace

// The frame and menus are built before the connection exists. Nothing in them touches the database
// during construction.
MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MainWindow"));
    // Closing only hides the window; the login window owns it and deletes it in its own
    // destructor.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowIcon(ProgramIcon());

    BuildFrame();
    BuildMenus();
    // The barcode control is placed on the barcode page's board at (3, 5), 210 by 70, only when
    // one is available.
    if (BarcodeControl* control = MainBarcodeControl()) control->host(barcode_->board(), 3, 5, 210, 70);

    db_ = std::make_unique<Database>();
    // The open's result is not checked here; ok() reports it, and the login window tests ok()
    // right after construction.
    db_->open(DatabaseFilePath());

    FitMainWindowToWorkArea();
    setWindowTitle(kProgramTitle + " " + kProgramVersion);
    // CurrentNavPage 1 means the stock-in page, matching case 1 in ToggleMainWindowSize.
    CurrentNavPage = 1;
    MainWindowState = kMaximised;
    pages_->setCurrentIndex(PageStockIn);
    ShowCurrentUserLabel();
    // Highlighting must follow ShowCurrentUserLabel, which resets every navigation label to the
    // normal look.
    HighlightNavigationLabel(NavStockIn);
    stockIn_->ShowStockInPage();
    // The alert window opens beside this window, once it is on screen.
    QTimer::singleShot(0, this, [this] { ShowStartupAlertsIfEnabled(*this); });
    hintLabel_->setToolTip(QStringLiteral("单击这里弹出试剂使用信息一览表"));
    AskPasswordBeforeEdit = true;
    ReportSubPage = 1;
}

MainWindow::~MainWindow() = default;

// True only when the connection object exists and its open succeeded.
bool MainWindow::ok() const { return db_ && db_->isOpen(); }

// Dereferences db_ without a check. This file never resets db_, so it stays valid for the window's
// lifetime.
Database& MainWindow::database() { return *db_; }

void MainWindow::BuildFrame() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Top bar: background pieces, title strip, navigation labels and caption buttons,
    // placed by LayoutTopBar from the bar's width.
    topBar_ = new QFrame(this);
    topBar_->setObjectName(QStringLiteral("外形框_窗口上"));
    topBar_->setFixedHeight(kTopBarHeight);
    topBar_->setStyleSheet("#外形框_窗口上 { " + FrameStyle::TopBar + " }");
    // The three background pieces are only named and styled here. LayoutTopBar places them later
    // by name, and it skips any name it cannot find.
    for (const char* name : {"标签_上左", "标签_上中", "标签_上右"})
        FrameLabel(topBar_, QString::fromUtf8(name), QStringLiteral("background: transparent;"));
    // The window moves by its strip only at its original size.
    titleStrip_ =
        new TitleStrip(QStringLiteral("  ") + kProgramTitle, topBar_, [] { return MainWindowState != kMaximised; });
    titleStrip_->setObjectName(QStringLiteral("透明标签"));
    titleStrip_->setStyleSheet(FrameStyle::StripText + " font-size: 15pt; font-weight: bold;");
    titleStrip_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Double-clicking the title strip does the same as the restore button.
    connect(titleStrip_, &ClickableLabel::doubleClicked, this, &MainWindow::ToggleMainWindowSize);

    // tag rises by one per entry, so the label at list index i carries tag i + 1.
    // HighlightNavigationLabel relies on that when it indexes with tag - 1.
    int tag = 1;
    for (const NavEntry& entry : kNavEntries) {
        auto* label = new ClickableLabel(QString::fromUtf8(entry.text), topBar_);
        label->setObjectName(QString::fromUtf8(entry.name));
        label->setTag(tag);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(70, 32);
        label->setCursor(Qt::PointingHandCursor);
        // tag is captured by value, so each label reports its own number.
        connect(label, &ClickableLabel::pressed, this, [this, tag](QPoint at) { OnNavLabelPressed(tag, at); });
        navLabels_.append(label);
        ++tag;
    }
    minimizeButton_ =
        CaptionButton(topBar_, QStringLiteral("图形按钮_最小化"), QStringLiteral("—"), FrameStyle::CaptionButton);
    restoreButton_ =
        CaptionButton(topBar_, QStringLiteral("图形按钮_还原"), QStringLiteral("□"), FrameStyle::CaptionButton);
    closeButton_ =
        CaptionButton(topBar_, QStringLiteral("图形按钮_关闭"), QStringLiteral("✕"), FrameStyle::CloseButton);
    minimizeButton_->setToolTip(QStringLiteral("最小化到托盘"));
    restoreButton_->setToolTip(QStringLiteral("切换窗口大小"));
    closeButton_->setToolTip(QStringLiteral("退出软件"));
    connect(minimizeButton_, &QPushButton::clicked, this, &MainWindow::OnMinimizeToTrayClicked);
    connect(restoreButton_, &QPushButton::clicked, this, &MainWindow::ToggleMainWindowSize);
    connect(closeButton_, &QPushButton::clicked, this, &MainWindow::OnExitRequested);
    root->addWidget(topBar_);

    // Middle: the two edges and the page frame with the page control.
    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(FrameLabel(this, QStringLiteral("标签_左中"), FrameStyle::Edge));
    auto* pageFrame = new QFrame(this);
    pageFrame->setObjectName(QStringLiteral("外形框_界面"));
    auto* pageLayout = new QVBoxLayout(pageFrame);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pages_ = new HiddenTabsWidget(pageFrame);
    pages_->setObjectName(QStringLiteral("高级选择夹_界面"));
    pages_->setDocumentMode(true);
    pageLayout->addWidget(pages_);
    middle->addWidget(pageFrame, 1);
    middle->addWidget(FrameLabel(this, QStringLiteral("标签_右中"), FrameStyle::Edge));
    // Items 0 and 2 of the middle row are the two edge labels; item 1 is the page frame, which
    // takes all the stretch.
    for (int i : {0, 2}) middle->itemAt(i)->widget()->setFixedWidth(kEdgeWidth);
    root->addLayout(middle, 1);

    // The pages are built after pages_ exists and are given this window, whose connection they
    // use.
    stockIn_ = new StockInPage(*this);
    stockOut_ = new StockOutPage(*this);
    writeOff_ = new WriteOffPage(*this);
    purchase_ = new PurchasePage(*this);
    reports_ = new ReportQueryPage(*this);
    barcode_ = new BarcodePrintPage(*this);
    // Each page scrolls where the window is smaller than the page needs (a small screen, or
    // the window toggled to its original size).
    pages_->addTab(ScrollablePage(stockIn_), QStringLiteral("试剂入库"));
    pages_->addTab(ScrollablePage(stockOut_), QStringLiteral("试剂出库"));
    pages_->addTab(ScrollablePage(writeOff_), QStringLiteral("试剂报损"));
    pages_->addTab(ScrollablePage(purchase_), QStringLiteral("试剂采购"));
    pages_->addTab(ScrollablePage(reports_), QStringLiteral("查询报表"));
    // This empty page fills index 5 so that the barcode page lands at index 6, matching PageUnused
    // and PageBarcode in the Page enum.
    pages_->addTab(new QWidget, QString());
    pages_->addTab(ScrollablePage(barcode_), QStringLiteral("条码打印"));

    // Bottom bar: the current user, the hint and the date and version line.
    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("外形框_窗口下"));
    bottom->setFixedHeight(kBottomBarHeight);
    bottom->setStyleSheet("#外形框_窗口下 { " + FrameStyle::BottomBar + " }");
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    userLabel_ = new ClickableLabel(QString(), bottom);
    userLabel_->setObjectName(QStringLiteral("透明标签_当前用户"));
    // An Ignored horizontal policy lets the stretch factors alone set the widths, so long text
    // does not widen the bar.
    userLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    userLabel_->setCursor(Qt::PointingHandCursor);
    hintLabel_ = new ClickableLabel(QStringLiteral("试剂使用信息一览"), bottom);
    hintLabel_->setObjectName(QStringLiteral("透明标签_底部提示信息"));
    hintLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hintLabel_->setAlignment(Qt::AlignCenter);
    hintLabel_->setCursor(Qt::PointingHandCursor);
    timeLabel_ = new ClickableLabel(QString(), bottom);
    timeLabel_->setObjectName(QStringLiteral("透明标签_时间提示"));
    timeLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    timeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLabel_->setCursor(Qt::PointingHandCursor);
    for (QLabel* label :
         {static_cast<QLabel*>(userLabel_), static_cast<QLabel*>(hintLabel_), static_cast<QLabel*>(timeLabel_)})
        label->setStyleSheet(FrameStyle::StripText);
    // Shares in the proportions of the designed widths, so that a narrow screen still fits.
    bottomRow->addWidget(userLabel_, 300);
    // At a bar 965 wide the three labels get 300, 360 and 305. At 1930 wide, each gets double.
    bottomRow->addWidget(hintLabel_, 360);
    bottomRow->addWidget(timeLabel_, 305);
    connect(timeLabel_, &ClickableLabel::pressed, this, &MainWindow::OpenVersionInfoWindow);
    connect(hintLabel_, &ClickableLabel::pressed, this, [] { OnBottomInfoLabelClicked(); });
    // Clicking the user name opens the password change, the same as the menu's 修改登陆密码 entry.
    connect(userLabel_, &ClickableLabel::pressed, this, [this] { OnChangePasswordMenuSelected(this); });
    root->addWidget(bottom);
}

void MainWindow::BuildMenus() {
    settingsMenu_ = new QMenu(QStringLiteral("设置"), this);
    settingsMenu_->setObjectName(QStringLiteral("设置"));
    connect(settingsMenu_->addAction(QStringLiteral("警示窗口")), &QAction::triggered, this,
            [this] { OnAlertWindowMenuSelected(this); });
    connect(settingsMenu_->addAction(QStringLiteral("试剂信息一览")), &QAction::triggered, this,
            [this] { OnReagentOverviewMenuSelected(this); });
    connect(settingsMenu_->addAction(QStringLiteral("软件使用日志")), &QAction::triggered, this,
            &MainWindow::OpenUsageLogWindow);

    QMenu* software = settingsMenu_->addMenu(QStringLiteral("软件设置"));
    connect(software->addAction(QStringLiteral("软件选项")), &QAction::triggered, this, [this] {
        // A true result ends the program through EndAfterRestore, which writes no usage-log row.
        // Otherwise only the user line is redrawn.
        if (OnSettingsMenuSelected(this))
            EndAfterRestore();
        else
            userLabel_->setText(CurrentUserLine());  // the laboratory's name may have changed
    });
    connect(software->addAction(QStringLiteral("用户管理")), &QAction::triggered, this,
            [this] { OnUserManagementMenuSelected(this); });
    connect(software->addAction(QStringLiteral("修改登陆密码")), &QAction::triggered, this,
            [this] { OnChangePasswordMenuSelected(this); });
    connect(software->addAction(QStringLiteral("软件常见问题解答")), &QAction::triggered, this,
            &MainWindow::OpenFaqWindow);
    connect(software->addAction(QStringLiteral("软件版本信息")), &QAction::triggered, this,
            &MainWindow::OpenVersionInfoWindow);

    QMenu* basics = settingsMenu_->addMenu(QStringLiteral("基础设置"));
    basics->addSeparator();
    connect(basics->addAction(QStringLiteral("供应商设置")), &QAction::triggered, this, [this] {
        // Only the supplier editor gets a callback, because the stock-in page's supplier combo is
        // the one list this editor changes. The manufacturer editor passes none.
        OpenMerchantEditor(this, MerchantMode::Supplier, QStringLiteral("主窗口"), [this] { ReloadSupplierCombo(); });
    });
    connect(basics->addAction(QStringLiteral("生产厂家设置")), &QAction::triggered, this,
            [this] { OpenMerchantEditor(this, MerchantMode::Manufacturer, QStringLiteral("主窗口"), {}); });
    basics->addSeparator();
    connect(basics->addAction(QStringLiteral("基础字段设置")), &QAction::triggered, this,
            [this] { OnBaseFieldSettingsMenuSelected(this, [this] { ReloadLookupCombos(); }); });
    connect(basics->addAction(QStringLiteral("试剂信息编辑")), &QAction::triggered, this,
            [this] { OpenReagentEditor(this); });

    QMenu* tools = settingsMenu_->addMenu(QStringLiteral("辅助工具"));
    connect(tools->addAction(QStringLiteral("计算器")), &QAction::triggered, this,
            &MainWindow::OnCalculatorMenuSelected);
    connect(tools->addAction(QStringLiteral("记事本")), &QAction::triggered, this, &MainWindow::OnNotepadMenuSelected);
    connect(tools->addAction(QStringLiteral("打开安装目录")), &QAction::triggered, this,
            &MainWindow::OnOpenInstallFolderMenuSelected);
    connect(tools->addAction(QStringLiteral("进入数据备份文件夹")), &QAction::triggered, this,
            &MainWindow::OnOpenBackupFolderMenuSelected);

    trayMenu_ = new QMenu(QStringLiteral("托盘菜单"), this);
    trayMenu_->setObjectName(QStringLiteral("托盘菜单"));
    connect(trayMenu_->addAction(QStringLiteral("打开软件")), &QAction::triggered, this,
            &MainWindow::OnTrayOpenMenuSelected);
    connect(trayMenu_->addAction(QStringLiteral("退出软件")), &QAction::triggered, this, &MainWindow::OnExitRequested);

    tray_ = new QSystemTrayIcon(ProgramIcon(), this);
    tray_->setToolTip(kProgramTitle + kProgramVersion);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click (Trigger) pops up the tray menu; double clicks and other activations
        // do nothing.
        if (reason == QSystemTrayIcon::Trigger) trayMenu_->popup(QCursor::pos());
    });
}

// Places every top-bar child by hand from the bar's width; resizeEvent calls it each time the size
// changes.
void MainWindow::LayoutTopBar() {
    const int w = topBar_->width();
    auto place = [this](const char* name, int x, int y, int width, int height) {
        if (auto* widget = topBar_->findChild<QWidget*>(QString::fromUtf8(name)))
            widget->setGeometry(x, y, width, height);
    };
    place("标签_上左", -1, 0, 298, 80);
    // For w = 1000 the middle piece starts at 297 and is 601 wide, ending at 898, where the right
    // piece (w - 102) begins. qMax keeps the width at 0 when w is below 399.
    place("标签_上中", 297, 0, qMax(0, w - 399), 80);
    place("标签_上右", w - 102, 0, 102, 80);
    // The strip stops 90 short of the right edge, just before the minimise button at w - 85, so it
    // never lies under the caption buttons.
    titleStrip_->setGeometry(0, 0, qMax(0, w - 90), 35);
    // For w = 1000 the labels start at 220 and stand 80 apart, and the seventh, 70 wide, ends at
    // 770.
    const int first = (w - 560) / 2;
    for (int i = 0; i < navLabels_.size(); ++i) navLabels_[i]->move(first + i * 80, 38);
    // The three buttons meet edge to edge: minimise ends at w - 62, restore ends at w - 39, and
    // close ends at w - 1.
    minimizeButton_->setGeometry(w - 85, 0, 23, 23);
    restoreButton_->setGeometry(w - 62, -1, 23, 23);
    closeButton_->setGeometry(w - 39, 0, 38, 23);
    // Raising keeps the buttons above the right background piece, which covers the same corner.
    for (QWidget* top : {static_cast<QWidget*>(minimizeButton_), static_cast<QWidget*>(restoreButton_),
                         static_cast<QWidget*>(closeButton_)})
        top->raise();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutTopBar();
    // The date line is refreshed on every resize. No timer in this file updates it otherwise.
    ShowDateAndVersion();
}

// Any close made before exiting_ is set, including one from the window manager, is turned into an
// exit request. EndAfterRestore and ExitProgram set exiting_ before calling close(), so their
// close passes through.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!exiting_) {
        event->ignore();
        OnExitRequested();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::ResetNavigationLabels() {
    for (ClickableLabel* label : navLabels_) label->setStyleSheet(FrameStyle::NavNormal);
}

void MainWindow::HighlightNavigationLabel(int tag) {
    // Tags outside 1 to the number of labels are ignored.
    if (tag >= 1 && tag <= navLabels_.size()) navLabels_[tag - 1]->setStyleSheet(FrameStyle::NavHighlight);
}

void MainWindow::SelectPage(int page) { pages_->setCurrentIndex(page); }

void MainWindow::FitMainWindowToWorkArea() {
    // Falls back to the primary screen while the window has none yet. With no screen at all, the
    // geometry is left unchanged.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) setGeometry(screen->availableGeometry());
}

void MainWindow::ShowCurrentUserLabel() {
    userLabel_->setText(CurrentUserLine());
    // Leaves every label in the normal look; callers highlight one afterwards.
    ResetNavigationLabels();
}

QString MainWindow::WeekdayNameOf(const QDate& date) {
    static const char* const names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // dayOfWeek counts Monday as 1 and Sunday as 7, so the table starts at Monday; a Sunday gives
    // names[6], 星期日.
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

void MainWindow::ShowDateAndVersion() {
    const QDate today = QDate::currentDate();
    // Also stores the name in the WeekdayName global for other code to read.
    WeekdayName = WeekdayNameOf(today);
    timeLabel_->setText(DateText(today) + " " + WeekdayName + QStringLiteral("  版本：") + kProgramVersion);
}

void MainWindow::ToggleMainWindowSize() {
    // Any state other than kOriginal is treated as maximised, so the next toggle shrinks the
    // window.
    if (MainWindowState == kOriginal) {
        FitMainWindowToWorkArea();
        MainWindowState = kMaximised;
    } else {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // The original size is 1000 by 640, centred on the screen's available area when a screen
        // is known.
        QRect frame(0, 0, 1000, 640);
        if (screen) frame.moveCenter(screen->availableGeometry().center());
        setGeometry(frame);
        MainWindowState = kOriginal;
    }
    // After the size change, the current page's set-up is run again so it fits the new size.
    // CurrentNavPage 7 (settings), like any value outside 1 to 6, runs nothing.
    switch (CurrentNavPage) {
        case 1:
            stockIn_->ShowStockInPage();
            break;
        case 2:
            stockOut_->ShowStockOutPage();
            break;
        case 3:
            writeOff_->ShowWriteOffPage();
            break;
        case 4:
            purchase_->ShowPurchasePage();
            break;
        case 5:
            reports_->ShowReportQueryPage();
            // For the reports page, LastQueryKind picks the sub-page to rebuild. Kinds 1 to 3
            // refill the movement filters, then build the stock-in, stock-out or write-off tree.
            // Kinds 4 to 7 each re-show one sub-page, and any other value rebuilds nothing.
            switch (LastQueryKind) {
                case 1:
                    reports_->FillMovementQueryFilters();
                    reports_->SetupStockInQueryTree();
                    break;
                case 2:
                    reports_->FillMovementQueryFilters();
                    reports_->SetupStockOutQueryTree();
                    break;
                case 3:
                    reports_->FillMovementQueryFilters();
                    reports_->SetupWriteOffQueryTree();
                    break;
                case 4:
                    reports_->stockQuery()->ShowStockQuerySubPage();
                    break;
                case 5:
                    reports_->ShowGeneralLedgerSubPage();
                    break;
                case 6:
                    reports_->ShowReagentLedgerSubPage();
                    break;
                case 7:
                    reports_->charts()->ShowChartReportSubPage();
                    break;
                default:
                    break;
            }
            break;
        case 6:
            barcode_->ShowBarcodePrintPage();
            break;
        default:
            break;
    }
}

void MainWindow::OnNavLabelPressed(int tag, QPoint globalPos) {
    switch (tag) {
        // Only the first three pages get CurrentNavPage set here. Purchase, reports and barcode
        // are handed to their pages' own click handlers.
        case NavStockIn:
            CurrentNavPage = 1;
            stockIn_->ShowStockInPage();
            break;
        case NavStockOut:
            CurrentNavPage = 2;
            stockOut_->ShowStockOutPage();
            break;
        case NavWriteOff:
            CurrentNavPage = 3;
            writeOff_->ShowWriteOffPage();
            break;
        case NavPurchase:
            purchase_->OnPurchaseNavLabelClicked();
            break;
        case NavReports:
            reports_->OnReportQueryNavLabelClicked();
            break;
        case NavBarcode:
            barcode_->OnBarcodeNavLabelClicked();
            break;
        case NavSettings:
            OnSettingsNavLabelClicked(globalPos);
            break;
        default:
            break;
    }
}

// Settings selects no page: it highlights its label, sets CurrentNavPage 7 so a size toggle
// re-runs nothing, and pops up the menu where the label was pressed.
void MainWindow::OnSettingsNavLabelClicked(QPoint globalPos) {
    ResetNavigationLabels();
    HighlightNavigationLabel(NavSettings);
    CurrentNavPage = 7;
    settingsMenu_->popup(globalPos);
}

void MainWindow::OnMinimizeToTrayClicked() {
    showMinimized();
    // Without a system tray the window is only minimised, and no icon appears.
    if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();
}

void MainWindow::OnTrayOpenMenuSelected() {
    setVisible(true);
    // Marks the window as original size without changing its geometry, so the strip can drag it
    // and the next toggle fits it to the work area.
    MainWindowState = kOriginal;
    setWindowState(Qt::WindowNoState);
    raise();
    activateWindow();
}

void MainWindow::UpdateOrderSummaryLabel() {
    // Skips the call while the purchase page has not been built.
    if (purchase_) purchase_->UpdateOrderSummaryLabel();
}

void MainWindow::ReloadLookupCombos() {
    stockIn_->RefillStoragePlaces();
    stockOut_->RefillLookupLists();
    writeOff_->RefillLookupLists();
}

void MainWindow::ReloadSupplierCombo() { stockIn_->RefillSuppliers(); }

void MainWindow::OnExitRequested() {
    // Repeated requests after exiting has begun do nothing.
    if (exiting_) return;
    // A date typed and not yet judged is judged first: refused, its message is the one shown, and
    // the question waits for the date to be typed again (the tray's 退出软件 takes no focus from it).
    if (DateEntryRefusedIn(*this)) return;
    // The backup prompt is told whether this run is on a client, meaning IsRunningOnClient()
    // returns 1. Only a true answer ends the program.
    if (ExitWithBackupPrompt(*db_, IsRunningOnClient() == 1, this)) ExitProgram();
}

void MainWindow::EndAfterRestore() {
    // exiting_ must be set before close(), or closeEvent would turn this close back into an exit
    // request.
    exiting_ = true;
    tray_->hide();
    close();
    QCoreApplication::exit(0);
}

void MainWindow::ExitProgram() {
    if (exiting_) return;
    exiting_ = true;
    // The logout row is written before the window closes; the guard above keeps it to one row per
    // run.
    WriteUsageLog(*db_, QStringLiteral("登陆退出"), QStringLiteral("退出管理系统"));
    tray_->hide();
    close();
    QCoreApplication::exit(0);
}

void MainWindow::OnCalculatorMenuSelected() {
    // A false result from StartDetached shows a warning with icon code 48, and nothing else is
    // tried.
    if (!StartDetached(DesktopCalculator()))
        ShowMessage(QStringLiteral("没有找到可以运行的计算器程序！"), kTipTitle, 48, this);
}

void MainWindow::OnNotepadMenuSelected() {
    if (!StartDetached(DesktopTextEditor()))
        ShowMessage(QStringLiteral("没有找到可以运行的文本编辑器程序！"), kTipTitle, 48, this);
}

void MainWindow::OnOpenInstallFolderMenuSelected() { QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramFolder())); }

void MainWindow::OnOpenBackupFolderMenuSelected() {
    // Opens the folder named in the settings file, or the same default the start-up housekeeping
    // uses when none is named.
    QString folder = ReadIni(QStringLiteral("数据备份目录"), QStringLiteral("路径"));
    if (folder.isEmpty()) folder = DefaultBackupFolder();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void MainWindow::OpenUsageLogWindow() {
    // The log, version and FAQ windows are modal; exec blocks until each is closed, and each is
    // destroyed when the method returns.
    UsageLogWindow window(this);
    window.exec();
}

void MainWindow::OpenVersionInfoWindow() {
    VersionInfoWindow window(this);
    window.exec();
}

void MainWindow::OpenFaqWindow() {
    FaqWindow window(this);
    window.exec();
}
