// The purchase page's requisition sheet, workbook, the usage tips of a line and the
// buttons that open the purchasing windows.
#include <QDate>
#include <QLabel>

#include "app/globals.h"
#include "app/main_frame.h"
#include "data/usage_log.h"
#include "platform/data_grid.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "purchase/order_generation_sub_page.h"
#include "purchase/order_list_sub_page.h"
#include "purchase/order_tracking.h"
#include "purchase/order_tracking_window.h"
#include "purchase/purchase_module_window.h"
#include "purchase/purchase_forecast.h"
#include "purchase/purchase_page.h"
#include "purchase/purchase_page_parts.h"
#include "purchase/purchase_orders.h"
#include "purchase/purchase_sheet.h"
#include "stockout/slip_sheets.h"
#include "ui/report_printer.h"
#include "ui/report_sheet.h"
#include "ui/window_parts.h"
#include "ui/workbook_export.h"

namespace {

// Print and export usage-log entries share this category.
const QString kPurchaseLogCategory = QStringLiteral("采购订单");

}  // namespace

void LayPurchaseSheet(ReportGrid& sheet, const PurchaseSheetContent& content) {
    // The column count comes from the width list. The second row carries the condition line in
    // bold, aligned left.
    ReportSheet::Frame frame;
    frame.columns = int(content.widths.size());
    frame.title = content.title;
    frame.titleHeight = 50;
    frame.secondRow = content.conditionLine;
    frame.secondRowHeight = 0;
    frame.secondRowFont = 24;
    frame.secondRowAlignment = ReportSheet::kLeft;
    frame.secondRowBold = true;
    frame.widths = content.widths;
    ReportSheet::Start(sheet, frame);
    QList<int> columns;
    // Every column is copied in order; with 12 widths the list is 0 through 11.
    for (int c = 0; c < frame.columns; ++c) columns.append(c);
    ReportSheet::AppendRows(sheet, content.rows, columns);
    ReportSheet::Body body;
    body.headingFont = 25;
    body.bodyFont = 22;
    ReportSheet::FormatBody(sheet, body);
    // Prices and amounts of the data rows stand to the right.
    const int last = sheet.rowCount();
    // Columns 7 and 9 are right-aligned only when rows follow the body's first row, starting one
    // row below it.
    if (last > body.firstRow)
        for (int column : {7, 9}) sheet.setAlignment(body.firstRow + 1, column, last, column, ReportSheet::kRight);

    // The footer is appended after the body is formatted, so the body formatting does not reach
    // it. It is merged across the row and centred in bold.
    const int footer = sheet.appendRow();
    sheet.mergeRow(footer);
    sheet.setText(footer, 1, content.footer);
    sheet.setFontSize(footer, 1, footer, frame.columns, 24);
    sheet.setBold(footer, 1, footer, frame.columns, true);
    sheet.setAlignment(footer, 1, footer, frame.columns, ReportSheet::kCentred);
    ReportSheet::Finish(sheet, 3, ReportSheet::kPortrait);
}

PurchaseSheetInput PurchasePage::SheetInput() const {
    PurchaseSheetInput input;
    // Row 0, the heading, goes into rows but not into quantities or prices. rows therefore always
    // holds one more entry than each number list, and a cell without a number counts as 0.
    for (int row = 0; row < grid_->rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < PurchaseColumn::Count; ++col) cells.append(grid_->cell(row, col));
        input.rows.append(cells);
        if (row == 0) continue;
        input.quantities.append(grid_->cellNumber(row, PurchaseColumn::Quantity).value_or(0));
        input.prices.append(grid_->cellNumber(row, PurchaseColumn::Price).value_or(0));
    }
    // The group flag follows the display box index 1 on the order list, or the origin kind on the
    // generation page.
    input.groupList =
        onOrderList() ? orderList_->displayBox()->currentIndex() == 1 : ListOrigin().kind == OrderSourceKind::Group;
    input.titlePrefix = ReportTitlePrefix;
    input.userName = CurrentUserName;
    input.today = QDate::currentDate();
    return input;
}

void PurchasePage::OnPrintPurchaseOrderClicked() {
    if (const PurchaseOutcome right = CheckPurchasePrintRight(CurrentUserRights, CurrentUserName); !right.ok) {
        ShowMessage(right.message, right.title, right.flags, window());
        return;
    }
    // Fewer than 2 rows means only the heading is present.
    if (grid_->rows() < 2) {
        ShowMessage(QStringLiteral("目前还没有可打印的试剂采购定单信息！"), kTipTitle, 48, window());
        return;
    }
    LayPurchaseSheet(PrintDataSource(), BuildPurchaseSheet(SheetInput()));
    PrintDataSourcePrinter().showPreview(owner());
    // The usage log is written once the preview has been shown, whether or not anything is printed
    // from it.
    WriteUsageLog(db(), kPurchaseLogCategory, QStringLiteral("打印采购订单"));
}

void PurchasePage::OnExportPurchaseOrderClicked() {
    if (const PurchaseOutcome right = CheckPurchaseExportRight(CurrentUserRights, CurrentUserName); !right.ok) {
        ShowMessage(right.message, right.title, right.flags, window());
        return;
    }
    if (grid_->rows() < 2) {
        ShowMessage(QStringLiteral("目前没有可导出的试剂采购数据,请生成定单后再进行导出!"), kTipTitleAscii, 64,
                    window());
        return;
    }
    // The workbook receives the rows including the heading row. The log entry is written only when
    // the export reports Written, so a cancelled or failed export leaves no entry.
    const PurchaseWorkbookContent content = BuildPurchaseWorkbook(SheetInput().rows, ReportTitlePrefix);
    WorkbookExport job;
    job.defaultFileName = content.title;
    job.sheetName = content.title;
    job.titleText = content.title;
    job.titleColumns = content.columns;
    job.rows = content.rows;
    job.columns = content.columns;
    job.successMessage = content.successMessage;
    if (RunWorkbookExport(job, window()) == ExportResult::Written)
        WriteUsageLog(db(), kPurchaseLogCategory, QStringLiteral("导出采购订单"));
}

