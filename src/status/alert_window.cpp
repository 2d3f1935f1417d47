/*
 * Shows three alert lists in tabs: stock alerts, purchase orders with short lines, and
 * certificates that have come due. The window owns its own database connection. A tab's tree is
 * rebuilt whenever the tab is shown, and picking a tree item fills that tab's grid and caption. On
 * the certificate tab, picking a grid row loads the stored picture, path and expiry. Replacing the
 * picture changes only picture_ and picturePath_, and saving sends these together with the row's
 * id, the position of the chosen kind and the user. The two openers at the end open the window
 * without blocking at startup, or modally from the menu.
 */
#include "status/alert_window.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "admin/file_choosers.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "catalog/certificate_preview.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "status/alerts.h"
#include "ui/grid_widths.h"
#include "ui/window_parts.h"

namespace {

// Red marks expired batches and short order lines; blue marks batches nearing expiry.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// The tab control's pages start below its tab bar; the controls' places are given from the
// tab control's top.
constexpr int kTabBarHeight = 31;

// Positions are measured from the tab control's top, so controls on a page move up by the tab bar.
// For example, y = 32 becomes 1. Pass onPage = false for controls placed on the dialog itself.
template <typename T>
T* Place(T* control, const char* name, int x, int y, int width, int height, bool onPage = true) {
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(x, onPage ? y - kTabBarHeight : y, width, height);
    return control;
}

// Cuts a grid back to its title row in a new layout, with the stored widths.
void SetupGrid(DataGrid* grid, const QStringList& headers, const QString& section, const QString& widths) {
    // Cutting to one row first drops the old data rows before the columns change.
    grid->setRows(1);
    grid->setCols(int(headers.size()));
    for (int c = 0; c < headers.size(); ++c) grid->setCell(0, c, headers[c]);
    LoadGridColumnWidths(grid, section, widths);
}

// Colours columns 1 to the last of every data row; the title row keeps its colour.
void TintDataRows(DataGrid* grid, const QColor& colour) {
    // Needs at least one data row. With 5 rows and 4 columns it colours rows 1 to 4, columns 1 to
    // 3, and column 0 keeps its colour.
    if (grid->rows() > 1) grid->setTextColorRect(1, 1, grid->rows() - 1, grid->cols() - 1, colour);
}

void ShowOutcome(const AlertOutcome& outcome, QWidget* parent) {
    // An outcome with an empty message shows nothing.
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, parent);
}

}  // namespace

// openPreview starts as the certificate preview and may be replaced before use.
AlertWindow::AlertWindow(QWidget* parent)
    : QDialog(parent), openPreview(ShowCertificatePreview), db_(std::make_unique<Database>()) {
    setObjectName(QStringLiteral("AlertWindow"));
    setWindowTitle(QStringLiteral("警示窗口"));
    // The designed 819 x 471 is the outer size; the inside holds the heading and the tabs.
    setFixedSize(816, 418);
    // Offsets the window by 50, 50 from the parent's top-level window, not from the parent widget.
    if (parent) move(parent->window()->pos() + QPoint(50, 50));

    QLabel* heading = MakeHeadingLabel(this, QStringLiteral("警 示 信 息"), 46);
    heading->setGeometry(0, -1, 816, 46);
    tabs_ = Place(new QTabWidget(this), "高级选择夹_警示信息", 0, 46, 816, 369, false);
    // The page is made without a parent; addTab takes it into tabs_.
    auto addPage = [this](const char* title) {
        auto* page = new QWidget;
        tabs_->addTab(page, QString::fromUtf8(title));
        return page;
    };
    // Tab order must match the indices 0, 1 and 2 that OnAlertTabChanged checks.
    BuildStockTab(addPage("  试剂库存警示  "));
    BuildShortageTab(addPage("  订单缺货警示  "));
    BuildCertificateTab(addPage("  证件过期警示  "));

    // Opened before the first tab loads, because that load reads the database. The signal is
    // connected only afterwards, so adding the tabs cannot trigger a load on an unopened database.
    db_->open(DatabaseFilePath());
    OnAlertTabChanged(0);
    connect(tabs_, &QTabWidget::currentChanged, this, &AlertWindow::OnAlertTabChanged);
    // Set here because arrivedButton_ exists only once BuildShortageTab has run.
    arrivedButton_->setToolTip(
        QStringLiteral("当批量缺货试剂全部到货后，单击[缺货试剂已补发到货]就可以将此订单的缺货警示去除！"
                       "如果单个到货，请到[缺货登记窗口]操作。"));
    FitWindowToScreen(*this);
}

