/*
 * Builds the modal dialog that edits the suppliers or manufacturers of one mode. A tree of
 * merchants sits on the left, contact fields and four action buttons on the right, and four
 * certificate columns below. Choosing a merchant item in the tree reads its record into the
 * fields, picture boxes and date boxes. The add, modify and delete buttons gather the fields into
 * a MerchantRecord, pass it to the merchants routines and report the outcome. Pictures are kept
 * both as images in pictures_ and as file paths in paths_, and only the paths go into the record;
 * after each successful change the opener's callback runs and the tree is reloaded.
 */
#include "catalog/merchant_editor_window.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "admin/file_choosers.h"
#include "admin/rights_check.h"
#include "app/globals.h"
#include "catalog/certificate_preview.h"
#include "catalog/pinyin.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/ini_file.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "ui/window_parts.h"

namespace {

// Object names and captions of one certificate column; the captions and the endings of the preview
// caption differ between supplier and manufacturer mode.
struct CertificateControls {
    const char* label;
    const char* supplierCaption;
    const char* manufacturerCaption;
    const char* box;
    const char* importButton;
    const char* clearButton;
    const char* supplierEnding;
    const char* manufacturerEnding;
};

// Indexed by certificate number in MerchantCertificate order; the picture box, date box and
// buttons of index i all use entry i.
const CertificateControls kCertificates[kCertificateCount] = {
    {"标签_组织机构", "组织机构代码", "组织机构代码", "图片框_机构代码", "按钮_导入照片组织", "按钮_清除照片机构",
     "〗组织机构代码图片资料", "〗组织机构代码图片资料"},
    {"标签_法人", "企业法人营业执照", "营业执照", "图片框_法人营业执业", "按钮_导入照片企业法人", "按钮_清除照片法人",
     "〗法人营业执照图片资料", "〗法人营业执照图片资料"},
    {"标签_税务", "税务登记证", "生产许可证", "图片框_税务登记证", "按钮_导入照片税务", "按钮_清除照片税务",
     "〗税务登记证图片资料", "〗生产许可证图片资料"},
    {"标签_经营许可", "医疗器械经营许可证", "经营许可证", "图片框_经营许可证", "按钮_导入照片许可证",
     "按钮_清除照片许可证", "〗医疗器械经营许可证图片资料", "〗医疗器械经营许可证图片资料"},
};

// Each line edit gets an object name, which Report later passes to findChild to move focus to a
// refused field.
QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMinimumWidth(134);
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, QSize size) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setMinimumSize(size);
    return button;
}

}  // namespace

