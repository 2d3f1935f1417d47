// The reagent editor: window, group tree, search and list, detail fields, focus chain and
// barcode preview. The handlers that change records are in reagent_editing.cpp.
#include "catalog/reagent_editor_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "admin/database_upgrade.h"
#include "admin/rights_check.h"
#include "app/globals.h"
#include "catalog/certificate_preview.h"
#include "catalog/pinyin.h"
#include "data/number_text.h"
#include "platform/clickable_label.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/focus_highlight.h"
#include "platform/ini_file.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/program_folder.h"
#include "ui/barcode_control.h"
#include "ui/grid_widths.h"
#include "ui/label_text.h"
#include "ui/window_parts.h"

namespace {

// Used for the window's font and the preview board's font alike.
const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");
// The INI section the column widths are kept under.
const QString kWidthSection = QStringLiteral("试剂信息列表");
// Fifteen widths, one per column. The upper limit, lower limit and ID columns (10, 11 and 14)
// start at zero width.
const QString kDefaultWidths = QStringLiteral("38,134,81,136,81,70,71,66,165,88,0,0,63,50,0");
const QString kAddCaption = QStringLiteral("新增记录");
// Column indices in the order of GridRowTexts.
constexpr int kPrintFlagColumn = 13;
constexpr int kIdColumn = 14;
// The text colour of a stopped reagent's row.
const QColor kStoppedColour(255, 0, 0);

// One reagent's row of the list, numbered `row`.
QStringList GridRowTexts(int row, const ReagentRow& r) {
    // The print-flag column gets empty text, because SetGridRowLook shows it as a tick.
    return {QString::number(row),
            r.name,
            r.pinyin,
            r.barcode,
            r.packageSize,
            QString::number(r.tests),
            r.unit,
            r.group,
            r.approval,
            r.manufacturerName,
            NumberText(r.upper),
            NumberText(r.lower),
            r.stateText(),
            QString(),
            QString::number(r.id)};
}

// The search text condition of the program's run.
ReagentTextCondition& LastSearchText() {
    // A function-local static, so the condition outlives the window and ClassifyReagentSearch can
    // build on the previous one each time.
    static ReagentTextCondition condition;
    return condition;
}

// A value combo box that tells whether its list has just closed, so that the editor can
// tell a choice from the list apart from a choice Qt makes when the box loses the focus.
class ChainComboBox : public ItemComboBox {
public:
    using ItemComboBox::ItemComboBox;

    // True from the moment the list hides until control returns to the event loop.
    bool listJustClosed() const { return listJustClosed_; }

    void hidePopup() override {
        ItemComboBox::hidePopup();
        // The flag is set after the base class has hidden the list, and the zero-delay timer
        // clears it on the next pass of the event loop. An activated signal raised while the list
        // closes therefore sees true, and one raised later sees false.
        listJustClosed_ = true;
        QTimer::singleShot(0, this, [this] { listJustClosed_ = false; });
    }

private:
    bool listJustClosed_ = false;
};

// A field caption, right-aligned so that it sits against its field.
QLabel* FieldLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The narrow "*" button that opens a list's editing window; its object name identifies it.
QPushButton* StarButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(QStringLiteral("*"), parent);
    button->setObjectName(name);
    button->setFixedWidth(24);
    return button;
}

// A named, styled panel frame that groups a part of the window.
QFrame* Frame(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

// Lays a field out next to its companion widget with a 2-pixel gap.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    for (QWidget* w : widgets) row->addWidget(w);
    return row;
}

}  // namespace

// ---- The preview board ----

ReagentBarcodeBoard::ReagentBarcodeBoard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("画板1"));
    // The print code in reagent_editing.cpp scales by width() and height(), so this size sets the
    // label's proportions.
    setFixedSize(230, 120);
    // A pixel size (10 points on the screen), so that the name takes the same room on the label.
    QFont font(kFontFamily);
    font.setPixelSize(13);
    setFont(font);
    // paintEvent fills the whole rectangle white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReagentBarcodeBoard::setNameLine(const QString& text) {
    nameLine_ = text;
    update();
}

void ReagentBarcodeBoard::setBorder(bool on) {
    border_ = on;
    update();
}

void ReagentBarcodeBoard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White is filled first so the name line and border draw over a clean label.
    painter.fillRect(rect(), Qt::white);
    if (border_) {
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(Qt::black);
    // The name line stands under the bars at (10, 87) and may take two lines down to the edge.
    const QPointF at(10, 87);
    // The room left for the name: 230 − 10 − 3 = 217 pixels wide and 120 − 87 − 1 = 32 high.
    const QSizeF room(width() - at.x() - 3, height() - at.y() - 1);
    // FitLabelText fits the name into that room before it is drawn.
    DrawLabelText(painter, at, FitLabelText(nameLine_, font(), room));
}

// ---- Creation and layout ----

ReagentEditorWindow::ReagentEditorWindow(QWidget* parent) : QDialog(parent), db_(std::make_unique<Database>()) {
    setObjectName(QStringLiteral("ReagentEditorWindow"));
    setWindowTitle(QStringLiteral("试剂信息编辑"));
    setFont(QFont(kFontFamily, 9));
    resize(1180, 780);
    // Every later step touches widgets that BuildWindow creates.
    BuildWindow();

    // The barcode control is hosted at (3, 5), 210 x 80, the same rectangle
    // DrawReagentBarcodePreview places it in, and ending above the name line at y 87.
    if (BarcodeControl* control = ReagentBarcodeControl()) control->host(board_, 3, 5, 210, 80);
    SetExpiry(QDate::currentDate().addYears(2));
    // The database is opened first, because the steps after it read from it.
    db_->open(DatabaseFilePath());
    // Runs before the combos, grid and tree are filled, since all of them read from the database.
    EnsureReagentTestsColumn(*db_);  // files of older releases lack it, and every list below reads it
    LoadReagentEditorCombos();
    SetupReagentGrid();
    // Tooltips are set only when the INI entry holds exactly that value.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开"))
        SetReagentEditorHelpTips();
    // Drawn once with the empty fields, so the check box and board start in step.
    DrawReagentBarcodePreview();
    // The tree is filled after the grid is set up, since choosing its first item can list reagents
    // into the grid through OnTreeSelectionMoved.
    LoadReagentGroupTree();
    FitWindowToScreen(*this);
}

