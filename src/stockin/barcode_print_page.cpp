/*
 * Runs the barcode-label page: a lazily filled tree of stock-in years, months and leaves on the
 * left, the chosen leaf's lines in a grid in the middle, and on the right a board that previews
 * the current row's label together with the main barcode control. lines_ holds the leaf's lines,
 * with lines_[i] behind grid row i + 1 and row 0 as the header. A print run draws each copy on the
 * board with DrawLabel. RenderBoard then repaints board and control onto one label page, either a
 * printer job or a new PDF in the label folder. Entering the page goes through
 * OnBarcodeNavLabelClicked, which rebuilds the tree and the printer list.
 */
#include "stockin/barcode_print_page.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "admin/rights_check.h"
#include "app/globals.h"
#include "app/main_frame.h"
#include "data/date_text.h"
#include "data/number_text.h"
#include "data/usage_log.h"
#include "platform/data_grid.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/pdf_text.h"
#include "platform/program_folder.h"
#include "ui/barcode_control.h"
#include "ui/grid_widths.h"
#include "ui/label_text.h"
#include "ui/window_parts.h"

namespace {

const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");
const QString kWidthSection = QStringLiteral("条码列表");
// Fifteen widths, one per column of kColumns. They are used until the user resizes the columns and
// the widths are saved under kWidthSection.
const QString kDefaultWidths = QStringLiteral("35,90,112,67,72,86,66,107,60,48,46,46,92,46,47");
const QString kPrinterSection = QStringLiteral("打印机");
const QString kPrinterKey = QStringLiteral("条码默认打印机");
const QString kLogCategory = QStringLiteral("条码打印");

// Grid column indices. The print column holds a tick, and the copies column holds the only text
// the user can edit.
constexpr int kColumns = 15;
constexpr int kNameColumn = 1;
constexpr int kBarcodeColumn = 12;
constexpr int kPrintColumn = 13;
constexpr int kCopiesColumn = 14;

// The board and the barcode control's place on it, in pixels of the board.
constexpr int kBoardWidth = 230;
constexpr int kBoardHeight = 128;
constexpr int kBarcodeLeft = 3, kBarcodeTop = 5, kBarcodeWidth = 210, kBarcodeHeight = 70;
// The least space between a text line and the next text of its row or the label's edge.
constexpr int kLabelMargin = 2;
// The most of the bars' height a long name may take for its second line: the bars keep 60
// of their 70 pixels (11.7 mm, digits included), which every scanner still reads.
constexpr int kMostBarsGiven = 10;

// The label paper and where the board lands on it, in millimetres.
const QSizeF kLabelPaper(48, 25);
// The resolution a label PDF is drawn at, a printer's high resolution.
constexpr int kLabelPdfResolution = 1200;
// The board covers 48 × 25 mm, offset by 0.3 mm right and 0.5 mm down. Its 230 × 128 pixels are
// therefore scaled to the paper's size and shifted.
const QRectF kBoardOnPaper(0.3, 0.5, 48, 25);
// Where the board's texts may put ink: below the bars, and above the strip of the board that
// falls below the paper's lower edge.
const double kPaperBottom = kBoardHeight * (kLabelPaper.height() - kBoardOnPaper.top()) / kBoardOnPaper.height();
// kPaperBottom is 128 × (25 − 0.5) / 25 ≈ 125.4, so texts may use board rows from 75 (below the
// bars at 5 + 70) down to about 125.4.
const QRectF kBoardTextArea(QPointF(0, kBarcodeTop + kBarcodeHeight), QPointF(kBoardWidth, kPaperBottom));

bool PrinterInstalled(const QString& name) {
    // The PDF pseudo-printer counts as installed; any other name must be known to the system.
    return name == BarcodePrintPage::kPdfPrinter || !QPrinterInfo::printerInfo(name).isNull();
}

// A file name for the next PDF label that no file in `folder` bears yet.
QString NextPdfLabelPath(const QString& folder) {
    // The time is taken once, so each try differs only in its sequence number, counting 1, 2, …
    // until a name is free.
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 1;; ++n) {
        const QString path = QDir(folder).filePath(LabelPdfName(now, n));
        if (!QFileInfo::exists(path)) return path;
    }
}

}  // namespace