// Builds every widget and wires the signals before opening the database and loading the tree,
// because the tree load queries db_ and selects the first merchant into widgets that must already
// exist.
MerchantEditorWindow::MerchantEditorWindow(MerchantMode mode, std::function<void()> refillOpenerCombo, QWidget* parent)
    : QDialog(parent),
      openPreview(ShowCertificatePreview),
      mode_(mode),
      refill_(std::move(refillOpenerCombo)),
      db_(std::make_unique<Database>()),
      tree_(new LazyTree(this)) {
    setObjectName(QStringLiteral("MerchantEditorWindow"));
    const QString title = MerchantModeTitle(mode_);
    setWindowTitle(title);
    resize(662, 553);

    // This object name is the focus target that CheckMerchantChosen gives when no merchant is
    // chosen.
    tree_->setObjectName(QStringLiteral("树型框1"));
    tree_->setFixedWidth(217);

    // Contact fields: two columns of labelled boxes.
    auto* fieldsFrame = new QFrame(this);
    fieldsFrame->setObjectName(QStringLiteral("外形框1"));
    fieldsFrame->setFrameShape(QFrame::StyledPanel);
    name_ = Edit(fieldsFrame, "编辑框_名称");
    pinyin_ = Edit(fieldsFrame, "编辑框_拼音");
    phone_ = Edit(fieldsFrame, "编辑框_联系电话");
    address_ = Edit(fieldsFrame, "编辑框_通讯地址");
    email_ = Edit(fieldsFrame, "编辑框_电子邮件");
    state_ = new QComboBox(fieldsFrame);
    state_->setObjectName(QStringLiteral("组合框_使用状态"));
    state_->addItems({kMerchantInUse, kMerchantStopped});
    // No state is chosen at first; FieldsRecord then gives an empty state, which the save stores
    // as in use.
    state_->setCurrentIndex(-1);
    fullName_ = Edit(fieldsFrame, "编辑框_全称");
    contact_ = Edit(fieldsFrame, "编辑框_联系人员");
    fax_ = Edit(fieldsFrame, "编辑框_传真");
    postcode_ = Edit(fieldsFrame, "编辑框_邮编");
    homepage_ = Edit(fieldsFrame, "编辑框_主页");

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    // Labels and widgets by row: the left list fills grid columns 0 and 1, the right list columns
    // 2 and 3, so the left side has one row more than the right.
    const QList<std::pair<const char*, QWidget*>> left = {{"商家简称：", name_},  {"拼音代码：", pinyin_},
                                                          {"联系电话：", phone_}, {"通讯地址：", address_},
                                                          {"电子邮件：", email_}, {"是否停用：", state_}};
    const QList<std::pair<const char*, QWidget*>> right = {{"商家全称：", fullName_},
                                                           {"联系人员：", contact_},
                                                           {"传真号码：", fax_},
                                                           {"邮政编码：", postcode_},
                                                           {"官方主页：", homepage_}};
    for (int row = 0; row < left.size(); ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(left[row].first), fieldsFrame), row, 0);
        grid->addWidget(left[row].second, row, 1);
    }
    for (int row = 0; row < right.size(); ++row) {
        grid->addWidget(new QLabel(QString::fromUtf8(right[row].first), fieldsFrame), row, 2);
        grid->addWidget(right[row].second, row, 3);
    }
    grid->setColumnMinimumWidth(2, 65);

    auto* buttonFrame = new QFrame(fieldsFrame);
    buttonFrame->setObjectName(QStringLiteral("外形框2"));
    buttonFrame->setFrameShape(QFrame::StyledPanel);
    add_ = Button(buttonFrame, "超级按钮_添加记录", "添加记录", {90, 30});
    modify_ = Button(buttonFrame, "超级按钮_修改记录", "修改记录", {90, 30});
    delete_ = Button(buttonFrame, "超级按钮_删除记录", "删除记录", {90, 30});
    exit_ = Button(buttonFrame, "超级按钮_退出编辑", "退出编辑", {90, 30});
    auto* buttons = new QHBoxLayout(buttonFrame);
    for (QPushButton* b : {add_, modify_, delete_, exit_}) buttons->addWidget(b);

    auto* fieldsLayout = new QVBoxLayout(fieldsFrame);
    fieldsLayout->addLayout(grid);
    fieldsLayout->addStretch();
    fieldsLayout->addWidget(buttonFrame);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addWidget(tree_);
    upper->addWidget(fieldsFrame, 1);

    // The four certificates: caption, picture, expiry date, import and clear.
    auto* picturesFrame = new QFrame(this);
    picturesFrame->setObjectName(QStringLiteral("外形框3"));
    picturesFrame->setFrameShape(QFrame::StyledPanel);
    auto* pictures = new QGridLayout(picturesFrame);
    // Every date box starts three years from today. ShowMerchant replaces the dates once a
    // merchant is read, so this default stays only while no merchant has been shown.
    const QDate inThreeYears = QDate::currentDate().addYears(3);
    // Certificate indexes 0, 1, 2 and 3 land in grid columns 0, 1, 3 and 4, leaving column 2 free
    // for the hint.
    for (int i = 0; i < kCertificateCount; ++i) {
        const CertificateControls& c = kCertificates[i];
        const int column = i < 2 ? i : i + 1;  // the preview hint stands between the second and third
        auto* caption =
            new QLabel(QString::fromUtf8(mode_ == MerchantMode::Supplier ? c.supplierCaption : c.manufacturerCaption),
                       picturesFrame);
        caption->setObjectName(QString::fromUtf8(c.label));
        caption->setAlignment(Qt::AlignCenter);

        // Pressing the picture box previews pictures_[i], not the file on disk.
        auto* box = new ClickableLabel(QString(), picturesFrame);
        box->setObjectName(QString::fromUtf8(c.box));
        box->setFixedSize(150, 95);
        box->setFrameShape(QFrame::Box);
        box->setScaledContents(true);  // stretched to the whole box
        box->setCursor(Qt::PointingHandCursor);
        boxes_[i] = box;

        auto* date = new DateBox(picturesFrame);
        // Named 日期框1 to 日期框4, the same names CheckExpiryDates returns as the field to focus.
        date->setObjectName(QStringLiteral("日期框%1").arg(i + 1));
        // The field name is the expiry column name, the same text CheckExpiryDates uses in its
        // refusal.
        date->setFieldName(MerchantExpiryName(mode_, i));
        date->setBlankAllowed(true);  // an empty expiry column shows blank
        date->setFixedWidth(112);
        date->setDateQuietly(inThreeYears);
        dates_[i] = date;
        auto* dateRow = new QHBoxLayout;
        dateRow->addWidget(new QLabel(QStringLiteral("效期:"), picturesFrame));
        dateRow->addWidget(date);
        dateRow->addStretch();

        auto* import = Button(picturesFrame, c.importButton, "导入照片", {64, 24});
        auto* clear = Button(picturesFrame, c.clearButton, "清除照片", {64, 24});
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addWidget(import);
        buttonRow->addWidget(clear);

        pictures->addWidget(caption, 0, column);
        pictures->addWidget(box, 1, column, Qt::AlignCenter);
        pictures->addLayout(dateRow, 2, column);
        pictures->addLayout(buttonRow, 3, column);

        // Each lambda captures its own index i, so all four columns share one set of handlers.
        connect(box, &ClickableLabel::pressed, this, [this, i] { OnPicturePressed(i); });
        connect(clear, &QPushButton::clicked, this, [this, i] { ClearPicture(i); });
        connect(import, &QPushButton::clicked, this, [this, i] {
            // The dialog hands over the name given; the import says why it cannot read the file.
            const QString path = FileDialogs().openNamedFile(
                this, QString(), QString(), QStringLiteral("图片文件 (*.jpg *.bmp *.ico *.gif *.bng *.png)"));
            if (!path.isEmpty()) ImportPicture(i, path);  // Cancel changes nothing
        });
    }
    auto* hint = new QLabel(QStringLiteral("单击图片预览大图"), picturesFrame);
    hint->setObjectName(QStringLiteral("标签_预览提示"));
    hint->setWordWrap(true);
    hint->setFixedWidth(30);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #808080;"));
    // The hint sits on the picture row in column 2, between the second and third certificates.
    pictures->addWidget(hint, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);
    layout->addWidget(MakeHeadingLabel(this, title, 46));
    layout->addLayout(upper, 1);
    layout->addWidget(picturesFrame);

    connect(tree_, &LazyTree::selectionMoved, this, &MerchantEditorWindow::OnTreeSelectionMoved);
    // Every change to the name, whether typed or set by ShowMerchant, overwrites the pinyin code
    // with the one computed from the name.
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { pinyin_->setText(PinyinSearchCode(text)); });
    connect(add_, &QPushButton::clicked, this, &MerchantEditorWindow::OnAddClicked);
    connect(modify_, &QPushButton::clicked, this, &MerchantEditorWindow::OnModifyClicked);
    connect(delete_, &QPushButton::clicked, this, &MerchantEditorWindow::OnDeleteClicked);
    // Exit only accepts the dialog; fields that were not saved are not written.
    connect(exit_, &QPushButton::clicked, this, &QDialog::accept);

    // The database must be open before LoadMerchantTree, which lists the merchants from it.
    db_->open(DatabaseFilePath());
    LoadMerchantTree();
    // Help tool tips are set only when that INI entry is exactly this value; with any other value
    // the widgets have no tips.
    if (ReadIni(QStringLiteral("设置"), QStringLiteral("帮助提醒")) == QStringLiteral("打开")) SetHelpTips();
    FitWindowToScreen(*this);
}

