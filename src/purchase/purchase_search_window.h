#pragma once

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

#include "purchase/purchase_search.h"

class Database;
class DataGrid;
class LazyTree;
class QCheckBox;
class QLineEdit;

// What the purchase search window needs of the purchase page that opens it.
class PurchaseSearchHost {
public:
    virtual ~PurchaseSearchHost() = default;

    // The page's purchase grid 高级表格_试剂采购 (15 columns, see PurchaseColumn); the
    // window reads its 试剂ID column for the duplicate question and appends one row per
    // added reagent, with numbers kept beside 库存, 拟购, 单价 and 金额.
    virtual DataGrid& purchaseGrid() = 0;
    // The page's SetupPurchaseOrderGrid: header row only, 15 columns, titles and stored
    // widths. Called before the first row is appended to a grid that holds only its header.
    virtual void SetupPurchaseOrderGrid() = 0;
    // The page's UpdateOrderSummaryLabel, called after each added row.
    virtual void UpdateOrderSummaryLabel() = 0;
};

// Where the added reagents go, as the add-reagent button (添加试剂) hands it over after its
// own checks (a source item chosen, or a saved order that is neither approved, nor another
// user's, nor regrouped).
struct PurchaseSearchTarget {
    // The kind of the page's mode (组合框_订单生成方式 or 组合框_订单显示方式, entries 0 to 3,
    // PurchaseSourceKindAt) and the source's name: the generation tree's current item, or
    // the source name SplitOrderNumber finds in the selected order number.
    PurchaseSearchContext context;
    // False on the generation sub-page (rows only; right 9 is tested); true on the order
    // list sub-page, where each added reagent is also stored as a line of the order.
    bool savedOrder = false;
    QString orderNumber;  // the order node's text (saved order only)
    QString orderKind;    // its kind, the display mode's entry + 1: "1" to "4" (saved order only)
};

// The modal window in which catalogue reagents are looked up by source or by a typed
// search and added to the purchase list with a double-click. It opens its own connection.
class PurchaseSearchWindow : public QDialog {
    Q_OBJECT
public:
    PurchaseSearchWindow(PurchaseSearchHost& host, const PurchaseSearchTarget& target, QWidget* parent = nullptr);
    ~PurchaseSearchWindow() override;

    void OnPurchaseSearchGridDoubleClicked();

private:
    void LoadPurchaseSearchTree();
    void SelectCurrentSearchCategory();
    void OnPurchaseSearchTreeSelected();
    void SearchPurchaseReagents();
    void SetupPurchaseSearchGrid();
    void FillPurchaseSearchGrid(const RowsRead<PurchaseSearchReagent>& reagents);
    std::optional<PurchaseSource> CurrentSource() const;
    bool ConfirmDuplicates(const PurchaseSearchReagent& reagent);
    void AppendPurchaseRow(const PurchaseSearchReagent& reagent, const PurchaseAddOutcome& added);

    PurchaseSearchHost& host_;
    PurchaseSearchTarget target_;
    std::unique_ptr<Database> db_;
    QList<PurchaseSource> sources_;       // the tree's items under the root, in order
    QList<PurchaseSearchReagent> shown_;  // the result grid's rows
    LazyTree* tree_;
    DataGrid* grid_;
    QLineEdit* searchBox_;
    QCheckBox* scopeBox_;
};

// The add-reagent button's last step: opens the window modally over `owner`.
void OpenPurchaseSearchWindow(PurchaseSearchHost& host, const PurchaseSearchTarget& target, QWidget* owner);