AlertWindow::~AlertWindow() = default;

void AlertWindow::BuildStockTab(QWidget* page) {
    alertTree_ = Place(new LazyTree(page), "树型框_警示信息", 0, 32, 200, 335);
    alertCaption_ = Place(new QLabel(page), "标签_警示信息提示", 201, 38, 600, 28);
    alertGrid_ = Place(new DataGrid(page), "高级表格1", 201, 66, 610, 297);
    connect(alertTree_, &LazyTree::selectionMoved, this, &AlertWindow::OnAlertTreeSelected);
    // Only widths the user drags are saved, not those set by SetupGrid.
    connect(alertGrid_, &DataGrid::columnWidthsChangedByUser, this, &AlertWindow::SaveAlertGridWidths);
}

void AlertWindow::BuildShortageTab(QWidget* page) {
    shortageTree_ = Place(new LazyTree(page), "树型框_缺货警示", 0, 32, 200, 298);
    arrivedButton_ =
        Place(new QPushButton(QStringLiteral("缺货试剂已补发到货"), page), "按钮_补齐到货", 13, 333, 184, 32);
    shortageCaption_ = Place(new QLabel(page), "标签_缺货提示", 203, 38, 600, 28);
    shortageGrid_ = Place(new DataGrid(page), "高级表格_订单缺货", 200, 66, 610, 300);
    connect(shortageTree_, &LazyTree::selectionMoved, this, &AlertWindow::OnShortageTreeSelected);
    connect(arrivedButton_, &QPushButton::clicked, this, &AlertWindow::OnShortageArrivedClicked);
}

void AlertWindow::BuildCertificateTab(QWidget* page) {
    certificateTree_ = Place(new LazyTree(page), "树型框_证书过期", 1, 33, 200, 337);
    certificateCaption_ = Place(new QLabel(page), "标签_警示信息提示2", 203, 37, 421, 28);
    certificateGrid_ = Place(new DataGrid(page), "高级表格_证件过期", 202, 67, 422, 299);
    Place(new QLabel(QStringLiteral("证件照片缩放图"), page), "标签_10", 628, 40, 176, 26);
    pictureBox_ = Place(new ClickableLabel(QString(), page), "图片框_证件", 625, 68, 186, 144);
    pictureBox_->setFrameShape(QFrame::Box);
    pictureBox_->setAlignment(Qt::AlignCenter);
    Place(new QLabel(QStringLiteral("证书效期："), page), "标签1", 624, 216, 64, 24);
    expiryBox_ = Place(new DateBox(page), "日期框1", 690, 214, 120, 24);
    expiryBox_->setFieldName(QStringLiteral("证书效期"));
    auto* replace = Place(new QPushButton(QStringLiteral("更换证书图片"), page), "按钮_更换图片", 629, 246, 85, 29);
    auto* save = Place(new QPushButton(QStringLiteral("保存更改信息"), page), "按钮_保存信息", 724, 246, 85, 29);
    connect(certificateTree_, &LazyTree::selectionMoved, this, &AlertWindow::OnCertificateTreeSelected);
    connect(certificateGrid_, &DataGrid::currentCellMoved, this, &AlertWindow::OnDueCertificateGridRowSelected);
    connect(pictureBox_, &ClickableLabel::pressed, this, &AlertWindow::OnCertificatePictureClicked);
    connect(replace, &QPushButton::clicked, this, &AlertWindow::OnReplaceCertificatePictureClicked);
    connect(save, &QPushButton::clicked, this, &AlertWindow::OnSaveCertificateClicked);
}