ReagentEditorWindow::~ReagentEditorWindow() = default;

void ReagentEditorWindow::done(int result) {
    // Set before QDialog::done so that the FocusOut events raised while the window closes skip the
    // quick-add prompts.
    closing_ = true;  // leaving the window is no leaving of a list box
    QDialog::done(result);
}

void ReagentEditorWindow::BuildWindow() {
    // Left: the group tree over the state radios.
    tree_ = new LazyTree(this);
    tree_->setObjectName(QStringLiteral("树型框_试剂信息"));
    tree_->setFixedWidth(150);
    auto* stateFrame = Frame(this, QStringLiteral("外形框_显示控制"));
    stateFrame->setFixedSize(150, 110);
    allRadio_ = new QRadioButton(QStringLiteral("显示所有试剂"), stateFrame);
    allRadio_->setObjectName(QStringLiteral("单选框_所有试剂"));
    inUseRadio_ = new QRadioButton(QStringLiteral("仅显示在用试剂"), stateFrame);
    inUseRadio_->setObjectName(QStringLiteral("单选框_非停用试剂"));
    stoppedRadio_ = new QRadioButton(QStringLiteral("仅显示停用试剂"), stateFrame);
    stoppedRadio_->setObjectName(QStringLiteral("单选框_停用试剂"));
    // With the all-reagents radio checked, ListReagents starts without a state filter.
    allRadio_->setChecked(true);
    auto* radios = new QVBoxLayout(stateFrame);
    for (QRadioButton* r : {allRadio_, inUseRadio_, stoppedRadio_}) radios->addWidget(r);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(tree_, 1);
    left->addWidget(stateFrame);

    // Right: the search strip, the list and the entry pane.
    auto* searchFrame = Frame(this, QStringLiteral("外形框_检索"));
    searchFrame->setFixedHeight(30);
    search_ = new QLineEdit(searchFrame);
    search_->setObjectName(QStringLiteral("编辑框_拼音检索"));
    search_->setFixedWidth(160);
    caption_ = new QLabel(searchFrame);
    caption_->setObjectName(QStringLiteral("标签_查询信息显示"));
    auto* searchRow = new QHBoxLayout(searchFrame);
    searchRow->setContentsMargins(4, 0, 4, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("拼音检索："), searchFrame));
    searchRow->addWidget(search_);
    searchRow->addSpacing(12);
    searchRow->addWidget(caption_, 1);

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("高级表格_试剂信息"));

    auto* input = Frame(this, QStringLiteral("外形框_试剂信息输入"));
    name_ = new QLineEdit(input);
    name_->setObjectName(QStringLiteral("编辑框_试剂名称"));
    pinyin_ = new QLineEdit(input);
    pinyin_->setObjectName(QStringLiteral("编辑框_拼音代码"));
    packageSize_ = new QLineEdit(input);
    packageSize_->setObjectName(QStringLiteral("编辑框_试题规格"));
    // The three lists and the state box are ChainComboBoxes, which makes the static_cast in
    // ConnectFocusChain valid.
    unit_ = new ChainComboBox(input);
    unit_->setObjectName(QStringLiteral("组合框_试剂单位"));
    group_ = new ChainComboBox(input);
    group_->setObjectName(QStringLiteral("组合框_试剂组别"));
    manufacturer_ = new ChainComboBox(input);
    manufacturer_->setObjectName(QStringLiteral("组合框_生产厂家"));
    for (ItemComboBox* combo : {unit_, group_, manufacturer_}) {
        combo->setEditable(true);
        // Typed text never becomes an item by itself; OnComboLostFocus decides what happens to it.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setMinimumWidth(100);
    }
    approval_ = new QLineEdit(input);
    approval_->setObjectName(QStringLiteral("编辑框_批准文号"));
    tests_ = new QLineEdit(input);
    tests_->setObjectName(QStringLiteral("编辑框_可测人数"));
    tests_->setFixedWidth(70);
    testUnit_ = new QLabel(QStringLiteral("测试/"), input);
    testUnit_->setObjectName(QStringLiteral("标签_测试单位"));
    barcode_ = new QLineEdit(input);
    barcode_->setObjectName(QStringLiteral("编辑框_条形码"));
    // At most 12 digits; the check character is computed separately into check_.
    barcode_->setMaxLength(12);
    barcode_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), barcode_));
    check_ = new QLineEdit(QStringLiteral("*"), input);
    check_->setObjectName(QStringLiteral("编辑框_校验"));
    check_->setReadOnly(true);
    check_->setFixedWidth(24);
    // The check box is read-only and out of the focus order, so the chain never stops on it.
    check_->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* box : {barcode_, check_}) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, Qt::red);
        box->setPalette(palette);
    }
    lower_ = new QLineEdit(input);
    lower_->setObjectName(QStringLiteral("编辑框_库存下限"));
    upper_ = new QLineEdit(input);
    upper_->setObjectName(QStringLiteral("编辑框_库存上限"));
    state_ = new ChainComboBox(input);
    state_->setObjectName(QStringLiteral("组合框_是否停用"));
    // The state values 0 and 1 are what ReadReagentInput passes on.
    state_->addItemWithValue(QStringLiteral("已停用"), 0);
    state_->addItemWithValue(QStringLiteral("使用中"), 1);
    // Starts with no state chosen, which ReadReagentInput reports as -1.
    state_->setCurrentIndexQuietly(-1);
    printFlag_ = new QCheckBox(QStringLiteral("是否打印条码"), input);
    printFlag_->setObjectName(QStringLiteral("选择框1"));
    expiry_ = new DateBox(input);
    expiry_->setObjectName(QStringLiteral("日期框1"));
    expiry_->setFieldName(QStringLiteral("证书效期"));
    expiry_->setBlankAllowed(true);  // a reagent may have no expiry stored
    board_ = new ReagentBarcodeBoard(input);

    certificatePicture_ = new ClickableLabel(QString(), input);
    certificatePicture_->setObjectName(QStringLiteral("图片框_器械注册证"));
    formPicture_ = new ClickableLabel(QString(), input);
    formPicture_->setObjectName(QStringLiteral("图片框_注册证登记表"));
    for (ClickableLabel* picture : {certificatePicture_, formPicture_}) {
        picture->setFixedSize(150, 95);
        picture->setScaledContents(true);
        picture->setFrameShape(QFrame::Box);
        picture->setAlignment(Qt::AlignCenter);
        picture->setCursor(Qt::PointingHandCursor);
    }

    // Buttons are parented to the window, and their object names are what the tooltips look up.
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    // Its caption doubles as the add-state flag.
    addButton_ = button(QStringLiteral("超级按钮_添加记录"), kAddCaption);
    auto* modify = button(QStringLiteral("超级按钮_修改记录"), QStringLiteral("修改记录"));
    auto* copy = button(QStringLiteral("超级按钮_复制试剂信息"), QStringLiteral("复制试剂信息"));
    auto* remove = button(QStringLiteral("超级按钮_删除记录"), QStringLiteral("删除当前记录"));
    auto* clearLimits = button(QStringLiteral("超级按钮_一键取消上下限"), QStringLiteral("一键取消上下限"));
    auto* upperLimits = button(QStringLiteral("超级按钮_设置试剂上限"), QStringLiteral("设置所有上限"));
    auto* lowerLimits = button(QStringLiteral("超级按钮_设置试剂下限"), QStringLiteral("设置所有下限"));
    auto* batchBarcodes = button(QStringLiteral("超级按钮_批量定义条码"), QStringLiteral("批量定义条码"));
    auto* printBarcode = button(QStringLiteral("超级按钮_打印当前条码"), QStringLiteral("打印当前条码"));
    auto* repair = button(QStringLiteral("超级按钮_修复条码显示"), QStringLiteral("修复条码显示"));
    auto* expired = button(QStringLiteral("超级按钮_检索过期证书"), QStringLiteral("检索过期证书"));
    auto* exit = button(QStringLiteral("超级按钮_退出编辑"), QStringLiteral("退出编辑窗口"));
    auto* addCertificate = button(QStringLiteral("超级按钮_加入注册证"), QStringLiteral("加入注册证图片"));
    auto* addForm = button(QStringLiteral("超级按钮_加入登记表图片"), QStringLiteral("加入登记表图片"));
    auto* clearCertificate = button(QStringLiteral("超级按钮_清除注册证图片"), QStringLiteral("清除注册证图片"));
    auto* clearForm = button(QStringLiteral("超级按钮_清除登记表图片"), QStringLiteral("清除登记表图片"));
    auto* unitStar = StarButton(input, QStringLiteral("超级按钮_打开试剂单位"));
    auto* groupStar = StarButton(input, QStringLiteral("超级按钮_打开试剂组别"));
    auto* makerStar = StarButton(input, QStringLiteral("超级按钮_打开供应商2"));

    // The fields in four rows of three, the preview and the pictures to their right.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(6);
    fields->addWidget(FieldLabel(input, QStringLiteral("试剂名称：")), 0, 0);
    fields->addWidget(name_, 0, 1);
    fields->addWidget(FieldLabel(input, QStringLiteral("拼音代码：")), 0, 2);
    fields->addWidget(pinyin_, 0, 3);
    fields->addWidget(FieldLabel(input, QStringLiteral("试剂规格：")), 0, 4);
    fields->addWidget(packageSize_, 0, 5);
    fields->addWidget(FieldLabel(input, QStringLiteral("试剂单位：")), 1, 0);
    fields->addLayout(Row({unit_, unitStar}), 1, 1);
    fields->addWidget(FieldLabel(input, QStringLiteral("试剂组别：")), 1, 2);
    fields->addLayout(Row({group_, groupStar}), 1, 3);
    fields->addWidget(FieldLabel(input, QStringLiteral("批准文号：")), 1, 4);
    fields->addWidget(approval_, 1, 5);
    fields->addWidget(FieldLabel(input, QStringLiteral("可测次数：")), 2, 0);
    fields->addLayout(Row({tests_, testUnit_}), 2, 1);
    fields->addWidget(FieldLabel(input, QStringLiteral("生产厂家：")), 2, 2);
    fields->addLayout(Row({manufacturer_, makerStar}), 2, 3);
    fields->addWidget(FieldLabel(input, QStringLiteral("条 形 码：")), 2, 4);
    fields->addLayout(Row({barcode_, check_}), 2, 5);
    fields->addWidget(FieldLabel(input, QStringLiteral("库存下限：")), 3, 0);
    fields->addWidget(lower_, 3, 1);
    fields->addWidget(FieldLabel(input, QStringLiteral("库存上限：")), 3, 2);
    fields->addWidget(upper_, 3, 3);
    fields->addWidget(FieldLabel(input, QStringLiteral("是否停用：")), 3, 4);
    fields->addLayout(Row({state_, printFlag_}), 3, 5);
    fields->addWidget(FieldLabel(input, QStringLiteral("注册证有效期")), 4, 0);
    fields->addWidget(expiry_, 4, 1);
    // Only the field columns stretch; the caption columns keep their width.
    for (int col : {1, 3, 5}) fields->setColumnStretch(col, 1);

    auto pictureColumn = [input](const QString& caption, ClickableLabel* picture, QPushButton* add,
                                 QPushButton* clear) {
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(new QLabel(caption, input), 0, Qt::AlignHCenter);
        column->addWidget(picture, 0, Qt::AlignHCenter);
        // The two buttons under the picture, not beside each other, so that the window fits
        // a screen 1366 pixels wide.
        column->addWidget(add);
        column->addWidget(clear);
        column->addStretch();
        return column;
    };
    // The fields take the spare width; the board and the pictures keep their fixed sizes.
    auto* upperPane = new QHBoxLayout;
    upperPane->addLayout(fields, 1);
    upperPane->addWidget(board_, 0, Qt::AlignTop);
    upperPane->addLayout(
        pictureColumn(QStringLiteral("医疗器械注册证"), certificatePicture_, addCertificate, clearCertificate));
    upperPane->addLayout(pictureColumn(QStringLiteral("注册证登记表"), formPicture_, addForm, clearForm));

    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    // Two rows of six buttons.
    const QList<QPushButton*> firstRow = {addButton_, modify, copy, remove, clearLimits, upperLimits};
    const QList<QPushButton*> secondRow = {lowerLimits, batchBarcodes, printBarcode, repair, expired, exit};
    for (int i = 0; i < firstRow.size(); ++i) buttons->addWidget(firstRow[i], 0, i);
    for (int i = 0; i < secondRow.size(); ++i) buttons->addWidget(secondRow[i], 1, i);

    auto* inputLayout = new QVBoxLayout(input);
    inputLayout->setContentsMargins(6, 6, 6, 6);
    inputLayout->addLayout(upperPane);
    inputLayout->addLayout(buttons);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(searchFrame);
    right->addWidget(grid_, 1);
    right->addWidget(input);

    auto* frame = Frame(this, QStringLiteral("外形框_框架"));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(2);
    frameLayout->addLayout(left);
    frameLayout->addLayout(right, 1);

    auto* bottom =
        new QLabel(QStringLiteral("提示：双击批准文号输入框可加入批准文号模板文本；单击证书图片可预览大图。"), this);
    bottom->setObjectName(QStringLiteral("标签_底部信息"));
    bottom->setFixedHeight(27);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The heading across the top of the window.
    layout->addWidget(MakeHeadingLabel(this, QStringLiteral("试剂基本信息维护"), 50));
    layout->addWidget(frame, 1);
    layout->addWidget(bottom);

    // Events of the list, search and detail.
    connect(tree_, &LazyTree::selectionMoved, this, &ReagentEditorWindow::OnTreeSelectionMoved);
    for (QRadioButton* r : {allRadio_, inUseRadio_, stoppedRadio_})
        connect(r, &QRadioButton::clicked, this, [this] { ListReagents(); });
    // Every change to the search text relists the reagents. The focus is then taken back, because
    // selecting the first row sends it to the grid through OnReagentGridRowSelected.
    connect(search_, &QLineEdit::textChanged, this, [this] {
        ListReagents();
        search_->setFocus();
    });
    // Any move of the current cell shows that row's reagent, whatever column it lands on.
    connect(grid_, &DataGrid::currentCellMoved, this, [this](int, int) { OnReagentGridRowSelected(); });
    // Every change of name rebuilds the pinyin code and the board's name line, including the
    // changes made by setText in code.
    connect(name_, &QLineEdit::textChanged, this, &ReagentEditorWindow::OnReagentNameChanged);
    // Every change of the barcode redraws the bars and the check character.
    connect(barcode_, &QLineEdit::textChanged, this, &ReagentEditorWindow::DrawReagentBarcodePreview);
    // Keeps the 测试/ label in step with the unit, typed or chosen.
    connect(unit_, &QComboBox::currentTextChanged, this,
            [this](const QString& unit) { testUnit_->setText(QStringLiteral("测试/") + unit); });
    // The filter catches double-clicks on the approval box to fill in the template text.
    approval_->installEventFilter(this);

    // Events of the editing and barcode buttons.
    connect(addButton_, &QPushButton::clicked, this, &ReagentEditorWindow::OnAddReagentClicked);
    connect(modify, &QPushButton::clicked, this, &ReagentEditorWindow::OnModifyReagentClicked);
    connect(copy, &QPushButton::clicked, this, &ReagentEditorWindow::OnCopyReagentClicked);
    connect(remove, &QPushButton::clicked, this, &ReagentEditorWindow::OnDeleteReagentClicked);
    connect(clearLimits, &QPushButton::clicked, this, &ReagentEditorWindow::OnClearAllStockLimitsClicked);
    connect(upperLimits, &QPushButton::clicked, this, &ReagentEditorWindow::OnSetAllUpperLimitsClicked);
    connect(lowerLimits, &QPushButton::clicked, this, &ReagentEditorWindow::OnSetAllLowerLimitsClicked);
    connect(batchBarcodes, &QPushButton::clicked, this, &ReagentEditorWindow::OnBatchDefineBarcodesClicked);
    connect(printBarcode, &QPushButton::clicked, this, &ReagentEditorWindow::OnPrintReagentBarcodeClicked);
    connect(repair, &QPushButton::clicked, this, &ReagentEditorWindow::OnReagentEditorRepairBarcodeClicked);
    connect(expired, &QPushButton::clicked, this, &ReagentEditorWindow::OnFindExpiredCertificatesClicked);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(groupStar, &QPushButton::clicked, this, &ReagentEditorWindow::OnOpenGroupFieldsClicked);
    connect(unitStar, &QPushButton::clicked, this, &ReagentEditorWindow::OnOpenUnitFieldsClicked);
    connect(makerStar, &QPushButton::clicked, this, &ReagentEditorWindow::OnOpenManufacturerEditorClicked);
    connect(addCertificate, &QPushButton::clicked, this, [this] { OnImportPictureClicked(Picture::Certificate); });
    connect(addForm, &QPushButton::clicked, this, [this] { OnImportPictureClicked(Picture::Form); });
    connect(clearCertificate, &QPushButton::clicked, this, [this] { OnClearPictureClicked(Picture::Certificate); });
    connect(clearForm, &QPushButton::clicked, this, [this] { OnClearPictureClicked(Picture::Form); });
    connect(certificatePicture_, &ClickableLabel::pressed, this, [this] { OnPicturePressed(Picture::Certificate); });
    connect(formPicture_, &ClickableLabel::pressed, this, [this] { OnPicturePressed(Picture::Form); });

    ConnectFocusChain();
}

