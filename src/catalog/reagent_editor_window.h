#pragma once

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "catalog/reagents.h"

class ClickableLabel;
class DataGrid;
class Database;
class DateBox;
class FocusHighlighter;
class ItemComboBox;
class LazyTree;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

// The drawing board of the barcode preview: white, with the barcode control hosted on it
// and the line "试剂名称：" + name under the bars.
class ReagentBarcodeBoard : public QWidget {
public:
    explicit ReagentBarcodeBoard(QWidget* parent = nullptr);

    void setNameLine(const QString& text);
    QString nameLine() const { return nameLine_; }
    void setBorder(bool on);
    bool border() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString nameLine_;
    bool border_ = true;
};

// Dialog seams, replaced by tests. Empty: the platform dialogs.
// Asks for the printer of a barcode print; false when the user cancels.
inline std::function<bool(QPrinter& printer, QWidget* parent)> AskBarcodePrinter;

// The reagent catalogue: group tree, state radios, pinyin search, the reagent list and
// the detail fields with barcode preview and certificate pictures.
class ReagentEditorWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReagentEditorWindow(QWidget* parent = nullptr);
    ~ReagentEditorWindow() override;

    // List, search and detail.
    void LoadReagentEditorCombos();
    void LoadReagentGroupTree();
    void ListReagents();  // the three conditions, then the grid
    void FillReagentGrid(const QList<ReagentRow>& rows);
    void ShowReagentDetail();

    // Editing.
    void OnModifyReagentClicked();
    void OnAddReagentClicked();
    void OnCopyReagentClicked();
    void OnDeleteReagentClicked();
    void OnClearAllStockLimitsClicked();
    void OnSetAllUpperLimitsClicked();
    void OnSetAllLowerLimitsClicked();
    void OnOpenGroupFieldsClicked();
    void OnOpenUnitFieldsClicked();
    void OnOpenManufacturerEditorClicked();
    void OnFindExpiredCertificatesClicked();

    // Barcode numbers, preview and print.
    void DrawReagentBarcodePreview();
    void OnBatchDefineBarcodesClicked();
    void OnPrintReagentBarcodeClicked();
    void OnReagentEditorRepairBarcodeClicked();

    // The add state: the add button reads "保存新增".
    bool adding() const;
    // The remembered certificate picture paths (注册证, 登记表) that a save writes.
    QString certificatePath() const { return certificatePath_; }
    QString formPath() const { return formPath_; }
    ReagentBarcodeBoard* previewBoard() const { return board_; }

    void done(int result) override;

private:
    static constexpr int kGroupRole = Qt::UserRole + 20;  // a group node's group text
    enum class Picture { Certificate, Form };
    enum class QuickList { Manufacturer, Group, Unit };

    void BuildWindow();
    void SetupReagentGrid();
    void SetReagentEditorHelpTips();
    void ConnectFocusChain();
    void OnReagentGridRowSelected();
    void OnTreeSelectionMoved(QTreeWidgetItem* item);
    void OnReagentNameChanged();
    void SetGridRow(int row, const ReagentRow& reagent);
    void SetGridRowLook(int row, const ReagentRow& reagent);
    void RenumberGridRows();
    void UpdateListCaption(const QString& text);
    QString CurrentTreeText() const;
    QList<qint64> ListedReagentIds() const;
    qint64 CurrentReagentId() const;  // 0 without a current row
    void ShowReagent(const ReagentRow& reagent);
    void ClearReagentDetail();
    ReagentInput ReadReagentInput() const;
    void SetAddState(bool adding);
    void Report(const ReagentOutcome& outcome);
    void FocusStep(QWidget* target);
    bool HandleChainKey(QWidget* field, int key);
    void OnComboLostFocus(QuickList list);
    void RefillManufacturerCombo(qint64 choose);
    void ReloadLookupCombos();
    void SelectByExactText(ItemComboBox* combo, const QString& text);
    void OnImportPictureClicked(Picture which);
    void OnClearPictureClicked(Picture which);
    void OnPicturePressed(Picture which);
    void SetPicture(Picture which, const QImage& image, const QString& path);
    void SetExpiry(const QDate& date);

    // The box whose open list `watched` is, or null.
    QComboBox* ComboOfOpenList(QObject* watched) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    std::unique_ptr<Database> db_;

    LazyTree* tree_ = nullptr;
    QRadioButton* allRadio_ = nullptr;
    QRadioButton* inUseRadio_ = nullptr;
    QRadioButton* stoppedRadio_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* caption_ = nullptr;
    DataGrid* grid_ = nullptr;

    QLineEdit* name_ = nullptr;
    QLineEdit* pinyin_ = nullptr;
    QLineEdit* packageSize_ = nullptr;
    ItemComboBox* unit_ = nullptr;
    ItemComboBox* group_ = nullptr;
    QLineEdit* approval_ = nullptr;
    QLineEdit* tests_ = nullptr;
    QLabel* testUnit_ = nullptr;
    ItemComboBox* manufacturer_ = nullptr;
    QLineEdit* barcode_ = nullptr;
    QLineEdit* check_ = nullptr;
    QLineEdit* lower_ = nullptr;
    QLineEdit* upper_ = nullptr;
    ItemComboBox* state_ = nullptr;
    QCheckBox* printFlag_ = nullptr;
    DateBox* expiry_ = nullptr;
    ClickableLabel* certificatePicture_ = nullptr;
    ClickableLabel* formPicture_ = nullptr;
    ReagentBarcodeBoard* board_ = nullptr;

    QPushButton* addButton_ = nullptr;

    FocusHighlighter* highlighter_ = nullptr;
    QHash<QWidget*, QWidget*> forward_;  // focus chain: field -> next field
    QHash<QWidget*, QWidget*> back_;     // field -> previous field

    QImage certificateImage_;
    QImage formImage_;
    QString certificatePath_;
    QString formPath_;
    bool quickAdding_ = false;
    bool closing_ = false;
};

// The menu entry "试剂信息编辑" and the stock-in page's "*" button: test right 4, then open.
void OpenReagentEditor(QWidget* owner);