void AlertWindow::OnAlertTabChanged(int tab) {
    if (tab == 0) {
        LoadStockAlertTree();
    } else if (tab == 1) {
        // Each visit restores the shortage grid's title row and widths before the tree is read.
        SetupGrid(shortageGrid_, ShortageHeaders(), QStringLiteral("缺货登记表"),
                  QStringLiteral("35,100,60,84,60,55,61,107,108,60,40,60,41"));
        LoadShortageAlertTree();
    } else if (tab == 2) {
        // The certificate tree needs no database: one child per kind under the root. The grid is
        // emptied until a kind is picked.
        certificateTree_->clear();
        QTreeWidgetItem* root = certificateTree_->addItem(nullptr, QStringLiteral("证件过期警示"));
        for (const CertificateKind& kind : CertificateKinds()) certificateTree_->addItem(root, kind.text);
        root->setExpanded(true);
        certificateGrid_->setRows(1);
        certificateGrid_->setCols(1);
        certificateGrid_->setCell(0, 0, QString());
    }
}

// --- Stock alerts

void AlertWindow::LoadStockAlertTree() {
    alertTree_->clear();
    QTreeWidgetItem* root = alertTree_->addItem(nullptr, QStringLiteral("试剂警示信息"));
    // Each child carries its alert kind as its value, which OnAlertTreeSelected reads back.
    const RowsRead<StockAlertItem> items = StockAlertItems(*db_, QDate::currentDate(), ExpiryReminderDays);
    for (const StockAlertItem& item : items) alertTree_->addItem(root, item.text, qint64(item.kind));
    root->setExpanded(true);
    // After a failed read no child is selected, so no list is loaded.
    if (ShowReadFailure(items.failure, this)) return;
    // Selecting the expired batches lists them at once.
    alertTree_->setCurrentItem(root->child(0));
}

void AlertWindow::OnAlertTreeSelected(QTreeWidgetItem* item) {
    if (!item) return;
    // Only the alert items under the root list anything; the root only changes the caption.
    if (LazyTree::levelOf(item) == 2) {
        const StockAlertKind kind = StockAlertKind(LazyTree::valueOf(item));
        const AlertList list = ListStockAlert(*db_, kind, QDate::currentDate(), ExpiryReminderDays);
        // A non-empty mode and its section let later width changes be saved for this layout.
        alertListMode_ = list.mode;
        alertWidthSection_ = list.widthSection;
        SetupGrid(alertGrid_, list.headers, list.widthSection, list.defaultWidths);
        alertGrid_->fillRows(list.rows);
        if (kind == StockAlertKind::Expired) TintDataRows(alertGrid_, kRed);
        if (kind == StockAlertKind::NearExpiry) TintDataRows(alertGrid_, kBlue);
        // Only the expired list keeps the grid's own alignment; a column's alignment outlives the fill.
        const Qt::Alignment alignment = kind == StockAlertKind::Expired ? Qt::AlignLeft : Qt::AlignCenter;
        for (int c = 0; c < alertGrid_->cols(); ++c) alertGrid_->setColumnAlignment(c, alignment);
        // After a failed read the caption is cleared, while the grid keeps whatever rows came
        // back.
        if (!list.failure.isEmpty()) {
            alertCaption_->clear();
            ShowReadFailure(list.failure, this);
            return;
        }
    }
    alertCaption_->setText("  " + item->text(0));
}

void AlertWindow::SaveAlertGridWidths() {
    // Before the first list the mode is empty, so there is no section to write widths under.
    if (!alertListMode_.isEmpty()) SaveGridColumnWidths(alertGrid_, alertWidthSection_);
}

// --- Order shortages