void ReagentEditorWindow::ConnectFocusChain() {
    // Lists the widgets the highlighter works with, so their focus can be shown.
    highlighter_ = new FocusHighlighter(this);
    for (QWidget* w : QList<QWidget*>{barcode_, upper_, search_, name_, pinyin_, packageSize_, approval_, lower_,
                                      tests_, unit_, group_, manufacturer_, state_})
        highlighter_->addWidget(w);

    // Right moves along this order. Enter does too, but only in line edits.
    const QList<std::pair<QWidget*, QWidget*>> forward = {
        {name_, packageSize_}, {packageSize_, unit_},   {unit_, group_},           {group_, approval_},
        {approval_, tests_},   {tests_, manufacturer_}, {manufacturer_, barcode_}, {barcode_, lower_},
        {lower_, upper_},      {upper_, state_}};
    // The targets for the Left key.
    const QList<std::pair<QWidget*, QWidget*>> back = {{packageSize_, name_},     {unit_, packageSize_},
                                                       {group_, unit_},           {approval_, group_},
                                                       {tests_, approval_},       {manufacturer_, approval_},
                                                       {barcode_, manufacturer_}, {lower_, barcode_},
                                                       {upper_, lower_},          {state_, upper_}};
    // The maps are keyed by widget; a widget with no entry makes the key do nothing in the chain.
    for (const auto& [from, to] : forward) forward_.insert(from, to);
    for (const auto& [from, to] : back) back_.insert(from, to);
    // The same filter also watches FocusOut on the three list boxes for quick additions.
    for (QWidget* w : QList<QWidget*>{name_, packageSize_, unit_, group_, approval_, tests_, manufacturer_, barcode_,
                                      lower_, upper_, state_})
        w->installEventFilter(this);

    // An open list takes the keys from its box: Left and Right move on along the chain from
    // there too.
    for (ItemComboBox* combo : {unit_, group_, manufacturer_, state_}) combo->view()->installEventFilter(this);

    // An item chosen from a list moves on like Right does.
    for (ItemComboBox* combo : {unit_, group_, manufacturer_}) {
        // Moves on only when the list has just closed. A choice made while the list is not
        // closing, such as when the box loses focus, leaves the focus where it is.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            if (static_cast<ChainComboBox*>(combo)->listJustClosed() && forward_.contains(combo))
                FocusStep(forward_.value(combo));
        });
    }
}

