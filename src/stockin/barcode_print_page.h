#pragma once

#include <QList>
#include <QWidget>

#include "stockin/barcode_labels.h"

class DataGrid;
class ItemComboBox;
class LabelBoard;
class LazyTree;
class MainFrame;
class QComboBox;
class QPagedPaintDevice;
class QPainter;
class QPushButton;
class QRectF;
class QTreeWidgetItem;

// The barcode-label work page: stocked-in lines picked from a tree of years, months and
// documents (or suppliers, invoices, places), ticked and given a number of copies, and
// printed as labels of 48 x 25 mm, one print job per copy, on the label printer named in
// qkpz.ini. Its drawing board 画板1 hosts the main barcode control and shows the label of
// the current line.
class BarcodePrintPage : public QWidget {
    Q_OBJECT
public:
    BarcodePrintPage(MainFrame& frame, QWidget* parent = nullptr);
    ~BarcodePrintPage() override;

    // The printer choice that writes each label as a PDF file into LabelPdfFolder(),
    // for machines without a label printer.
    static const QString kPdfPrinter;
    static QString LabelPdfFolder();

    // The navigation label: the page shown and laid out, the printers listed, help tips.
    void OnBarcodeNavLabelClicked();
    // Selects the page and rebuilds the organisation combo, the tree and the list's columns;
    // the lines in the list stay.
    void ShowBarcodePrintPage();
    void SetupBarcodePrintTree();
    void SetupBarcodeLabelGrid();
    void FillPrinterCombo();
    void DrawBarcodeLabelPreview();

    void OnPrintBarcodeLabelsClicked();
    void OnSetBarcodePrinterClicked();
    void OnSetLabelCopiesClicked();
    void OnBarcodeSelectAllClicked();
    void OnBarcodeDeselectAllClicked();
    void OnRepairBarcodeDisplayClicked();

    QWidget* board() const;

private:
    void OnBarcodeTreeExpanding(QTreeWidgetItem* item);
    void OnBarcodeTreeSelected(QTreeWidgetItem* item);
    void OnBarcodeGridDoubleClicked(int row, int col);
    void SetBarcodePrintHelpTips();

    int organisationMode() const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    // Draws the label of list row `row` on the board; with copyNumber > 0 the printed form.
    void DrawLabel(int row, qint64 copyNumber);
    void ClearBoard();
    // The board as it stands, with the barcode control's bars, drawn into `target`.
    void RenderBoard(QPainter& painter, const QRectF& target);
    // One print job of the board on `printer`; false (with the reason) when it failed.
    bool PrintBoardJob(const QString& printer, QString& error);
    // One label page of the board on `device`; false (with the reason) when it failed.
    bool PaintLabelPage(QPagedPaintDevice& device, QString& error);
    // The board as one PDF file in the label folder; false (with the reason) when it
    // could not be written whole.
    bool WriteLabelPdf(QString& error);

    MainFrame& frame_;
    QComboBox* modeCombo_;
    LazyTree* tree_;
    DataGrid* grid_;
    LabelBoard* board_;
    ItemComboBox* printerCombo_;
    QPushButton* setPrinterButton_;
    QPushButton* printButton_;
    QPushButton* copiesButton_;
    QPushButton* selectAllButton_;
    QPushButton* repairButton_;
    QPushButton* deselectAllButton_;
    QList<LabelLine> lines_;  // the list's data rows, row r at r - 1
};