MerchantEditorWindow::~MerchantEditorWindow() = default;

void MerchantEditorWindow::SetHelpTips() {
    const QString optional = QStringLiteral("该项为选填项目，有需要时填写。");
    name_->setToolTip(QStringLiteral("商家简称建议控制在4个汉字左右，以便于报表美观，为必填项。"));
    pinyin_->setToolTip(QStringLiteral("软件自动生商家简称的拼音代码，发现拼音代码有错时可以自行修改。"));
    for (QLineEdit* edit : {phone_, address_, email_, contact_, fax_, postcode_, homepage_}) edit->setToolTip(optional);
    fullName_->setToolTip(QStringLiteral("这里输入商家的全称，为选填项。"));
    add_->setToolTip(QStringLiteral("当你填写好商家信息后，单击将商家信息写入数据库，并在右表中显示。"));
    modify_->setToolTip(QStringLiteral(
        "在右表中选择相应商家信息后，在上相应编辑框中修改，然后单击保存修改后的信息，并在右表中更新显示。"));
    delete_->setToolTip(QStringLiteral(
        "在右表中选择相应商家信息后，单击删除所选记录，注意：当你的商家信息在软件中被使用后将不能删除。"));
    exit_->setToolTip(QStringLiteral("单击退出当前窗口。"));
}

