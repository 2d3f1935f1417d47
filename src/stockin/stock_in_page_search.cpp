// The stock-in page's reagent search: the search box, the candidate grid and the group list.
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "platform/data_grid.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "stockin/stock_in_page.h"
#include "stockin/stock_in_page_parts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

// Every search entry point runs this first. The grid keeps only its title row, and the chosen
// reagent is reset to 0.
void StockInPage::SetupStockInSearchGrid() {
    static const char* const headers[SearchCol::Count] = {"序号", "拼音代码", "试剂名称", "条形码", "规格",  "单位",
                                                          "组别", "批准文号", "生产厂家", "试剂ID", "厂家ID"};
    const QSignalBlocker quiet(searchGrid_);
    searchGrid_->setRows(1);
    searchGrid_->setCols(SearchCol::Count);
    // The titles are narrow UTF-8 literals, so they are converted before they are written.
    for (int col = 0; col < SearchCol::Count; ++col) searchGrid_->setCell(0, col, QString::fromUtf8(headers[col]));
    // The default widths list 11 values, one per column. The last two, ReagentId and
    // ManufacturerId, get 0.
    LoadGridColumnWidths(searchGrid_, kSearchGridSection, kSearchGridWidths);
    // A new list means a new choice: the reagent taken over from the old one is let go.
    chosenReagentId_ = 0;
    chosenManufacturerId_ = 0;
}

void StockInPage::FillStockInSearchGrid(const QList<StockInCandidate>& rows) {
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const StockInCandidate& c = rows[i];
        // Number is 1-based, because the grid's data rows start at 1 below the title row.
        texts.append({QString::number(i + 1), c.pinyin, c.name, c.barcode, c.packageSize, c.unit, c.group, c.approval,
                      c.manufacturerName, QString::number(c.reagentId), c.manufacturerId});
    }
    const QSignalBlocker quiet(searchGrid_);
    // Filling with signals blocked raises no cursor event, so no row is taken over while the list
    // is written.
    searchGrid_->fillRows(texts);
}

void StockInPage::ShowSearchCaption(const StockInSearchCaption& caption) {
    searchCaption_->setWholeText(caption.text, caption.figures);
}

void StockInPage::SearchReagentsForStockIn() {
    SetupStockInSearchGrid();
    // The name box is cleared together with the grid, so no earlier reagent's name stays beside an
    // empty choice.
    nameBox_->setText(QString());
    const QString typed = searchBox_->text();
    const bool limited = supplierLimit_->isChecked();
    // -1 is passed when the supplier box has no current item.
    const qint64 supplier = supplierBox_->currentIndex() >= 0 ? supplierBox_->currentValue() : -1;
    const StockInSearchResult result = ::SearchReagentsForStockIn(db(), typed, limited, supplier, QDate::currentDate());
    // When no query was run, the grid stays empty and the caption is left as it was.
    if (!result.queried) return;
    if (!result.failure.isEmpty()) {  // the grid stays empty and nothing is counted
        searchCaption_->setWholeText(QString());
        ShowReadFailure(result.failure, window());
        return;
    }
    FillStockInSearchGrid(result.rows);
    ShowSearchCaption(TypedSearchCaption(typed, int(result.rows.size())));

    // An All search never takes a row over by itself.
    if (result.kind == StockInSearchKind::All) return;
    // A single candidate equal to the typed text is taken over at once.
    int exact = -1;
    if (result.rows.size() <= 1) exact = FindExactCandidate(result.rows, result.kind, typed);
    if (exact >= 0) {
        // exact + 1 skips the title row. Moving the cursor to that row raises the cursor event
        // that takes the reagent over.
        searchGrid_->setCurrentCellAt(exact + 1, StockInSearchColumn(result.kind));
        return;
    }
    // An unlimited name search replaces the count caption with one built from the stripped text.
    if (result.kind == StockInSearchKind::Name && !limited)
        ShowSearchCaption(NameSearchCaption(result.stripped, int(result.rows.size())));
}

void StockInPage::SearchReagentsBySupplierHistory() {
    // Nothing happens unless the supplier limit is checked. The grid and caption keep their
    // contents.
    if (!supplierLimit_->isChecked()) return;
    const int index = supplierBox_->currentIndex();
    const qint64 supplier = index >= 0 ? supplierBox_->currentValue() : -1;
    SetupStockInSearchGrid();
    const RowsRead<StockInCandidate> rows = ListSupplierReagentsForStockIn(db(), supplier, QDate::currentDate());
    FillStockInSearchGrid(rows.rows);
    ShowSearchCaption(
        rows.ok() ? SupplierReagentsCaption(index >= 0 ? supplierBox_->itemText(index) : QString(), int(rows.size()))
                  : StockInSearchCaption{});
    ShowReadFailure(rows.failure, window());
}

// Returns true when the key was handled here and false to let other keys through. Up and Down move
// focus to the neighbouring boxes. Enter with no query kind is swallowed.
bool StockInPage::OnStockInSearchKeyPressed(int key) {
    if (key == Qt::Key_Up) {
        FocusControl(invoiceBox_, false);
        return true;
    }
    if (key == Qt::Key_Down) {
        FocusControl(batchBox_, false);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const QString typed = searchBox_->text();
    const StockInSearchKind kind = ClassifyStockInEnter(typed);
    if (kind == StockInSearchKind::NoQuery) return true;
    const int col = StockInSearchColumn(kind);
    // A search that finds one row takes it over itself if it matches the typed text. Only lists of
    // two or more rows are searched here; otherwise Enter just moves on to the batch box.
    if (searchGrid_->rows() > 2) {
        for (int row = 1; row < searchGrid_->rows(); ++row) {
            if (searchGrid_->cell(row, col) == typed) {
                // Choosing the row that is current already raises no cursor event: take it over here.
                if (searchGrid_->currentRowNumber() == row)
                    OnStockInSearchGridRowSelected();
                else
                    searchGrid_->setCurrentCellAt(row, SearchCol::Pinyin);
                return true;
            }
        }
    }
    FocusControl(batchBox_, false);
    return true;
}

void StockInPage::OnSupplierLimitClicked() {
    // The checkbox state is written to the INI file as 真 or 假 before the search reruns under the
    // new limit.
    WriteIni(QStringLiteral("供应商限制"), QStringLiteral("开启"),
             supplierLimit_->isChecked() ? QStringLiteral("真") : QStringLiteral("假"));
    SearchReagentsForStockIn();
}

void StockInPage::OnChooseStockInGroupClicked() {
    // The list is positioned before it is shown. On a failed read it stays visible and empty.
    LayoutFloatingParts();
    groupList_->raise();
    groupList_->show();
    groupList_->clear();
    const RowsRead<QString> groups = ListStockInReagentGroups(db());
    groupList_->addItems(groups.rows);
    groupList_->scrollToTop();  // emptying the list left its scroll offset: the groups open at the first
    ShowReadFailure(groups.failure, window());
}

void StockInPage::OnStockInGroupListSelected(QListWidgetItem* item) {
    // A null item is ignored. Otherwise the list is hidden and lowered before the group's reagents
    // fill the grid.
    if (!item) return;
    const QString group = item->text();
    groupList_->hide();
    groupList_->lower();
    SetupStockInSearchGrid();
    const RowsRead<StockInCandidate> rows = ListGroupReagentsForStockIn(db(), group);
    FillStockInSearchGrid(rows.rows);
    ShowSearchCaption(rows.ok() ? GroupReagentsCaption(group, int(rows.size())) : StockInSearchCaption{});
    ShowReadFailure(rows.failure, window());
}