void AlertWindow::LoadShortageAlertTree() {
    shortageTree_->clear();
    QTreeWidgetItem* root = shortageTree_->addItem(nullptr, QStringLiteral("订单缺货警示信息"));
    const RowsRead<QString> numbers = ShortOrderNumbers(*db_);
    for (const QString& number : numbers) shortageTree_->addItem(root, number);
    root->setExpanded(true);
    // The failure is shown, yet the first order, or the root, is still selected.
    ShowReadFailure(numbers.failure, this);
    // With no short order the root stands alone, and lists nothing.
    shortageTree_->setCurrentItem(root->childCount() > 0 ? root->child(0) : root);
}

void AlertWindow::OnShortageTreeSelected(QTreeWidgetItem* item) {
    // Cut to the title row before reading, so a failed or empty read leaves no lines from the
    // previous order.
    shortageGrid_->setRows(1);
    // The root bears no order's number, so it lists nothing.
    const ShortageList list = ListShortageLines(*db_, item ? item->text(0) : QString());
    shortageGrid_->fillRows(list.rows);
    for (int c = 0; c < shortageGrid_->cols(); ++c) shortageGrid_->setColumnAlignment(c, Qt::AlignCenter);
    TintDataRows(shortageGrid_, kRed);
    shortageCaption_->setText(list.caption);
    ShowReadFailure(list.failure, this);
}

void AlertWindow::OnShortageArrivedClicked() {
    QList<qint64> ids;
    // Collects the id column of every data row. A cell that is not a number gives 0.
    for (int r = 1; r < shortageGrid_->rows(); ++r) ids.append(shortageGrid_->cell(r, kShortageIdColumn).toLongLong());
    QTreeWidgetItem* item = shortageTree_->currentItem();
    // The current item's text is the order number. With the root chosen it is the root's caption,
    // and with no item it is empty.
    const AlertOutcome outcome = RecordShortOrderArrived(*db_, item ? item->text(0) : QString(), ids);
    ShowOutcome(outcome, this);
    // On success the tree is rebuilt and its first order, or the root, is selected again.
    if (outcome.ok) LoadShortageAlertTree();
}

// --- Due certificates

int AlertWindow::CertificatePosition() const {
    QTreeWidgetItem* item = certificateTree_->currentItem();
    // Only an item at level 2 gives a position; the root or any other level gives 0, which callers
    // treat as no kind.
    return LazyTree::levelOf(item) == 2 ? certificateTree_->indexOfItem(item) : 0;
}

void AlertWindow::OnCertificateTreeSelected(QTreeWidgetItem*) {
    const int position = CertificatePosition();
    // With no kind chosen, the grid keeps what it showed.
    if (position == 0) return;
    const DueCertificateList list = ListDueCertificates(*db_, position, QDate::currentDate());
    // Kept for row selection and saving, which read each row's id from this column.
    certificateIdColumn_ = list.idColumn;
    SetupGrid(certificateGrid_, list.headers, list.widthSection, list.defaultWidths);
    certificateGrid_->fillRows(list.rows);
    certificateCaption_->setText(list.caption);
    // After a failed read no cell is made current.
    if (ShowReadFailure(list.failure, this)) return;
    certificateGrid_->setCurrentCellAt(1, list.firstColumn);
}

void AlertWindow::OnDueCertificateGridRowSelected() {
    const int row = certificateGrid_->currentRowNumber();
    const int position = CertificatePosition();
    // With the root chosen the list on display belongs to no kind any more.
    if (certificateGrid_->rows() < 2 || row < 1 || position == 0) return;
    const StoredCertificate stored =
        ReadCertificate(*db_, position, certificateGrid_->cell(row, certificateIdColumn_).toLongLong());
    if (!stored.failure.isEmpty()) {
        // Nothing stays on display that a save could write over the stored certificate.
        certificateGrid_->setRows(1);
        certificateCaption_->clear();
        ShowCertificatePicture(QImage());
        picturePath_.clear();
        ShowReadFailure(stored.failure, this);
        return;
    }
    // The stored path is kept even when its picture cannot be read, so a save writes it back
    // unchanged.
    ShowCertificatePicture(ReadCertificatePicture(stored.picturePath));
    picturePath_ = stored.picturePath;
    expiryBox_->setDateQuietly(stored.expiry);
}