// --- Usage tips of the selected line

void PurchasePage::ShowOrderReagentUsageTips() {
    const int row = grid_->currentRowNumber();
    // Tips need a data row in a full purchase grid and a whole-number reagent id; otherwise the
    // labels keep what they showed.
    if (grid_->rows() < 2 || row < 1 || grid_->cols() < PurchaseColumn::Count) return;
    bool whole = false;
    const qint64 reagentId = grid_->cell(row, PurchaseColumn::ReagentId).toLongLong(&whole);
    if (!whole) return;
    const ReagentUsageTips tips = OrderReagentUsageTips(db(), reagentId, grid_->cell(row, PurchaseColumn::Name));
    if (!tips.failure.isEmpty()) {
        // A failed read clears the tips, so no label keeps figures of another reagent.
        ClearUsageTips();
        ShowReadFailure(tips.failure, window());
        return;
    }
    const QStringList texts = {tips.heading,    tips.name,         tips.firstUse,     tips.totalUsed, tips.totalMoney,
                               tips.monthlyUse, tips.averagePrice, tips.monthlyMoney, tips.stock,     tips.stockTests};
    // Labels match the texts by position. A label past the tenth text gets the empty string from
    // value().
    for (int i = 0; i < tipLabels_.size(); ++i) tipLabels_[i]->setWholeText(texts.value(i));
}

// --- The purchasing windows

void PurchasePage::OnOpenPurchaseModulesClicked() { OpenPurchaseModuleWindow(owner()); }

// Regrouping opens with no order number, while shortage registration passes the current order
// number.
void PurchasePage::OnRegroupOrdersClicked() { OpenOrderTrackingWindow(kOrderRegroupingMode, QString(), owner()); }

void PurchasePage::OnRegisterShortageClicked() {
    // An empty order number means that no order node is current, which the context-menu path never
    // reaches because that menu appears only over an order.
    if (currentOrderNumber().isEmpty()) {
        ShowMessage(QStringLiteral("请选择你要进行缺货登记的订单号！"), kTipTitle, 64, window());
        return;
    }
    OnRegisterShortageMenuSelected();
}

void PurchasePage::OnRegisterShortageMenuSelected() {
    OpenOrderTrackingWindow(kShortageRegistrationMode, currentOrderNumber(), owner());
}

// Windows open over the frame's window when there is one, and over this page's window otherwise.
QWidget* PurchasePage::owner() { return frame_.frameWindow() ? frame_.frameWindow() : window(); }

void PurchasePage::OnAddReagentToOrderClicked() {
    const std::optional<PurchaseSearchTarget> target = SearchTarget();
    if (!target) return;
    // The reagents added make or extend the list of the source chosen.
    if (!target->savedOrder && !proposal_) proposal_ = ChosenOrigin();
    OpenPurchaseSearchWindow(*this, *target, owner());
}

std::optional<PurchaseSearchTarget> PurchasePage::SearchTarget() {
    PurchaseSearchTarget target;
    // On the generation page the user needs the generator right and a level-2 source node, and the
    // source kind comes from the generation mode. On the order list an order must be chosen and
    // pass CheckAddToOrder, the kind comes from the display box, and the source name is split from
    // the order number.
    if (!onOrderList()) {
        if (const PurchaseOutcome right = CheckGeneratorRight(CurrentUserRights, CurrentUserName); !right.ok) {
            ShowMessage(right.message, right.title, right.flags, window());
            return std::nullopt;
        }
        if (LazyTree::levelOf(generation_->sourceTree()->currentItem()) != 2) {
            ShowMessage(QStringLiteral("请在左侧树形框中选择相应[供应商]、[试剂组别]、[自定义模块]、[按体检人数模块]"
                                       "后再行添加试剂记录操作。"),
                        kTipTitle, 64, window());
            return std::nullopt;
        }
        const std::optional<PurchaseSourceKind> kind = PurchaseSourceKindAt(generation_->mode());
        // A mode index outside 0 to 3 yields no kind and ends the search without a message.
        if (!kind) return std::nullopt;
        target.context = {*kind, currentSourceName()};
        return target;
    }
    const QString number = currentOrderNumber();
    if (number.isEmpty()) {
        ShowMessage(QStringLiteral("请在左侧树形框中选择已生成的订单名称。"), kTipTitle, 64, window());
        return std::nullopt;
    }
    const PurchaseOutcome check = CheckAddToOrder(db(), number, orderList_->orderKind(), CurrentUserName);
    if (!check.ok) {
        ShowMessage(check.message, check.title, check.flags, window());
        return std::nullopt;
    }
    const std::optional<PurchaseSourceKind> kind = PurchaseSourceKindAt(orderList_->displayBox()->currentIndex());
    if (!kind) return std::nullopt;
    QString sourceName;
    SplitOrderNumber(number, &sourceName, nullptr);
    target.context = {*kind, sourceName};
    target.savedOrder = true;
    target.orderNumber = number;
    target.orderKind = orderList_->orderKind();
    return target;
}