bool ReagentEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // While a list is open, key presses arrive at its view rather than at the box.
            if (QComboBox* combo = ComboOfOpenList(watched)) {
                // Enter, Escape and the keys that walk the list stay the list's own.
                if (key != Qt::Key_Left && key != Qt::Key_Right) break;
                // With no entry in the map (Right in the state box), the key is left to the list.
                QWidget* target = (key == Qt::Key_Right ? forward_ : back_).value(combo);
                if (!target) break;
                // The list is hidden first, so the next box's popup does not open while this one
                // is still up.
                combo->hidePopup();
                FocusStep(target);
                return true;
            }
            // Returns true when the key moved the focus or was swallowed, which keeps it from
            // reaching the dialog.
            if (widget && HandleChainKey(widget, key)) return true;
            break;
        }
        case QEvent::FocusOut: {
            // Only the user leaving the box counts: not another window or a list taking the focus.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A FocusOut while closing, or one caused by a popup or another window, must not start
            // a quick add.
            if (closing_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
            // Nor is the focus going into the box's own list.
            if (auto* combo = qobject_cast<QComboBox*>(watched)) {
                const QWidget* now = QApplication::focusWidget();
                // Focus that goes into the box's own popup window is not counted as leaving the
                // box.
                if (now && combo->view() && now->window() == combo->view()->window()) break;
            }
            if (watched == manufacturer_) OnComboLostFocus(QuickList::Manufacturer);
            if (watched == group_) OnComboLostFocus(QuickList::Group);
            if (watched == unit_) OnComboLostFocus(QuickList::Unit);
            break;
        }
        // A double-click on the approval box replaces its text with the template. Returning true
        // keeps QLineEdit from handling the click as well.
        case QEvent::MouseButtonDblClick:
            if (watched == approval_) {
                approval_->setText(QStringLiteral("X食药监械[准]XXXX第XXX号"));
                return true;
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

QComboBox* ReagentEditorWindow::ComboOfOpenList(QObject* watched) const {
    // Finds the box whose popup view is being watched, if there is one.
    for (ItemComboBox* combo : {unit_, group_, manufacturer_, state_})
        if (watched == combo->view()) return combo;
    return nullptr;
}

void ReagentEditorWindow::keyPressEvent(QKeyEvent* event) {
    // The window closes by 退出编辑窗口 or its close box only: an Escape meant for a list
    // that has closed already must not throw away a reagent being entered.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ReagentEditorWindow::HandleChainKey(QWidget* field, int key) {
    const bool combo = qobject_cast<QComboBox*>(field) != nullptr;
    // Enter moves on from line edits only: Enter in name_ goes to packageSize_, while Enter in
    // unit_ moves nothing.
    const bool forward = key == Qt::Key_Right || (!combo && (key == Qt::Key_Return || key == Qt::Key_Enter));
    if (forward && forward_.contains(field)) {
        FocusStep(forward_.value(field));
        return true;
    }
    if (key == Qt::Key_Left && back_.contains(field)) {
        FocusStep(back_.value(field));
        return true;
    }
    // Enter in a combo box moves nothing and must not reach the dialog's buttons.
    return combo && (key == Qt::Key_Return || key == Qt::Key_Enter);
}

void ReagentEditorWindow::FocusStep(QWidget* target) {
    // A null target is ignored, which covers map lookups that find nothing.
    if (!target) return;
    target->setFocus(Qt::OtherFocusReason);
    highlighter_->highlight(target);
    // Combo boxes open their list on arrival, but only when visible, since showing the popup of a
    // hidden box would misplace it.
    if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->isVisible()) combo->showPopup();
}

void ReagentEditorWindow::SetReagentEditorHelpTips() {
    const auto tip = [this](const QString& name, const QString& text) {
        // Tips are found by object name; a name with no widget is passed over.
        if (auto* w = findChild<QWidget*>(name)) w->setToolTip(text);
    };
    tip(QStringLiteral("编辑框_试剂名称"),
        QStringLiteral("输入要添加的试剂名称，为便于检索方便建议有试剂名称代码尽量用代码，如：总蛋白 填写：TP\r\n\r\n"
                       "注意：用回车键或右光标键编辑焦点向下跳转，用左光标键编辑焦点向上跳转！"));
    tip(QStringLiteral("编辑框_拼音代码"),
        QStringLiteral(
            "拼音代码由软件自动生成，如发现代码错误可自行修改，注意：这里的拼音代码直接影响到试剂入库时的拼音检索。"));
    tip(QStringLiteral("编辑框_条形码"),
        QStringLiteral(
            "1、条形码在新增试剂时自动生成，你也可以自定义，自定义输入时请输入12位条码，前七位是：9625168，"
            "右侧校验码自动生成；\r\n\r\n2、软件目前只支持EAN-13格式条码信息，如果条码格式不对有可能出现扫描枪"
            "无法识别条码现象。"));
    tip(QStringLiteral("编辑框_校验"),
        QStringLiteral("校验码无需输入，软件按左侧的12位条码信息自动生成，如果左侧条码信息不足12位将无法生成检验码。"));
    tip(QStringLiteral("编辑框_库存上限"),
        QStringLiteral(
            "库存上限是指，当你的库存超过你设置的值时，软件在启动时会弹出窗口提醒你该试剂库存超量，数值必须为"
            "整数。如：当你设置上限为10时，库存量11时软件将会提示。"));
    tip(QStringLiteral("编辑框_可测人数"),
        QStringLiteral(
            "    可测人数：是指本包装试剂可以测试的人份数，这个数值将关系到[按体检人数生成采购订单[功能的使用,"
            "\r\n\r\n请按包装合或使用说明书填写。如果填写为0，体检模块中不能关联测试数为0的试剂。"));
    tip(QStringLiteral("编辑框_库存下限"),
        QStringLiteral(
            "库存下限是指，当你的库存少于你设置的值时，软件在启动时会弹出窗口提醒你该试剂库存超量，数值必须为"
            "整数。如：当你设置下限为10时，库存量9时软件将会提示。"));
    tip(QStringLiteral("编辑框_试题规格"), QStringLiteral("请按试剂说明书填写"));
    tip(QStringLiteral("编辑框_批准文号"),
        QStringLiteral("请按试剂说明书填写，此项为选填项目,双击这里加入批准文号模块文本。"));
    tip(QStringLiteral("编辑框_拼音检索"),
        QStringLiteral("这里输入试剂名称的拼音代码，软件将自动检索相关试剂到下表中，支持模糊查询。"));
    tip(QStringLiteral("组合框_试剂单位"),
        QStringLiteral(
            "单击右侧下拉三角弹出试剂单位列表供你选择，若下拉列表中没有你所要的试剂单位，你可手工输入或单击*键"
            "按钮进行试剂单位设置。"));
    tip(QStringLiteral("组合框_试剂组别"),
        QStringLiteral(
            "单击右侧下拉三角弹出试剂组别列表供你选择，若下拉列表中没有你所要的试剂组别，你可手工输入或单击*键"
            "按钮进行试剂组别设置。"));
    tip(QStringLiteral("组合框_生产厂家"),
        QStringLiteral(
            "单击右侧下拉三角弹出生产厂家列表供你选择，若下拉列表中没有你所要的生产厂家，你可手工输入或单击*键"
            "按钮进行生产厂家设置。"));
    tip(QStringLiteral("组合框_是否停用"),
        QStringLiteral("单击右侧下拉三角弹出是否停用列表供你选择，如果想停用某试剂，先在右表中选择试剂信息，\r\n\r\n"
                       "然后在列表中选择〖已停用〗再保存修改即可,注意：已停用的试剂在试剂入库时不列入检索范围。"));
    tip(QStringLiteral("单选框_所有试剂"),
        QStringLiteral("〖所有试剂〗被选中时，在试剂检索时将从所有试剂中检索符合检索条件试剂到下表中。"));
    tip(QStringLiteral("单选框_停用试剂"),
        QStringLiteral("〖停用试剂〗被选中时，在试剂检索时将从已停用试剂中检索符合检索条件试剂到下表中。"));
    tip(QStringLiteral("单选框_非停用试剂"),
        QStringLiteral("〖非停用试剂〗被选中时，在试剂检索时将从非已停用试剂中检索符合检索条件试剂到下表中。"));
    tip(QStringLiteral("超级按钮_退出编辑"), QStringLiteral("退出当前界面。"));
    tip(QStringLiteral("超级按钮_删除记录"),
        QStringLiteral("删除你在右表中选择的试剂信息，注意：如果当前试剂已被软件使用则不能删除。"));
    tip(QStringLiteral("超级按钮_修改记录"),
        QStringLiteral(
            "修改试剂信息操作方法：\r\n\r\n  1、单击〖修改记录〗按钮，然后〖修改记录〗按钮将变成〖保存修改〗"
            "字样\r\n\r\n  2、在上方编辑你想修改的内容 ；\r\n\r\n  3、单击〖保存修改〗将保存你修改后的内容。"));
    tip(QStringLiteral("超级按钮_添加记录"),
        QStringLiteral("添加试剂信息操作方法：\r\n\r\n  1、单击〖新增记录〗按钮，然后〖新增记录〗按钮将变成〖保存新增〗"
                       "字样；\r\n\r\n  2、在上方填写完整要新的试剂信息；\r\n\r\n  3、单击〖保存新增〗按钮试剂信息写入"
                       "数据库，并将新增试剂显示在右侧列表中。"));
    tip(QStringLiteral("超级按钮_复制试剂信息"),
        QStringLiteral(
            "复制试剂信息操作方法：\r\n\r\n  1、单击〖复制试剂信息〗按钮，然后〖新增记录〗按钮将变成〖保存新增〗"
            "字样；\r\n\r\n  2、试剂名称内容前面加上 复制的 字样，试剂拼音代码前 加上 FZD 样，修改相应内容后；"
            "\r\n\r\n  3、单击〖保存新增〗按钮试剂信息写入数据库，并将新增试剂显示在右侧列表中。这种方法添加"
            "试剂信息较快速。"));
    tip(QStringLiteral("超级按钮_一键取消上下限"),
        QStringLiteral("单击此按钮，在弹出的对话框中选择是，将取消全部试剂的上下限设置"));
    tip(QStringLiteral("超级按钮_设置试剂上限"),
        QStringLiteral("单击此按钮，在弹出的输入框中输入上限数值，为所选定的试剂设置上限，数量为整数。"));
    tip(QStringLiteral("超级按钮_设置试剂下限"),
        QStringLiteral("单击此按钮，在弹出的输入框中输入下限数值，为所选定的试剂设置下限，数量为整数。"));
    tip(QStringLiteral("超级按钮_批量定义条码"),
        QStringLiteral("单击此按钮，软件将组别试剂按列表顺序重新定义条码，要在[显示所有试剂]模块下才能使用。"));
    tip(QStringLiteral("超级按钮_修复条码显示"),
        QStringLiteral("如果条形码控件不能显示条码信息，单击此按钮可以修改，修复后退出本窗口生效。"));
}

// ---- Lists and tree ----

void ReagentEditorWindow::LoadReagentEditorCombos() {
    QString failure;
    // The group and unit lists are read by the category numbers 3 and 4, the same numbers the
    // quick-add and reload code use.
    for (auto [combo, category] : {std::pair{group_, 3}, std::pair{unit_, 4}}) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        const RowsRead<QString> texts = LookupTexts(*db_, category);
        for (const QString& text : texts) combo->addItemWithValue(text, 0);
        // Starts with nothing chosen in either list.
        combo->setCurrentIndex(-1);
        if (failure.isEmpty()) failure = texts.failure;
    }
    {
        const QSignalBlocker quiet(manufacturer_);
        // Only manufacturers in use are listed here. RefillManufacturerCombo later lists all of
        // them.
        const QString makers = FillPickList(manufacturer_, ManufacturersInUse(*db_));
        if (failure.isEmpty()) failure = makers;
    }
    // Set by hand because the blocked signals skipped the label update.
    testUnit_->setText(QStringLiteral("测试/") + unit_->currentText());
    ShowReadFailure(failure, this);
}