// The drawing board 画板1: white, with the label's text lines under the barcode control.
class LabelBoard : public QWidget {
public:
    explicit LabelBoard(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("画板1"));
        // The size is fixed so the board's pixels keep the mapping that kBoardOnPaper and the text
        // positions assume.
        setFixedSize(kBoardWidth, kBoardHeight);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::white);
        setPalette(palette);
        // A pixel size, so that the lines keep their place under the bars at any resolution.
        QFont font(kFontFamily);
        font.setPixelSize(12);
        setFont(font);
    }

    void setTexts(const QList<LabelText>& texts) {
        texts_ = texts;
        // paintLabel draws the placed copies, while texts_ keeps the requested positions so
        // barsGiven can compare the two.
        placed_ = SetLabelTexts(texts_, font(), kBoardTextArea, kLabelMargin, kMostBarsGiven);
        update();
    }
    // How many pixels of the bars' height the name took for a second line; 0 for most names.
    int barsGiven() const {
        // The first text is the name. If it was placed at 70.5 instead of its requested 77, this
        // gives ceil(6.5) = 7 pixels taken from the bars.
        return texts_.isEmpty() || placed_.isEmpty() ? 0 : int(std::ceil(texts_[0].at.y() - placed_[0].at.y()));
    }
    const QList<LabelText>& texts() const { return texts_; }

    // The board's own drawing, in board pixels, into any painter: the screen, or a label page.
    void paintLabel(QPainter& painter) const {
        // Saving and restoring returns the caller's painter unchanged, including the transform
        // RenderBoard set up for a page.
        painter.save();
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        // A line's place is the top of its characters, so that four lines 18 pixels apart
        // stand under the bars and above the part of the board that reaches the paper.
        for (const PlacedLabelText& t : placed_) DrawLabelText(painter, t.at, t.fitted);
        painter.restore();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintLabel(painter);
    }

private:
    QList<LabelText> texts_;
    QList<PlacedLabelText> placed_;  // the texts as set on the board
};

const QString BarcodePrintPage::kPdfPrinter = QStringLiteral("PDF文件");

QString BarcodePrintPage::LabelPdfFolder() { return LabelPdfFolderPath(); }