void MerchantEditorWindow::LoadMerchantTree() {
    // The tree is rebuilt from scratch on each load, so a reload after a change shows new names,
    // states and order.
    tree_->clear();
    // The root carries value 0, which CheckMerchantChosen refuses, so modify or delete with the
    // root selected only warns.
    QTreeWidgetItem* root = tree_->addItem(nullptr, MerchantRootText(mode_), 0);
    const RowsRead<MerchantTreeEntry> merchants = ListMerchants(*db_, mode_);
    // Each child's value is the merchant key, and its text is the name plus the stopped suffix
    // where it applies.
    for (const MerchantTreeEntry& merchant : merchants) tree_->addItem(root, merchant.text, merchant.id);
    root->setExpanded(true);
    // The first merchant is shown; with none the fields keep their content.
    tree_->setCurrentItem(root->childCount() > 0 ? root->child(0) : root);
    ShowReadFailure(merchants.failure, this);
}

void MerchantEditorWindow::OnTreeSelectionMoved(QTreeWidgetItem* item) {
    // Only merchant items (level 2) are read; selecting the root or no item leaves the fields as
    // they are.
    if (LazyTree::levelOf(item) != 2) return;
    const ValueRead<std::optional<MerchantRecord>> record = ReadMerchant(*db_, mode_, LazyTree::valueOf(item));
    // When the read gives no record, the fields are left unchanged.
    if (record.value) ShowMerchant(*record.value);
    if (record.ok()) return;
    // The fields still show another merchant: with the root chosen no save can write them over this one.
    tree_->setCurrentItem(tree_->itemAtIndex(0));
    ShowReadFailure(record.failure, this);
}

void MerchantEditorWindow::ShowMerchant(const MerchantRecord& r) {
    name_->setText(r.name);
    pinyin_->setText(r.pinyin);  // after the name, so the stored code is what shows
    contact_->setText(r.contact);
    address_->setText(r.address);
    phone_->setText(r.phone);
    fax_->setText(r.fax);
    postcode_->setText(r.postcode);
    email_->setText(r.email);
    homepage_->setText(r.homepage);
    fullName_->setText(r.fullName);
    // findText gives -1 for a stored state that matches neither item, which leaves the combo box
    // blank.
    state_->setCurrentIndex(state_->findText(r.state, Qt::MatchExactly));
    for (int i = 0; i < kCertificateCount; ++i) {
        SetPicture(i, ReadCertificatePicture(r.picturePaths[i]));  // a missing or unreadable file leaves the box empty
        dates_[i]->setDateQuietly(r.expiryDates[i]);
        // The path is kept even when its image could not be read, so a later save still writes it.
        paths_[i] = r.picturePaths[i];
    }
}

// Gathers the widgets' current contents; pictures go in as the remembered paths, never as images.
MerchantRecord MerchantEditorWindow::FieldsRecord() const {
    MerchantRecord r;
    r.name = name_->text();
    r.pinyin = pinyin_->text();
    r.address = address_->text();
    r.phone = phone_->text();
    r.fax = fax_->text();
    r.contact = contact_->text();
    r.postcode = postcode_->text();
    r.email = email_->text();
    r.homepage = homepage_->text();
    r.fullName = fullName_->text();
    r.state = state_->currentIndex() >= 0 ? state_->currentText() : QString();
    for (int i = 0; i < kCertificateCount; ++i) {
        r.picturePaths[i] = paths_[i];
        r.expiryDates[i] = dates_[i]->shownDate();
    }
    return r;
}

// pictures_ is what tells whether a box holds an image: OnPicturePressed and picture() read it. A
// null image empties the box.
void MerchantEditorWindow::SetPicture(int index, const QImage& image) {
    pictures_[index] = image;
    if (image.isNull())
        boxes_[index]->clear();
    else
        boxes_[index]->setPixmap(QPixmap::fromImage(image));
}

// Shows the outcome's message when there is one, then focuses the control named by outcome.field;
// a name that matches no child moves no focus.
void MerchantEditorWindow::Report(const MerchantOutcome& outcome) {
    if (!outcome.message.isEmpty()) ShowMessage(outcome.message, outcome.title, outcome.flags, this);
    if (!outcome.field.isEmpty())
        if (auto* field = findChild<QWidget*>(outcome.field)) field->setFocus();
}