void ReagentEditorWindow::SetupReagentGrid() {
    const QSignalBlocker quiet(grid_);
    // Row 0 alone remains and serves as the header.
    grid_->setRows(1);
    // Fifteen columns, one per text in GridRowTexts.
    grid_->setCols(15);
    const QStringList headers = {"序号",   "试剂名称", "拼音代码", "条形码",   "试剂规格",
                                 "测试数", "单 位",    "试剂组别", "批准文号", "生产厂家",
                                 "上限",   "下限",     "使用状态", "条码输出", "ID"};
    for (int c = 0; c < headers.size(); ++c) grid_->setCell(0, c, headers[c]);
    for (int c = 0; c < headers.size(); ++c) grid_->setColumnAlignment(c, Qt::AlignCenter);
    LoadGridColumnWidths(grid_, kWidthSection, kDefaultWidths);
    // Widths the user drags are saved under the same section they are loaded from.
    SaveWidthsOnUserResize(grid_, kWidthSection);
}

void ReagentEditorWindow::LoadReagentGroupTree() {
    const ReagentGroupCounts counts = CountReagentGroups(*db_);
    // When the counts cannot be read, the tree, the grid and the caption are emptied so nothing
    // stale stays on show.
    if (!counts.failure.isEmpty()) {
        // No count to show, and no group to list the reagents of.
        {
            const QSignalBlocker quiet(tree_);
            tree_->clear();
        }
        grid_->setRows(1);
        UpdateListCaption(QString());
        ShowReadFailure(counts.failure, this);
        return;
    }
    {
        const QSignalBlocker quiet(tree_);
        tree_->clear();
        // The root's text shows the total count in brackets.
        QTreeWidgetItem* root = tree_->addItem(nullptr, "全部试剂信息[" + QString::number(counts.total) + "]");
        for (const ReagentGroupCount& g : counts.groups) {
            QTreeWidgetItem* item = tree_->addItem(root, g.group + "[" + QString::number(g.count) + "]");
            // The bare group name is kept apart from the text, which also carries the count.
            item->setData(0, kGroupRole, g.group);
        }
        root->setExpanded(true);
    }
    // Item 1 is the first group; without groups the root stands in for it.
    QTreeWidgetItem* first = tree_->itemAtIndex(1);
    tree_->setCurrentItem(first ? first : tree_->itemAtIndex(0));
}