void AlertWindow::ShowCertificatePicture(const QImage& image) {
    // The full-size image is kept for the preview. The box shows a copy scaled 2 pixels smaller
    // than the box, which leaves room for its one-pixel frame.
    picture_ = image;
    if (image.isNull()) {
        pictureBox_->clear();
        return;
    }
    pictureBox_->setPixmap(QPixmap::fromImage(
        image.scaled(pictureBox_->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void AlertWindow::OnReplaceCertificatePictureClicked() {
    // A picture can be replaced only while a data row is current.
    if (certificateGrid_->rows() < 2 || certificateGrid_->currentRowNumber() < 1) {
        ShowMessage(QStringLiteral("请在左边表格中选择相应信息后方可导入图片!"), kTipTitleAscii, 64, this);
        return;
    }
    // The dialog hands over the name given; the window says why it cannot read the file.
    const QString path = FileDialogs().openNamedFile(this, QString(), QString(),
                                                     QStringLiteral("图片文件 (*.jpg *.bmp *.ico *.gif *.bng *.png)"));
    if (path.isEmpty()) return;  // Cancel keeps the path that a save would store
    QString problem;
    // problem receives the reason when the file cannot be read, and goes into the message.
    const QImage picture = ReadCertificatePicture(path, &problem);
    if (picture.isNull()) {  // as Cancel: the picture and the path a save would store stay
        ShowMessage(UnreadablePictureText(path, problem), kTipTitle, 48, this);
        return;
    }
    ShowCertificatePicture(picture);
    picturePath_ = path;
}

void AlertWindow::OnSaveCertificateClicked() {
    // An empty optional means the typed date was not accepted.
    const std::optional<QDate> expiry = expiryBox_->acceptedDate();
    if (!expiry) return;  // the box says why; nothing typed is saved in its place
    const int row = certificateGrid_->currentRowNumber();
    CertificateSave save;
    save.position = CertificatePosition();
    // The data-row count and the current row travel with the save, and row 0 gives id 0, so
    // SaveCertificate can refuse when no row is chosen.
    save.dataRows = certificateGrid_->rows() - 1;
    save.currentRow = row;
    save.id = row > 0 ? certificateGrid_->cell(row, certificateIdColumn_).toLongLong() : 0;
    save.picturePath = picturePath_;
    save.expiry = *expiry;
    save.rights = CurrentUserRights;
    save.userName = CurrentUserName;
    ShowOutcome(SaveCertificate(*db_, save), this);
}

void AlertWindow::OnCertificatePictureClicked() {
    // Without a picture there is nothing to preview.
    if (picture_.isNull()) {
        ShowMessage(QStringLiteral("没有可预览的图片信息，请导入照片后再预览！"), kTipTitle, 16, this);
        return;
    }
    QTreeWidgetItem* item = certificateTree_->currentItem();
    const int row = certificateGrid_->currentRowNumber();
    // The caption joins the chosen kind's text and column 1 of the current row with a dash; either
    // part is empty when missing.
    PreviewCaption = (item ? item->text(0) : QString()) + "-" + (row > 0 ? certificateGrid_->cell(row, 1) : QString());
    PreviewPicture = picture_;
    // An empty openPreview does nothing.
    if (openPreview) openPreview(this);
}

// --- Openers

void ShowStartupAlertsIfEnabled(MainFrame& frame) {
    // Opens nothing unless the database says startup alerts are wanted on this date.
    if (!StartupAlertsWanted(frame.database(), QDate::currentDate())) return;
    auto* window = new AlertWindow(frame.frameWindow());
    // The window deletes itself on close, since the caller keeps no pointer to it, and it stays
    // modeless beside the main window.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    window->show();
}

void OnAlertWindowMenuSelected(QWidget* owner) {
    // A local window: exec blocks until it closes, and it is destroyed on return.
    AlertWindow window(owner);
    window.exec();
}