// Runs only after a successful add, modify or delete: the opener's list is refilled first, then
// the tree is rebuilt, which selects the first merchant again.
void MerchantEditorWindow::AfterChange() {
    if (refill_) refill_();
    LoadMerchantTree();
}

// All checks of the record happen in AddMerchant; this only gathers the fields, reports the
// outcome and reloads on success.
void MerchantEditorWindow::OnAddClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the box says why
    const MerchantOutcome outcome = AddMerchant(*db_, mode_, FieldsRecord());
    Report(outcome);
    if (outcome.ok) AfterChange();
}

void MerchantEditorWindow::OnModifyClicked() {
    if (DateEntryRefusedIn(*this)) return;  // the box says why
    // The current item's value is the key, 0 for the root, so with the root chosen ModifyMerchant
    // refuses before any other check.
    const MerchantOutcome outcome =
        ModifyMerchant(*db_, mode_, LazyTree::valueOf(tree_->currentItem()), FieldsRecord());
    Report(outcome);
    if (outcome.ok) AfterChange();
}

void MerchantEditorWindow::OnDeleteClicked() {
    QTreeWidgetItem* item = tree_->currentItem();
    // Only a merchant item gives a key; the root or no item gives 0, which the check below
    // refuses, so item is not null past it.
    const qint64 id = LazyTree::levelOf(item) == 2 ? LazyTree::valueOf(item) : 0;
    if (const MerchantOutcome chosen = CheckMerchantChosen(mode_, id, false); !chosen.ok) {
        Report(chosen);
        return;
    }
    const QString text = item->text(0);
    // The delete goes ahead only when the user answers OK.
    if (ShowMessage("你直的要删除〖" + text + "〗商家信息吗？", QStringLiteral("删除提示"), 49, this) != Mb::IdOk)
        return;
    // The tree text, including any stopped suffix, names the merchant in the messages and in the
    // log row.
    const MerchantOutcome outcome = DeleteMerchant(*db_, mode_, id, text);
    Report(outcome);
    if (outcome.ok) AfterChange();
}

bool MerchantEditorWindow::ImportPicture(int index, const QString& path) {
    QString problem;
    // On failure, problem receives the reason, which the message shows together with the path.
    const QImage image = ReadCertificatePicture(path, &problem);
    if (image.isNull()) {
        ShowMessage(UnreadablePictureText(path, problem), kTipTitle, 48, this);
        return false;
    }
    SetPicture(index, image);
    paths_[index] = path;  // the file stays where it is; only its path is stored
    return true;
}

// The path is dropped as well, so a later save writes an empty path for this certificate.
void MerchantEditorWindow::ClearPicture(int index) {
    SetPicture(index, QImage());
    paths_[index].clear();
}

void MerchantEditorWindow::OnPicturePressed(int index) {
    // pictures_ decides, not the path, so a stored path whose file could not be read counts as
    // nothing to preview.
    if (pictures_[index].isNull()) {
        ShowMessage(QStringLiteral("没有可预览的图片信息，请导入照片后再预览！"), kTipTitle, 16, this);
        return;
    }
    const CertificateControls& c = kCertificates[index];
    // The preview takes its caption and image from these globals, so both are set before
    // openPreview runs; the caption is the name as currently typed plus the mode's ending.
    PreviewCaption = "〖" + name_->text() +
                     QString::fromUtf8(mode_ == MerchantMode::Supplier ? c.supplierEnding : c.manufacturerEnding);
    PreviewPicture = pictures_[index];
    // openPreview starts as ShowCertificatePreview; an empty function skips the preview.
    if (openPreview) openPreview(this);
}

void OpenMerchantEditor(QWidget* owner, MerchantMode mode, const QString& opener,
                        std::function<void()> refillOpenerCombo) {
    // Right 2 is needed for suppliers and right 3 for manufacturers; without it nothing opens.
    if (!CheckRight(mode == MerchantMode::Supplier ? 2 : 3, owner)) return;
    // Only manufacturer mode records the opener, in a global.
    if (mode == MerchantMode::Manufacturer) MerchantEditorOpener = opener;
    // The dialog runs modally on the stack; the window and its database are destroyed when exec
    // returns.
    MerchantEditorWindow window(mode, std::move(refillOpenerCombo), owner);
    window.exec();
}