void ReagentEditorWindow::OnTreeSelectionMoved(QTreeWidgetItem*) {
    ListReagents();
    grid_->setFocus();
}

QString ReagentEditorWindow::CurrentTreeText() const {
    // The visible text, count included, used in captions.
    const QTreeWidgetItem* item = tree_->currentItem();
    return item ? item->text(0) : QString();
}

void ReagentEditorWindow::ListReagents() {
    ReagentSearch search;
    search.state = stoppedRadio_->isChecked() ? ReagentStateFilter::Stopped
                   : inUseRadio_->isChecked() ? ReagentStateFilter::InUse
                                              : ReagentStateFilter::All;
    // The new condition is built from the search text and the previous condition, and it is stored
    // again for the next call.
    LastSearchText() = ClassifyReagentSearch(search_->text(), LastSearchText());
    search.text = LastSearchText();
    const QTreeWidgetItem* item = tree_->currentItem();
    // Only levels below the root name a group; the root lists all groups.
    if (item && LazyTree::levelOf(item) > 1) {
        search.allGroups = false;
        search.group = item->data(0, kGroupRole).toString();
    }
    // Clears the grid before reading, so a failed read leaves it empty rather than stale.
    grid_->setRows(1);  // the old list goes before the new one is read
    // The :: prefix calls the free database function of the same name rather than this method.
    const RowsRead<ReagentRow> rows = ::ListReagents(*db_, search);
    FillReagentGrid(rows);
    if (!rows.ok()) {
        // FillReagentGrid has already set a caption with a count of 0, which is replaced by empty
        // text on failure.
        UpdateListCaption(QString());
        ShowReadFailure(rows.failure, this);
    }
}

