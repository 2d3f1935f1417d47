#pragma once

// Every window the program opens and every work page of the main window, each made as its
// opener makes it, for the tests that go through all of them. A window added to the program
// is added here, and every such test covers it.
#include <QObject>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "admin/database_upgrade_window.h"
#include "admin/info_windows.h"
#include "admin/settings_window.h"
#include "admin/usage_log_window.h"
#include "admin/user_windows.h"
#include "app/globals.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "catalog/base_fields_window.h"
#include "catalog/certificate_preview.h"
#include "catalog/merchant_editor_window.h"
#include "catalog/reagent_editor_window.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "purchase/order_tracking.h"
#include "purchase/order_tracking_window.h"
#include "purchase/purchase_lines.h"
#include "purchase/purchase_module_window.h"
#include "purchase/purchase_search_window.h"
#include "status/alert_window.h"
#include "status/reagent_overview_window.h"
#include "stockin/order_stock_in_window.h"
#include "stockout/movement_edit_window.h"
#include "stockout/notice_window.h"

namespace program_windows {

struct WindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    const char* nav = nullptr;  // for the main window: the navigation label of the page shown
    bool original = false;      // and whether it is toggled to its original size
};

template <typename W, typename... Args>
std::function<std::unique_ptr<QWidget>()> Opens(Args... args) {
    return [=] { return std::unique_ptr<QWidget>(new W(args...)); };
}

// The main window whose report page comes back to the given view (ReportSubPage) when its
// navigation label is clicked.
inline std::function<std::unique_ptr<QWidget>()> OpensOnReportView(int subPage) {
    return [=] {
        auto window = std::make_unique<MainWindow>();
        ReportSubPage = subPage;
        return std::unique_ptr<QWidget>(std::move(window));
    };
}

// The purchase page as the search window sees it, living as long as the window.
class SearchHost : public QObject, public PurchaseSearchHost {
public:
    using QObject::QObject;
    DataGrid& purchaseGrid() override { return grid_; }
    void SetupPurchaseOrderGrid() override {
        grid_.setRows(1);
        grid_.setCols(PurchaseColumn::Count);
    }
    void UpdateOrderSummaryLabel() override {}

private:
    DataGrid grid_;
};

inline std::unique_ptr<QWidget> OpenPurchaseSearch() {
    auto* host = new SearchHost;
    auto window = std::make_unique<PurchaseSearchWindow>(*host, PurchaseSearchTarget{});
    host->setParent(window.get());
    return window;
}

// The windows in the order a tour of the program meets them; the main window once per page,
// at the screen's size and at its original size.
inline const std::vector<WindowCase>& ProgramWindows() {
    static const std::vector<WindowCase> cases = {
        {"login", Opens<LoginWindow>()},
        {"database upgrade", Opens<DatabaseUpgradeWindow>()},
        {"main window, stock-in page", Opens<MainWindow>(), "标签_试剂入库"},
        {"main window, stock-out page", Opens<MainWindow>(), "标签_试剂出库"},
        {"main window, write-off page", Opens<MainWindow>(), "标签_试剂报损"},
        {"main window, purchase page", Opens<MainWindow>(), "标签_试剂采购"},
        {"main window, report page", Opens<MainWindow>(), "标签_报表查询"},
        {"main window, barcode label page", Opens<MainWindow>(), "标签_条码打印"},
        {"main window, stock query view", OpensOnReportView(2), "标签_报表查询"},
        {"main window, general ledger view", OpensOnReportView(3), "标签_报表查询"},
        {"main window, reagent ledger view", OpensOnReportView(4), "标签_报表查询"},
        {"main window, chart view", OpensOnReportView(5), "标签_报表查询"},
        {"original size, stock-in page", Opens<MainWindow>(), "标签_试剂入库", true},
        {"original size, stock-out page", Opens<MainWindow>(), "标签_试剂出库", true},
        {"original size, write-off page", Opens<MainWindow>(), "标签_试剂报损", true},
        {"original size, purchase page", Opens<MainWindow>(), "标签_试剂采购", true},
        {"original size, report page", Opens<MainWindow>(), "标签_报表查询", true},
        {"original size, barcode label page", Opens<MainWindow>(), "标签_条码打印", true},
        {"original size, stock query view", OpensOnReportView(2), "标签_报表查询", true},
        {"original size, general ledger view", OpensOnReportView(3), "标签_报表查询", true},
        {"original size, reagent ledger view", OpensOnReportView(4), "标签_报表查询", true},
        {"original size, chart view", OpensOnReportView(5), "标签_报表查询", true},
        {"users", Opens<UserAdminWindow>()},
        {"password", Opens<PasswordChangeWindow>()},
        {"settings", Opens<SettingsWindow>()},
        {"usage log", Opens<UsageLogWindow>()},
        {"version", Opens<VersionInfoWindow>()},
        {"questions", Opens<FaqWindow>()},
        {"lookup lists", Opens<BaseFieldsWindow>(std::function<void()>())},
        {"suppliers", Opens<MerchantEditorWindow>(MerchantMode::Supplier, std::function<void()>())},
        {"manufacturers", Opens<MerchantEditorWindow>(MerchantMode::Manufacturer, std::function<void()>())},
        {"certificate preview", Opens<CertificatePreviewWindow>()},
        {"reagent editor", Opens<ReagentEditorWindow>()},
        {"stock-in from orders", Opens<OrderStockInWindow>()},
        {"notice", Opens<NoticeWindow>(NoticeState::NoStock, QStringLiteral("没有库存"))},
        {"notice of an expired batch", Opens<NoticeWindow>(NoticeState::Expired, QStringLiteral("试剂过期"))},
        {"stock-in correction", Opens<MovementEditWindow>(MovementKind::StockIn, qint64(0))},
        {"stock-out correction", Opens<MovementEditWindow>(MovementKind::StockOut, qint64(0))},
        {"write-off correction", Opens<MovementEditWindow>(MovementKind::WriteOff, qint64(0))},
        {"reagent overview", Opens<ReagentOverviewWindow>()},
        {"alerts", Opens<AlertWindow>()},
        {"purchase search", OpenPurchaseSearch},
        {"purchase modules", Opens<PurchaseModuleWindow>()},
        {"order regrouping", Opens<OrderTrackingWindow>(kOrderRegroupingMode, QString())},
        {"shortage registration", Opens<OrderTrackingWindow>(kShortageRegistrationMode, QString())},
    };
    return cases;
}

// The administrator with every right in the laboratory 检验科, as a tour of the windows starts.
inline void LogInForTour() {
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserId = QStringLiteral("1");
    CurrentUserRights = QString(40, QLatin1Char('1'));
    UnitName = QStringLiteral("检验科");
    ReportSubPage = 1;
}

// The case's window made and shown, the main window on its page (and at its original size
// where the case asks); null when the window system did not show it.
inline std::unique_ptr<QWidget> OpenShown(const WindowCase& c) {
    std::unique_ptr<QWidget> window = c.open();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (c.nav) QTest::mouseClick(window->findChild<ClickableLabel*>(QString::fromUtf8(c.nav)), Qt::LeftButton);
    if (c.original) static_cast<MainWindow*>(window.get())->ToggleMainWindowSize();
    return window;
}

}  // namespace program_windows
