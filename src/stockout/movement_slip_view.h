#pragma once

#include <QObject>
#include <QString>

class DataGrid;
class DateBox;
class LazyTree;
class MainFrame;
class OneLineLabel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

#include "stockout/movement_documents.h"
#include "stockout/slip_sheet_content.h"

// The document area of the stock-out and write-off pages: the expand button, the
// caption line, the history panel (organisation combo and tree of years, months and
// documents, departments, persons or reasons) and the document grid. It creates these
// controls with their object names as children of the page; the page places them with
// Layout and tells it when a booking was made. Each change of the page's number box, typed
// or written, loads the document it names.
class MovementSlipView : public QObject {
    Q_OBJECT
public:
    // kind: StockOut or WriteOff. The number and date boxes belong to the page's entry pane.
    MovementSlipView(MainFrame& frame, MovementKind kind, QWidget* page, QLineEdit* slipNumberBox, DateBox* dateBox);
    ~MovementSlipView() override;

    MovementKind kind() const { return kind_; }

    // Places the controls: the expand button and caption at `top`, the panel and the grid
    // below them down to `height`, across `width`; the export button ends at `exportRight`.
    void Layout(int top, int width, int height, int exportRight);

    // Reloads the grid with the lines of the document in the number box. While the panel is
    // open, no node of the tree stays highlighted but the document's own leaf being chosen.
    void LoadSlip();
    // Writes a number into the number box and shows that document in the grid, as typing it
    // does, also when the box holds that number already while the grid shows other lines.
    // Every number the program writes into the box goes through here.
    void WriteSlipNumber(const QString& number);
    // Opens or closes the history panel (">>" closed, "<<" open); opening builds the tree
    // by documents. The grid keeps its rows.
    void TogglePanel();
    void ClosePanel();
    bool panelOpen() const;

    // The expand button's click: the grid is cut back to its title row, then the panel toggles.
    void OnToggleClicked();
    // Builds the tree afresh in the organisation combo's mode: the root and its years.
    void LoadTree();
    // Loads a year's months or a month's leaves under a node that is opening.
    void OnTreeExpanding(QTreeWidgetItem* item);
    // Loads the lines under the chosen node into the grid; a document leaf also becomes the
    // page's document number and date.
    void OnTreeSelected(QTreeWidgetItem* item);

    // The tree's current item; level 0 when there is none.
    MovementTreeNode currentNode() const;
    // The period and document a print of the grid names: from the tree's current item while
    // the panel is open and has one, else from the number and date boxes; the document's label
    // from the tree's current item either way.
    SlipSheetCondition sheetCondition() const;

    DataGrid* grid() const { return grid_; }
    LazyTree* tree() const { return tree_; }
    QPushButton* toggleButton() const { return toggle_; }
    OneLineLabel* caption() const { return caption_; }
    QComboBox* organisationBox() const { return organisation_; }
    QPushButton* exportButton() const { return export_; }

    // The 变动ID of the grid's current line; 0 when no line is current.
    qint64 currentMovementId() const;

signals:
    // The panel was opened or closed: the page lays itself out again.
    void panelToggled();

private:
    void SetupGrid();
    // Empties the grid for a reload; its titles and widths stay (a drag is saved when made).
    void ClearGrid();
    void FillGrid(const QList<MovementLine>& lines);
    // A year, month or leaf item, not yet in the tree; a lazy one gets its placeholder.
    QTreeWidgetItem* NewNode(const QString& text, qint64 value, bool lazy);

    MainFrame& frame_;
    MovementKind kind_;
    QWidget* page_;
    QLineEdit* slipNumberBox_;
    DateBox* dateBox_;
    QPushButton* toggle_ = nullptr;
    OneLineLabel* caption_ = nullptr;
    QFrame* panel_ = nullptr;
    QLabel* organisationLabel_ = nullptr;
    QComboBox* organisation_ = nullptr;
    struct Place {
        int top = 0, width = 0, height = 0, exportRight = 0;
    } place_;  // the last layout, applied again when the panel opens or closes

    LazyTree* tree_ = nullptr;
    DataGrid* grid_ = nullptr;
    QPushButton* export_ = nullptr;
    bool choosingLeaf_ = false;  // a document leaf chosen is writing its number into the box
};