void ReagentEditorWindow::SetGridRow(int row, const ReagentRow& r) {
    const QStringList texts = GridRowTexts(row, r);
    for (int c = 0; c < texts.size(); ++c) grid_->setCell(row, c, texts[c]);
    // The row may have been stopped before: back to the grid's own colour first.
    grid_->setTextColorRect(row, 2, row, kPrintFlagColumn, QColor());
    SetGridRowLook(row, r);
}

void ReagentEditorWindow::SetGridRowLook(int row, const ReagentRow& r) {
    // Stopped reagents get red text in columns 2 to 13.
    if (r.stopped()) grid_->setTextColorRect(row, 2, row, kPrintFlagColumn, kStoppedColour);
    // Shows the flag; the user never ticks it here.
    grid_->setCellTicked(row, kPrintFlagColumn, r.printBarcode);
}

void ReagentEditorWindow::RenumberGridRows() {
    // Rewrites column 0 from 1 upwards after rows are removed.
    for (int row = 1; row < grid_->rows(); ++row) grid_->setCell(row, 0, QString::number(row));
}

void ReagentEditorWindow::UpdateListCaption(const QString& text) { caption_->setText(text); }

void ReagentEditorWindow::FillReagentGrid(const QList<ReagentRow>& rows) {
    {
        // Filling with signals blocked keeps each new row from being shown in the detail pane as
        // it arrives.
        const QSignalBlocker quiet(grid_);
        QList<QStringList> texts;
        texts.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i) texts.append(GridRowTexts(i + 1, rows[i]));
        grid_->fillRows(texts);
        for (int i = 0; i < rows.size(); ++i) SetGridRowLook(i + 1, rows[i]);
    }
    // Counts the reagents read, not the grid rows, so the header is not included.
    UpdateListCaption("〖" + CurrentTreeText() + "〗共有" + QString::number(rows.size()) + "试剂信息。");
    if (rows.isEmpty()) return;
    // The first row becomes current and is shown, as a click on it would.
    if (grid_->currentRowNumber() == 1 && grid_->currentColumnNumber() == 0)
        OnReagentGridRowSelected();
    else
        grid_->setCurrentCellAt(1, 0);
}