BarcodePrintPage::BarcodePrintPage(MainFrame& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      modeCombo_(new QComboBox(this)),
      tree_(new LazyTree(this)),
      grid_(new DataGrid(this)),
      board_(new LabelBoard(this)),
      printerCombo_(new ItemComboBox(this)),
      setPrinterButton_(new QPushButton(QStringLiteral("设为条码默认打印机"), this)),
      printButton_(new QPushButton(QStringLiteral("打印条码"), this)),
      copiesButton_(new QPushButton(QStringLiteral("批量设置打印份数"), this)),
      selectAllButton_(new QPushButton(QStringLiteral("全选打印"), this)),
      repairButton_(new QPushButton(QStringLiteral("修复条形码显示"), this)),
      deselectAllButton_(new QPushButton(QStringLiteral("反选打印"), this)) {
    setObjectName(QStringLiteral("BarcodePrintPage"));

    // Left: the tree frame with the organisation combo over the tree.
    auto* treeFrame = new QFrame(this);
    treeFrame->setObjectName(QStringLiteral("外形框_条码打印"));
    treeFrame->setFixedWidth(210);
    auto* modeLabel = new QLabel(QStringLiteral("查询组织方式："), treeFrame);
    modeLabel->setObjectName(QStringLiteral("标签_查询方式1"));
    modeLabel->setFixedSize(98, 20);
    // The combo and tree were created with the page as parent; they are moved into the frame here
    // so its layout can hold them.
    modeCombo_->setParent(treeFrame);
    modeCombo_->setObjectName(QStringLiteral("组合框_条码打印组织方式"));
    modeCombo_->setFixedSize(104, 20);
    tree_->setParent(treeFrame);
    tree_->setObjectName(QStringLiteral("树型框_条码打印"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(208);
    auto* modeRow = new QHBoxLayout;
    modeRow->setContentsMargins(4, 0, 0, 0);
    modeRow->setSpacing(0);
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(modeCombo_);
    modeRow->addStretch();
    auto* treeLayout = new QVBoxLayout(treeFrame);
    treeLayout->setContentsMargins(1, 4, 1, 2);
    treeLayout->setSpacing(3);
    treeLayout->addLayout(modeRow);
    treeLayout->addWidget(tree_, 1);

    // Middle: the label list.
    grid_->setObjectName(QStringLiteral("高级表格_条码打印"));

    // Right: the option panel with the board, the printer and the buttons.
    auto* options = new QFrame(this);
    options->setObjectName(QStringLiteral("外形框_条码打印选项"));
    options->setFixedWidth(240);
    // The board and the controls below are moved into the option panel, like the tree-frame
    // widgets above.
    board_->setParent(options);
    auto* printerLabel = new QLabel(QStringLiteral("选择打印机："), options);
    printerLabel->setObjectName(QStringLiteral("标签37"));
    printerLabel->setFixedSize(88, 24);
    printerCombo_->setParent(options);
    printerCombo_->setObjectName(QStringLiteral("组合框_打印机"));
    printerCombo_->setFixedSize(136, 22);
    // One table gives each button its object name and width. The rows below take entries from it
    // in order, so 0 and 1, 2 and 3, and 4 and 5 share a row.
    const struct {
        QPushButton* button;
        const char* name;
        int width;
    } buttons[] = {
        {setPrinterButton_, "按钮_默认打印机", 130}, {printButton_, "按钮_打印条码", 64},
        {copiesButton_, "按钮_设置份数", 128},       {selectAllButton_, "按钮_全选", 64},
        {repairButton_, "按钮_修复条码显示", 128},   {deselectAllButton_, "按钮_反选", 64},
    };
    for (const auto& b : buttons) {
        b.button->setParent(options);
        b.button->setObjectName(QString::fromUtf8(b.name));
        b.button->setFixedSize(b.width, 24);
    }
    // The panel's rows: the board, the printer, then the buttons in pairs, left and right.
    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->setContentsMargins(5, 5, 5, 5);
    optionLayout->setSpacing(8);
    optionLayout->addWidget(board_, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* printerRow = new QHBoxLayout;
    printerRow->setSpacing(4);
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(printerCombo_);
    printerRow->addStretch();
    optionLayout->addLayout(printerRow);
    // The loop steps by two over exactly six entries, placing the even entry left and the odd
    // entry right with a stretch between them.
    for (int i = 0; i < 6; i += 2) {
        auto* row = new QHBoxLayout;
        row->addWidget(buttons[i].button);
        row->addStretch();
        row->addWidget(buttons[i + 1].button);
        optionLayout->addLayout(row);
    }
    optionLayout->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(treeFrame);
    layout->addWidget(grid_, 1);
    layout->addWidget(options);

    // Tree expansion fills children on demand, a selected leaf loads the grid, and moving the
    // current cell redraws the preview.
    connect(tree_, &LazyTree::expanding, this, &BarcodePrintPage::OnBarcodeTreeExpanding);
    connect(tree_, &LazyTree::selectionMoved, this, &BarcodePrintPage::OnBarcodeTreeSelected);
    connect(grid_, &DataGrid::currentCellMoved, this, [this] { DrawBarcodeLabelPreview(); });
    connect(grid_, &DataGrid::cellDoubleClickedAt, this, &BarcodePrintPage::OnBarcodeGridDoubleClicked);
    // Column widths the user drags are saved under the same section that SetupBarcodeLabelGrid
    // reads them back from.
    SaveWidthsOnUserResize(grid_, kWidthSection);
    connect(printButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnPrintBarcodeLabelsClicked);
    connect(setPrinterButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnSetBarcodePrinterClicked);
    connect(copiesButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnSetLabelCopiesClicked);
    connect(selectAllButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnBarcodeSelectAllClicked);
    connect(deselectAllButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnBarcodeDeselectAllClicked);
    connect(repairButton_, &QPushButton::clicked, this, &BarcodePrintPage::OnRepairBarcodeDisplayClicked);
}

BarcodePrintPage::~BarcodePrintPage() = default;

QWidget* BarcodePrintPage::board() const { return board_; }

void BarcodePrintPage::OnBarcodeNavLabelClicked() {
    CurrentNavPage = 6;
    // The page is shown and its tree rebuilt before the printer list is refilled. Help tips are
    // set only when the ini's switch reads "打开".
    ShowBarcodePrintPage();
    FillPrinterCombo();
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetBarcodePrintHelpTips();
}

void BarcodePrintPage::ShowBarcodePrintPage() {
    frame_.ShowNavigationPage(MainFrame::NavBarcode, MainFrame::PageBarcode);
    SetupBarcodePrintTree();
}

void BarcodePrintPage::SetupBarcodePrintTree() {
    // Rebuilding resets the mode to 0, so the tree starts organised by document whatever mode was
    // chosen before.
    modeCombo_->clear();
    modeCombo_->addItems(LabelTreeModeTexts());
    modeCombo_->setCurrentIndex(0);

    tree_->clear();
    // The root is level 1, years level 2, months level 3 and leaves level 4. Years and months get
    // the trailing true, and their children arrive only in OnBarcodeTreeExpanding.
    QTreeWidgetItem* root = tree_->addItem(nullptr, LabelTreeRootTitle(organisationMode()));
    const RowsRead<int> years = ListStockInYears(frame_.database());
    for (int year : years) tree_->addItem(root, QString::number(year) + QStringLiteral("年"), year, true);
    root->setExpanded(true);
    SetupBarcodeLabelGrid();
    // A failed year read still leaves the root and grid set up before the failure is shown.
    ShowReadFailure(years.failure, window());
}

void BarcodePrintPage::SetupBarcodeLabelGrid() {
    grid_->setCols(kColumns);
    const QStringList headers = {
        QStringLiteral("序号"),     QStringLiteral("试剂名称"),
        QStringLiteral("入库日期"), QStringLiteral("试剂规格"),
        QStringLiteral("批  号"),   QStringLiteral("有 效 期"),
        QStringLiteral("生产厂家"), LabelOrganisationHeader(organisationMode()),
        QStringLiteral("入库人员"), QStringLiteral("数 量"),
        QStringLiteral("单 价"),    QStringLiteral("单 位"),
        QStringLiteral("条形码"),   QStringLiteral("打印"),
        QStringLiteral("份数"),
    };
    // Row 0 is the header, and column 7's title follows the current mode.
    for (int c = 0; c < kColumns; ++c) grid_->setCell(0, c, headers[c]);
    // Only the copies are typed into the list; the tick is a check box.
    grid_->setColumnEditable(kCopiesColumn, true);
    grid_->setColumnTickable(kPrintColumn, true);
    LoadGridColumnWidths(grid_, kWidthSection, kDefaultWidths);
}

// An empty combo reports -1, which counts as mode 0.
int BarcodePrintPage::organisationMode() const { return std::max(0, modeCombo_->currentIndex()); }

void BarcodePrintPage::OnBarcodeTreeExpanding(QTreeWidgetItem* item) {
    switch (LazyTree::levelOf(item)) {
        case 2: {
            // Level 2 is a year, and expanding it reads and adds its months.
            const int year = int(LazyTree::valueOf(item));
            const RowsRead<int> months = ListStockInMonths(frame_.database(), year);
            for (int month : months) tree_->addItem(item, QString::number(month) + QStringLiteral("月"), month, true);
            ShowReadFailure(months.failure, window());
            break;
        }
        case 3: {
            // Level 3 is a month, and its year comes from its parent. The leaves read depend on
            // the mode current at expansion.
            const int year = int(LazyTree::valueOf(item->parent()));
            const int month = int(LazyTree::valueOf(item));
            const RowsRead<LabelTreeLeaf> leaves =
                ListStockInTreeLeaves(frame_.database(), organisationMode(), year, month);
            for (const LabelTreeLeaf& leaf : leaves) tree_->addItem(item, leaf.text, leaf.value);
            ShowReadFailure(leaves.failure, window());
            break;
        }
        default:
            break;
    }
}

void BarcodePrintPage::OnBarcodeTreeSelected(QTreeWidgetItem* item) {
    // Any selection first empties the grid to its header row, clears lines_ and blanks the board.
    // Only a leaf (level 4) goes on to load lines.
    grid_->setRows(1);
    lines_.clear();
    ClearBoard();
    if (LazyTree::levelOf(item) != 4) return;

    const int mode = organisationMode();
    const int month = int(LazyTree::valueOf(item->parent()));
    const int year = int(LazyTree::valueOf(item->parent()->parent()));
    // The leaf is passed as its shown text and stored value. LabelLines uses the value for
    // suppliers and the text for documents, invoices and places.
    const RowsRead<LabelLine> lines =
        LabelLines(frame_.database(), mode, {item->text(0), LazyTree::valueOf(item)}, year, month);
    lines_ = lines.rows;
    // This is run again so column 7's header matches the mode of these lines.
    SetupBarcodeLabelGrid();

    QList<QStringList> texts;
    texts.reserve(lines_.size());
    for (int i = 0; i < lines_.size(); ++i) {
        const LabelLine& line = lines_[i];
        // Row i + 1 shows lines_[i]. The copies column starts as the quantity, so by default each
        // unit of stock gets one label.
        texts.append({QString::number(i + 1), line.reagentName, DateText(line.stockInDate), line.packageSize,
                      line.batch, DateText(line.expiry), line.manufacturer, line.organisation, line.operatorName,
                      NumberText(line.quantity), TwoDecimalText(line.price), line.unit, line.barcode, QString(),
                      NumberText(line.quantity)});
    }
    grid_->fillRows(texts);
    // Ticks are set from the reagent's 条码输出 flag once the rows exist.
    for (int i = 0; i < lines_.size(); ++i) setTicked(i + 1, lines_[i].printTicked);
    // No line is current until the user picks one.
    ClearBoard();
    // On a failed read lines_ is empty and the grid shows only its header.
    ShowReadFailure(lines.failure, window());
}

bool BarcodePrintPage::isTicked(int row) const { return grid_->isCellTicked(row, kPrintColumn); }

void BarcodePrintPage::setTicked(int row, bool ticked) { grid_->setCellTicked(row, kPrintColumn, ticked); }

void BarcodePrintPage::FillPrinterCombo() {
    printerCombo_->clear();
    // System printers come first and the PDF pseudo-printer last. The system default becomes
    // current when listed; otherwise the first item stays current.
    for (const QString& name : QPrinterInfo::availablePrinterNames()) printerCombo_->addItem(name);
    printerCombo_->addItem(kPdfPrinter);
    const int index = printerCombo_->findText(QPrinterInfo::defaultPrinterName(), Qt::MatchExactly);
    if (index >= 0) printerCombo_->setCurrentIndexQuietly(index);
}

void BarcodePrintPage::ClearBoard() {
    board_->setTexts({});
    // The main barcode control may be absent; the board is cleared either way.
    if (BarcodeControl* control = MainBarcodeControl()) {
        control->setText(QString());
        control->redraw();
    }
}

void BarcodePrintPage::DrawLabel(int row, qint64 copyNumber) {
    // Rows are grid rows, so row 1 shows lines_[0]. The header row 0, or any row past the end,
    // blanks the preview.
    if (row < 1 || row > lines_.size()) {
        ClearBoard();
        return;
    }
    LabelLine line = lines_[row - 1];
    // The name and barcode come from the grid cells rather than lines_, and the copies cell
    // supplies the "k/copies" text.
    line.reagentName = grid_->cell(row, kNameColumn);
    line.barcode = grid_->cell(row, kBarcodeColumn);
    board_->setTexts(LabelTexts(line, copyNumber, grid_->cell(row, kCopiesColumn)));
    if (BarcodeControl* control = MainBarcodeControl()) {
        // The control's height loses what the name took: with barsGiven 7, the bars are drawn 63
        // pixels high at (3, 5).
        control->place(kBarcodeLeft, kBarcodeTop, kBarcodeWidth, kBarcodeHeight - board_->barsGiven());
        control->setText(line.barcode);
        control->redraw();
    }
}

void BarcodePrintPage::DrawBarcodeLabelPreview() { DrawLabel(grid_->currentRowNumber(), 0); }

void BarcodePrintPage::RenderBoard(QPainter& painter, const QRectF& target) {
    painter.save();
    // Board pixels are mapped onto the target. For a 1200 dpi PDF one millimetre is about 47.24
    // device pixels, so 48 mm gives a horizontal scale of about 2267.7 / 230 ≈ 9.86.
    painter.translate(target.topLeft());
    painter.scale(target.width() / board_->width(), target.height() / board_->height());
    // Clipping to the board keeps all drawing within the label's area on the page.
    painter.setClipRect(board_->rect());
    // What the board shows, drawn by the board's own code in vectors at the device's
    // resolution (a widget rendered onto a printer would reach it as a compressed bitmap):
    // its background and text lines, then the barcode control's window where it stands.
    board_->paintLabel(painter);
    const BarcodeControl* control = MainBarcodeControl();
    // The control is painted only when its window sits on this board and is shown, at its geometry
    // in board pixels.
    if (control && control->widget() && control->widget()->parentWidget() == board_ && !control->widget()->isHidden())
        control->paint(painter, QRectF(control->widget()->geometry()));
    painter.restore();
}

bool BarcodePrintPage::PaintLabelPage(QPagedPaintDevice& device, QString& error) {
    // The page is exactly 48 × 25 mm with no margins, so device coordinates begin at the paper's
    // corner.
    device.setPageSize(QPageSize(kLabelPaper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) {
        error = QStringLiteral("打印作业不能开始");
        return false;
    }
    // Millimetres are turned into device pixels from the device's own resolution, so the same code
    // serves printers and PDFs.
    const double perMm = device.logicalDpiX() / 25.4;
    RenderBoard(painter, QRectF(kBoardOnPaper.topLeft() * perMm, kBoardOnPaper.size() * perMm));
    if (!painter.end()) {
        error = QStringLiteral("打印作业未能完成");
        return false;
    }
    return true;
}

bool BarcodePrintPage::PrintBoardJob(const QString& printerName, QString& error) {
    // The PDF pseudo-printer writes a file instead of sending a job.
    if (printerName == kPdfPrinter) return WriteLabelPdf(error);
    // The printer is checked on every job, so a printer removed during a run fails that copy.
    if (QPrinterInfo::printerInfo(printerName).isNull()) {
        error = QStringLiteral("打印机[") + printerName + QStringLiteral("]不存在");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    printer.setDocName(kLabelJobName);
    printer.setCopyCount(1);
    // Full page puts the origin at the paper's corner rather than the printable area's, matching
    // the zero margins PaintLabelPage sets.
    printer.setFullPage(true);
    if (!PaintLabelPage(printer, error)) return false;
    // A successful painter.end() is not taken as enough; the printer's state is checked as well.
    if (printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("打印作业未能完成");
        return false;
    }
    return true;
}

bool BarcodePrintPage::WriteLabelPdf(QString& error) {
    const QString folder = LabelPdfFolder();
    QString reason;
    // The folder is made owner-only before every file is written.
    if (!MakeOwnerOnlyFolder(folder, &reason)) {
        error = QStringLiteral("不能建立文件夹[") + QDir::toNativeSeparators(folder) + QStringLiteral("]：") + reason;
        return false;
    }
    const QString file = NextPdfLabelPath(folder);
    const bool written = WritePdfFile(
        file,
        [&](QPdfWriter& writer) {
            writer.setTitle(kLabelJobName);
            writer.setResolution(kLabelPdfResolution);
            return PaintLabelPage(writer, error);
        },
        &reason);
    // When painting inside the callback failed, PaintLabelPage has already set error. The writer's
    // reason replaces it only when there is one.
    if (!written && !reason.isEmpty())
        error = QStringLiteral("不能写入文件[") + QDir::toNativeSeparators(file) + QStringLiteral("]：") + reason;
    return written;
}

void BarcodePrintPage::OnPrintBarcodeLabelsClicked() {
    // Printing stops here when CheckRight refuses.
    if (!CheckRight(33, RightTest::RefusedOnZero,
                    QStringLiteral("〗目前没有打印入库订单条码权限，如果要使用本功能请与管理员联系！"), this))
        return;

    // The label printer must be listed and still installed.
    const QString printer = ReadIni(kPrinterSection, kPrinterKey);
    // The saved name must match a combo item exactly, case included, and an empty setting never
    // matches.
    const int index =
        printer.isEmpty() ? -1 : printerCombo_->findText(printer, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 || !PrinterInstalled(printer)) {
        ShowMessage("你所设置的条码默认打印机[" + printer + "]不存在，请重新设置!", QString(), 0, this);
        return;
    }
    // The saved printer becomes the combo's current item.
    printerCombo_->setCurrentIndexQuietly(index);

    QList<int> ticked;
    QStringList copies;
    // Row 0 is the header, so rows start at 1. Ticked rows and their copies texts are collected in
    // grid order.
    for (int row = 1; row < grid_->rows(); ++row) {
        if (!isTicked(row)) continue;
        ticked.append(row);
        copies.append(grid_->cell(row, kCopiesColumn));
    }
    // For example, ticked rows with copies "2", "3" and "0.5" give a total of 2 + 3 + 0 = 5.
    const qint64 total = LabelCopyTotal(copies);
    if (ticked.isEmpty() || total < 1) {
        ShowMessage(QStringLiteral("你没有在列表中选择[打印]或打印人数为零，请检查！"), kTipTitle, 64, this);
        return;
    }

    const QString question = "试剂条形码将通过打印机[ " + printer +
                             " ]打印输出，你确定其为条码打印机吗？\n\n本次将打印[ " + QString::number(total) +
                             " ]份试剂条码！\n\n单击[确定]执行打印输出；\n\n单击[取消]你可返回重新设置打印机！";
    // Anything other than OK cancels without printing.
    if (ShowMessage(question, kTipTitle, 33, this) != Mb::IdOk) return;

    // One job per copy; the run stops at the first job that fails, so that what was
    // printed is exactly the labels before it.
    QList<PrintedLabels> printed;
    qint64 done = 0;
    QString failure;
    for (int row : ticked) {
        const QString copiesText = grid_->cell(row, kCopiesColumn);
        PrintedLabels line{grid_->cell(row, kNameColumn), grid_->cell(row, kBarcodeColumn), 0};
        const qint64 count = LabelCopiesOf(copiesText);
        // A row whose copies give 0 is still added to printed, with 0 copies, and prints nothing.
        for (qint64 k = 1; k <= count; ++k) {
            DrawLabel(row, k);
            QString error;
            if (!PrintBoardJob(printer, error)) {
                failure = "试剂[" + line.reagentName + "]的第[ " + QString::number(k) + "/" + copiesText +
                          " ]份条码打印失败（" + error + "）";
                break;
            }
            ++line.copies;
            ++done;
        }
        // The failing row is appended with the copies it did print before the outer loop stops.
        printed.append(line);
        if (!failure.isEmpty()) break;
    }
    // The board still shows the last printed copy, so this redraws the current row's preview
    // without a copy number.
    DrawBarcodeLabelPreview();

    // For example, with copies 2 and 3 and a failure at the second row's second copy, done is 3,
    // printed holds 2 and 1, and the message reports 5 − 3 = 2 left. The log is written only when
    // something printed.
    if (done > 0) WriteUsageLog(frame_.database(), kLogCategory, LabelPrintLogItem(printed));
    if (!failure.isEmpty()) {
        ShowMessage(failure + "，本次已打印[ " + QString::number(done) + " ]份，其余[ " +
                        QString::number(total - done) + " ]份没有打印，请检查打印机[ " + printer + " ]！",
                    kTipTitle, 48, this);
    } else if (printer == kPdfPrinter) {
        // A finished PDF run names the folder it wrote to; a finished printer run shows no
        // message.
        ShowMessage("本次[ " + QString::number(done) + " ]份试剂条码已输出为PDF文件，保存在文件夹[" +
                        QDir::toNativeSeparators(LabelPdfFolder()) + "]中。",
                    kTipTitle, 64, this);
    }
}

void BarcodePrintPage::OnSetBarcodePrinterClicked() {
    // The printer is tried by name; the system's default printer is left alone.
    const QString name = printerCombo_->currentText();
    QString failure;
    // An empty or uninstalled name is refused before the ini is written. failure carries
    // WriteIni's reason when it gives one.
    if (name.isEmpty() || !PrinterInstalled(name) || !WriteIni(kPrinterSection, kPrinterKey, name, &failure)) {
        ShowMessage(QStringLiteral("设置默认打印机失败！") + (failure.isEmpty() ? QString() : "\n" + failure), kTipTitle,
                    64, this);
        return;
    }
    ShowMessage("已将打印机[" + name + "]设为条码默认打印机！", kTipTitle, 64, this);
}

void BarcodePrintPage::OnSetLabelCopiesClicked() {
    // 10 is the offered default. The typed text goes through LeadingInteger and is written back as
    // a number.
    QString text = QStringLiteral("10");
    if (!AskInput(QStringLiteral("请输入条码打印份数"), QStringLiteral("条码打印份数设置"), text, false, this)) return;
    const QString copies = QString::number(LeadingInteger(text));
    // Every data row gets the same copies, ticked or not.
    for (int row = 1; row < grid_->rows(); ++row) grid_->setCell(row, kCopiesColumn, copies);
}

void BarcodePrintPage::OnBarcodeSelectAllClicked() {
    // Row 0, the header, is skipped.
    for (int row = 1; row < grid_->rows(); ++row) setTicked(row, true);
}

void BarcodePrintPage::OnBarcodeDeselectAllClicked() {
    // This unticks every data row.
    for (int row = 1; row < grid_->rows(); ++row) setTicked(row, false);
}

void BarcodePrintPage::OnBarcodeGridDoubleClicked(int row, int col) {
    // The copies are typed in place; every other column stays read-only.
    if (col == kCopiesColumn && row >= 1) grid_->editCell(row, col);
}

void BarcodePrintPage::OnRepairBarcodeDisplayClicked() {
    // The barcode is drawn by the program itself: there is no control to register again.
    ShowMessage(QStringLiteral("本软件自带条形码绘制功能，无需修复，本操作不执行任何程序。\n\n"
                               "如果某种试剂不显示条形码，请检查其条形码是否为13位有效的EAN-13条码。"),
                kTipTitle, 64, this);
}

void BarcodePrintPage::SetBarcodePrintHelpTips() {
    // Only tooltips change here. OnBarcodeNavLabelClicked calls this when help tips are on, and
    // nothing shown removes them.
    repairButton_->setToolTip(
        QStringLiteral("当条码控件不能显示条形码信息时，单击此按钮可以修复，要重新进入软件后生效。"));
    printButton_->setToolTip(QStringLiteral("将左侧列表中的试剂条码信息进行打印输出。"));
    copiesButton_->setToolTip(QStringLiteral("单击可以批量设置各种试剂要打印的条码张数。"));
    deselectAllButton_->setToolTip(QStringLiteral("单击将全部取消条码打印。"));
    selectAllButton_->setToolTip(QStringLiteral("单击将设置为全部打印条码。"));
    grid_->setToolTip(QStringLiteral("友情提示：双击[打印]和[份数]列可以修改是否打印条码及打印条码的份数！"));
}