QList<qint64> ReagentEditorWindow::ListedReagentIds() const {
    QList<qint64> ids;
    // In grid order, which the bulk limit and barcode code depend on.
    for (int row = 1; row < grid_->rows(); ++row) ids.append(grid_->cell(row, kIdColumn).toLongLong());
    return ids;
}

qint64 ReagentEditorWindow::CurrentReagentId() const {
    const int row = grid_->currentRowNumber();
    // Gives 0 when no data row is current.
    return row >= 1 ? grid_->cell(row, kIdColumn).toLongLong() : 0;
}

// ---- Detail ----

void ReagentEditorWindow::OnReagentGridRowSelected() {
    // Showing a reagent also ends the add state, so a following click on the add button starts a
    // fresh entry.
    ShowReagentDetail();
    SetAddState(false);
    highlighter_->highlight(name_);
    grid_->setFocus();
}

void ReagentEditorWindow::ShowReagentDetail() {
    const qint64 id = CurrentReagentId();
    // With no reagent row, the fields keep their contents.
    if (id <= 0) return;
    const ValueRead<std::optional<ReagentRow>> reagent = ReadReagent(*db_, id);
    // A reagent that has gone from the database empties the fields.
    if (reagent.value)
        ShowReagent(*reagent.value);
    else
        ClearReagentDetail();
    ShowReadFailure(reagent.failure, this);
}

void ReagentEditorWindow::SelectByExactText(ItemComboBox* combo, const QString& text) {
    // Exact and case-sensitive, so "mL" does not choose "ml".
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    // Nothing matches: nothing is chosen, and the stored text stays readable in the box.
    if (index < 0) combo->setEditText(text);
}

void ReagentEditorWindow::ShowReagent(const ReagentRow& r) {
    // The name goes first because its textChanged overwrites the pinyin box. The stored pinyin set
    // next then replaces the generated one.
    name_->setText(r.name);  // refills the pinyin code and the preview
    pinyin_->setText(r.pinyin);
    approval_->setText(r.approval);
    tests_->setText(QString::number(r.tests));
    packageSize_->setText(r.packageSize);
    // Cut to the box's 12-character limit.
    barcode_->setText(r.barcode.left(12));  // redraws the preview and the check character
    // The manufacturer is matched by id. A manufacturer that is no longer in use is not listed, so
    // its name is shown as typed text.
    const int maker = manufacturer_->findData(QVariant(r.manufacturerId));
    manufacturer_->setCurrentIndex(maker);
    if (maker < 0) manufacturer_->setEditText(r.manufacturerName);
    SelectByExactText(unit_, r.unit);
    SelectByExactText(group_, r.group);
    lower_->setText(NumberText(r.lower));
    upper_->setText(NumberText(r.upper));
    const QString state = r.stateText();
    // A reagent with no state text shows no choice.
    state_->setCurrentIndex(state.isEmpty() ? -1 : state_->findText(state));
    printFlag_->setChecked(r.printBarcode);
    // Set directly as well, since the unit box may not change when the unit stays the same.
    testUnit_->setText(QStringLiteral("测试/") + r.unit);
    certificatePath_ = r.certificatePath;
    formPath_ = r.formPath;
    // An unreadable file gives a null image, which clears the picture box while keeping the stored
    // path.
    SetPicture(Picture::Certificate, ReadCertificatePicture(r.certificatePath), r.certificatePath);
    SetPicture(Picture::Form, ReadCertificatePicture(r.formPath), r.formPath);
    SetExpiry(r.certificateExpiry);
}

void ReagentEditorWindow::ClearReagentDetail() {
    for (QLineEdit* box : {name_, pinyin_, approval_, tests_, packageSize_, barcode_, lower_, upper_}) box->clear();
    for (ItemComboBox* combo : {manufacturer_, unit_, group_, state_}) {
        combo->setCurrentIndex(-1);
        // Only the editable lists have text to clear; the state box does not.
        if (combo->isEditable()) combo->setEditText(QString());
    }
    printFlag_->setChecked(false);
    SetPicture(Picture::Certificate, QImage(), QString());
    SetPicture(Picture::Form, QImage(), QString());
    // An invalid date leaves the expiry box blank.
    SetExpiry(QDate());
}

// Sets the date without announcing the change.
void ReagentEditorWindow::SetExpiry(const QDate& date) { expiry_->setDateQuietly(date); }  // none: blank

void ReagentEditorWindow::SetPicture(Picture which, const QImage& image, const QString& path) {
    ClickableLabel* box = which == Picture::Certificate ? certificatePicture_ : formPicture_;
    (which == Picture::Certificate ? certificateImage_ : formImage_) = image;
    (which == Picture::Certificate ? certificatePath_ : formPath_) = path;
    if (image.isNull())
        box->clear();
    else
        box->setPixmap(QPixmap::fromImage(image));
}

// ---- Name, pinyin and the barcode preview ----

void ReagentEditorWindow::OnReagentNameChanged() {
    // The code is rebuilt from the whole name on each change, which overwrites any hand edit. For
    // example, the full-width name "ｔｐ" turns to "tp" and then to "TP".
    pinyin_->setText(PinyinSearchCode(name_->text()));
    DrawReagentBarcodePreview();
}

void ReagentEditorWindow::DrawReagentBarcodePreview() {
    BarcodeControl* control = ReagentBarcodeControl();
    if (control) {
        // Placed again on each redraw, in the same rectangle used when it was hosted.
        control->place(3, 5, 210, 80);
        control->setText(barcode_->text());
        // The check character comes from the barcode control; without a control the check box is
        // emptied.
        check_->setText(control->checkCharacter());
        control->redraw();
    } else {
        check_->clear();
    }
    // The board shows the name with its caption, and fits it in paintEvent.
    board_->setNameLine(QStringLiteral("试剂名称：") + name_->text());
}

// ---- Opening ----

void OpenReagentEditor(QWidget* owner) {
    // The window only opens when the right is granted.
    if (!CheckRight(4, owner)) return;
    ReagentEditorWindow window(owner);
    // Runs modally; the window lives on the stack and closes its database when exec returns.
    window.exec();
}
