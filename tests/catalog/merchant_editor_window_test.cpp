/*
 * Tests the supplier and manufacturer editor window, its opener and the certificate preview
 * helpers. Each test gets a fresh TempProgram and resets the user, rights and opener globals. Png
 * writes solid-colour pictures into the program folder, and Insert plants merchants through
 * AddMerchant. Most tests construct the window directly in one mode, set its controls and click
 * its buttons, and record messages with MessageScript. They then read the result back through
 * ReadMerchant and the log table. The last tests call PreviewWindowGeometry and FitPictureRect
 * directly with worked rectangles.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/globals.h"
#include "catalog/certificate_preview.h"
#include "catalog/merchant_editor_window.h"
#include "catalog/merchants.h"
#include "catalog/pinyin.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "support/controls.h"
#include "support/file_dialog.h"
#include "support/temp_program.h"

class MerchantEditorWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;

    // Saves a solid-colour image inside the temporary program folder and returns its full path, so
    // stored picture paths can be compared with it.
    QString Png(const QString& file, QColor colour, QSize size = {40, 20}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = program_->path(file);
        image.save(path);
        return path;
    }
    // Opens its own connection and returns the new merchant's id from the outcome.
    qint64 Insert(MerchantMode mode, const MerchantRecord& r) {
        auto db = program_->open();
        return AddMerchant(*db, mode, r).id;
    }
    // A record with only name and state set; the default state is 使用中.
    static MerchantRecord Named(const QString& name, const QString& state = "使用中") {
        MerchantRecord r;
        r.name = name;
        r.state = state;
        return r;
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        CurrentUserName = "管理员";
        CurrentUserId = "1";
        CurrentUserRights = QString(33, '1');
        MerchantEditorOpener.clear();
    }
    void cleanup() { program_.reset(); }

    // The right for each mode sits at a 1-based position in the rights string: 2 for suppliers, 3
    // for manufacturers.
    void openingIsRefusedWithoutTheModesRight_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("position");
        QTest::newRow("suppliers") << int(MerchantMode::Supplier) << 2;
        QTest::newRow("manufacturers") << int(MerchantMode::Manufacturer) << 3;
    }
    void openingIsRefusedWithoutTheModesRight() {
        QFETCH(int, mode);
        QFETCH(int, position);
        CurrentUserName = "张三";
        CurrentUserRights = QString(33, '1');
        // Clears only that mode's character, leaving every other right granted.
        CurrentUserRights[position - 1] = '0';
        bool refilled = false;
        MessageScript script;
        OpenMerchantEditor(nullptr, MerchantMode(mode), "试剂编辑窗口", [&] { refilled = true; });
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QString("用户〖张三〗目前没有使用本功能的权限，如果要使用本功能请与管理员联系！"));
        QCOMPARE(script.last().flags, 64);
        QCOMPARE(script.last().title, QString("朔禾软件友情提示："));
        // A refused opening remembers no opener and never calls the refill callback.
        QVERIFY(MerchantEditorOpener.isEmpty());
        QVERIFY(!refilled);
    }

    void theManufacturerOpenerIsRememberedAndTheWindowOpensInItsMode() {
        QString openedTitle;
        // Queued before the opener runs, so it fires inside the modal window's event loop. It
        // records the title and closes the window so the opener can return.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                openedTitle = modal->windowTitle();
                modal->close();
            }
        });
        MessageScript script;
        OpenMerchantEditor(nullptr, MerchantMode::Manufacturer, "试剂编辑窗口", {});
        QCOMPARE(openedTitle, QString("厂商信息资料设置"));
        QCOMPARE(MerchantEditorOpener, QString("试剂编辑窗口"));
        // A granted opening shows no message at all.
        QVERIFY(script.shown().isEmpty());
    }

    void showsTheTreeAndTheFirstMerchantInUse() {
        const QString red = Png("red.png", Qt::red);
        MerchantRecord stopped = Named("停业商", "已停用");
        stopped.fullName = "停业商全称";
        // The stopped merchant is inserted first yet listed after the one in use, with its state
        // in brackets; the one in use is made current.
        Insert(MerchantMode::Supplier, stopped);
        MerchantRecord a = Named("华康");
        a.pinyin = "HK-HAND";
        a.phone = "0311-1";
        a.fullName = "华康医疗";
        // Four picture slots: a readable file, none, a path to a file that does not exist, and
        // none.
        a.picturePaths = {red, "", program_->path("gone.png"), ""};
        a.expiryDates = {QDate(2027, 1, 2), QDate(), QDate(2028, 3, 4), QDate(2029, 5, 6)};
        const qint64 aId = Insert(MerchantMode::Supplier, a);

        MerchantEditorWindow w(MerchantMode::Supplier, {});
        QCOMPARE(w.windowTitle(), QString("供应商信息资料设置"));
        QCOMPARE(Child<QLabel>(w, "标签_主标题")->text(), QString("供应商信息资料设置"));
        QCOMPARE(Child<QLabel>(w, "标签_税务")->text(), QString("税务登记证"));
        auto* tree = Child<LazyTree>(w, "树型框1");
        QCOMPARE(tree->itemAtIndex(0)->text(0), QString("所有供应商"));
        QCOMPARE(tree->itemAtIndex(1)->text(0), QString("华康"));
        QCOMPARE(LazyTree::valueOf(tree->itemAtIndex(1)), aId);
        QCOMPARE(tree->itemAtIndex(2)->text(0), QString("停业商(已停用)"));
        QCOMPARE(tree->currentItem(), tree->itemAtIndex(1));

        QCOMPARE(Child<QLineEdit>(w, "编辑框_名称")->text(), QString("华康"));
        // The stored search code is shown as it was saved, not derived from the name.
        QCOMPARE(Child<QLineEdit>(w, "编辑框_拼音")->text(), QString("HK-HAND"));  // stored code, not recomputed
        QCOMPARE(Child<QLineEdit>(w, "编辑框_联系电话")->text(), QString("0311-1"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_全称")->text(), QString("华康医疗"));
        QCOMPARE(Child<QComboBox>(w, "组合框_使用状态")->currentText(), QString("使用中"));
        QCOMPARE(Child<DateBox>(w, "日期框1")->date(), QDate(2027, 1, 2));
        // A null expiry date shows an empty date box.
        QCOMPARE(Child<DateBox>(w, "日期框2")->text().trimmed(), QString());  // no expiry shows blank
        QCOMPARE(Child<DateBox>(w, "日期框4")->date(), QDate(2029, 5, 6));
        QCOMPARE(w.picture(0).pixelColor(0, 0), QColor(Qt::red));
        // A picture that cannot be loaded leaves its box empty but keeps its path, so a later save
        // does not lose it.
        QVERIFY(w.picture(2).isNull());                          // a moved file leaves the box empty
        QCOMPARE(w.picturePath(2), program_->path("gone.png"));  // and keeps its path

        // Switching to a merchant without pictures clears both the box and the path left by the
        // previous merchant.
        tree->setCurrentItem(tree->itemAtIndex(2));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_全称")->text(), QString("停业商全称"));
        QCOMPARE(Child<QComboBox>(w, "组合框_使用状态")->currentText(), QString("已停用"));
        QVERIFY(w.picture(0).isNull());
        QVERIFY(w.picturePath(0).isEmpty());

        auto* name = Child<QLineEdit>(w, "编辑框_名称");
        name->setText("新名");  // typing the name recomputes the code
        QCOMPARE(Child<QLineEdit>(w, "编辑框_拼音")->text(), PinyinSearchCode("新名"));
    }

    void anEmptyTableShowsTheRootAndDefaults() {
        // Help tips are switched on through the ini file, here with CRLF line ends.
        program_->writeIni("[设置]\r\n帮助提醒=打开\r\n");
        MerchantEditorWindow w(MerchantMode::Manufacturer, {});
        auto* tree = Child<LazyTree>(w, "树型框1");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("所有厂商"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        // With no merchant loaded, the state box has nothing chosen and every expiry box defaults
        // to three years from today.
        QCOMPARE(Child<QComboBox>(w, "组合框_使用状态")->currentIndex(), -1);
        for (const char* box : {"日期框1", "日期框2", "日期框3", "日期框4"})
            QCOMPARE(Child<DateBox>(w, box)->date(), QDate::currentDate().addYears(3));
        QCOMPARE(Child<QLabel>(w, "标签_法人")->text(), QString("营业执照"));
        QCOMPARE(Child<QLabel>(w, "标签_税务")->text(), QString("生产许可证"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_名称")->toolTip(),
                 QString("商家简称建议控制在4个汉字左右，以便于报表美观，为必填项。"));
        QCOMPARE(Child<QPushButton>(w, "超级按钮_退出编辑")->toolTip(), QString("单击退出当前窗口。"));

        // With only the root in the tree, modify and delete are each refused with a mode-specific
        // message.
        MessageScript script;  // modify and delete with the root current
        Child<QPushButton>(w, "超级按钮_修改记录")->click();
        Child<QPushButton>(w, "超级按钮_删除记录")->click();
        QCOMPARE(script.texts(),
                 QStringList({"请先在左边的列表中选择要修改的厂商！", "请先在左边的列表中选择要删除的厂商！"}));
    }

    void helpTipsStayOffUnlessSwitchedOn() {
        MerchantEditorWindow w(MerchantMode::Supplier, {});
        QVERIFY(Child<QLineEdit>(w, "编辑框_名称")->toolTip().isEmpty());
        QVERIFY(Child<QPushButton>(w, "超级按钮_添加记录")->toolTip().isEmpty());
    }

    void addThroughTheWindowStoresTheFieldsAndRefills() {
        Insert(MerchantMode::Manufacturer, Named("已有"));
        int refills = 0;
        MerchantEditorWindow w(MerchantMode::Manufacturer, [&] { ++refills; });
        const QString red = Png("lic.png", Qt::red);
        // The name matches an existing merchant, so the first add is refused with no refill.
        Child<QLineEdit>(w, "编辑框_名称")->setText("已有");
        Child<QLineEdit>(w, "编辑框_主页")->setText("www.new.cn");
        // kTaxOrProductionCertificate is the slot behind 日期框3, which is why the date set on that
        // box is read back at the same index.
        QVERIFY(w.ImportPicture(kTaxOrProductionCertificate, red));
        Child<DateBox>(w, "日期框3")->setDate(QDate(2031, 7, 8));

        MessageScript script;
        Child<QPushButton>(w, "超级按钮_添加记录")->click();  // the name exists
        QCOMPARE(script.last().text, QString("列表中已有 【已有】厂商记录，请检查后再执行添加操作！"));
        QCOMPARE(refills, 0);

        Child<QLineEdit>(w, "编辑框_名称")->setText("新厂");
        // Index 1 of the state box is stored as 已停用.
        Child<QComboBox>(w, "组合框_使用状态")->setCurrentIndex(1);
        Child<QPushButton>(w, "超级按钮_添加记录")->click();
        QCOMPARE(script.last().text, QString("厂商资料添加成功！"));
        QCOMPARE(refills, 1);

        auto db = program_->open();
        const qint64 id = db->scalar("SELECT 厂商ID FROM 厂商 WHERE 名称 = '新厂'").toLongLong();
        const MerchantRecord stored = *ReadMerchant(*db, MerchantMode::Manufacturer, id).value;
        QCOMPARE(stored.homepage, QString("www.new.cn"));
        QCOMPARE(stored.state, QString("已停用"));
        QCOMPARE(stored.picturePaths[kTaxOrProductionCertificate], red);
        QCOMPARE(stored.expiryDates[kTaxOrProductionCertificate], QDate(2031, 7, 8));
        QCOMPARE(
            db->scalar("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '厂商编辑' ORDER BY ID DESC").toString(),
            QString("添加了厂商[新厂]"));

        // After the add the tree is rebuilt, and the first merchant, not the new one, is shown in
        // the fields.
        auto* tree = Child<LazyTree>(w, "树型框1");  // rebuilt, the first merchant shown
        QCOMPARE(tree->itemAtIndex(2)->text(0), QString("新厂(已停用)"));
        QCOMPARE(Child<QLineEdit>(w, "编辑框_名称")->text(), QString("已有"));
    }

    void deleteAsksFirstAndRefillsAfterwards() {
        Insert(MerchantMode::Supplier, Named("甲"));
        const qint64 id = Insert(MerchantMode::Supplier, Named("乙", "已停用"));
        int refills = 0;
        MerchantEditorWindow w(MerchantMode::Supplier, [&] { ++refills; });
        auto* tree = Child<LazyTree>(w, "树型框1");
        tree->setCurrentItem(tree->itemAtIndex(2));

        MessageScript script;
        // The first delete is answered with Cancel; the tree keeps both merchants.
        script.answer(Mb::IdCancel);
        Child<QPushButton>(w, "超级按钮_删除记录")->click();
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.last().text, QString("你直的要删除〖乙(已停用)〗商家信息吗？"));
        QCOMPARE(script.last().flags, 49);
        QCOMPARE(script.last().title, QString("删除提示"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 2);

        // OK deletes the record, logs it under the record's tree text and refills once.
        script.answer(Mb::IdOk);
        Child<QPushButton>(w, "超级按钮_删除记录")->click();
        QCOMPARE(script.last().text, QString("〖乙(已停用)〗删除成功！"));
        QCOMPARE(refills, 1);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        auto db = program_->open();
        QVERIFY(!ReadMerchant(*db, MerchantMode::Supplier, id).value);
        QCOMPARE(
            db->scalar("SELECT 操作事项 FROM 用户操作信息 WHERE 操作类别 = '供应商编辑' ORDER BY ID DESC").toString(),
            QString("删除了供应商[乙(已停用)]"));

        // A stock row that refers to the remaining supplier makes the next delete refused. The
        // refusal is shown after the confirmation, and no refill follows.
        db->execute("INSERT INTO 库存表 (入库ID, 供应商ID) VALUES (1, ?)", {LazyTree::valueOf(tree->itemAtIndex(1))});
        script.answer(Mb::IdOk);
        Child<QPushButton>(w, "超级按钮_删除记录")->click();
        QCOMPARE(script.last().text, QString("〖甲〗的供应商信息已被使用,不能对期进行删除操作！"));
        QCOMPARE(refills, 1);
    }

    // The picture dialogs hand over the name the user gives, so that the editor can tell why
    // it cannot read the file; the dialog's own look-up would call it "not found".
    void aPictureItCannotReadIsToldWithItsReason_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("box");
        // The data rows map the import button to the picture box it fills: 组织 to box 0, 许可证 to box
        // 3.
        QTest::addColumn<bool>("shut");  // in a folder that may not be entered, else no such file
        const int supplier = int(MerchantMode::Supplier);
        const int manufacturer = int(MerchantMode::Manufacturer);
        QTest::newRow("supplier, no such file") << supplier << "按钮_导入照片组织" << 0 << false;
        QTest::newRow("supplier, behind a folder that may not be entered")
            << supplier << "按钮_导入照片组织" << 0 << true;
        QTest::newRow("manufacturer, behind a folder that may not be entered")
            << manufacturer << "按钮_导入照片许可证" << 3 << true;
    }
    void aPictureItCannotReadIsToldWithItsReason() {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, box);
        QFETCH(bool, shut);
        MerchantEditorWindow w(MerchantMode(mode), {});
        const UnreadablePicture picture(program_->path("锁住"), shut);
        // The test is skipped when the environment does not let the unreadable file be set up as
        // described.
        if (!picture.binds()) QSKIP(PermissionsBind::kCannot);
        MessageScript script;
        // Scripts the file dialog to return that path; answer.refused() stays false when the
        // dialog was consulted.
        const FileDialogAnswer answer(picture.path());
        Child<QPushButton>(w, button.toUtf8().constData())->click();
        QVERIFY(!answer.refused());
        // Exactly one message, the one the picture helper expects for its reason. Both box and
        // path are unchanged.
        QCOMPARE(script.texts(), QStringList{picture.message()});
        QVERIFY(w.picture(box).isNull());
        QVERIFY(w.picturePath(box).isEmpty());
    }

    void importClearAndModifyKeepBoxAndPathInStep() {
        const qint64 id = Insert(MerchantMode::Supplier, Named("甲"));
        MerchantEditorWindow w(MerchantMode::Supplier, {});
        const QString blue = Png("blue.png", Qt::blue);

        MessageScript script;
        // A failed import shows one message and leaves box 0 and its path as they were.
        QVERIFY(!w.ImportPicture(0, program_->path("missing.png")));  // unreadable: nothing changes
        QCOMPARE(script.last().flags, 48);
        QVERIFY(w.picture(0).isNull());
        QVERIFY(w.picturePath(0).isEmpty());

        QVERIFY(w.ImportPicture(0, blue));
        QVERIFY(w.ImportPicture(3, blue));
        QCOMPARE(w.picture(0).pixelColor(1, 1), QColor(Qt::blue));
        QVERIFY(!Child<QLabel>(w, "图片框_机构代码")->pixmap().isNull());
        // Clearing slot 3 empties the picture, its path and the label's pixmap together.
        Child<QPushButton>(w, "按钮_清除照片许可证")->click();
        QVERIFY(w.picture(3).isNull());
        QVERIFY(w.picturePath(3).isEmpty());
        QVERIFY(Child<QLabel>(w, "图片框_经营许可证")->pixmap().isNull());

        // Modify saves the current paths: slot 0 keeps the blue file, and slot 3 is stored empty.
        Child<QPushButton>(w, "超级按钮_修改记录")->click();
        QCOMPARE(script.last().text, QString("供应商信息资料修改成功"));
        auto db = program_->open();
        const MerchantRecord stored = *ReadMerchant(*db, MerchantMode::Supplier, id).value;
        QCOMPARE(stored.picturePaths[0], blue);
        QVERIFY(stored.picturePaths[3].isEmpty());
        // After the modify the window is rebuilt and the picture is loaded again from the stored
        // path.
        QCOMPARE(w.picture(0).pixelColor(1, 1), QColor(Qt::blue));  // shown again after the rebuild
    }

    // A date typed into a blank 效期 box is saved as typed, or refused before anything is saved.
    void aDateTypedIntoABlankExpiryBoxIsSaved_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("how");  // "typed", "tab" (digits, then Tab out) or "click" (then typed)
        QTest::addColumn<QDate>("stored");
        for (int box = 0; box < kCertificateCount; ++box)
            for (const char* how : {"typed", "tab", "click"})
                QTest::addRow("日期框%d, %s", box + 1, how) << box << QString(how) << QDate(2028, 5, 5);
        QTest::newRow("日期框2, begun only") << 1 << QString("begun") << QDate();
    }
    void aDateTypedIntoABlankExpiryBoxIsSaved() {
        QFETCH(int, box);
        QFETCH(QString, how);
        QFETCH(QDate, stored);
        const qint64 id = Insert(MerchantMode::Manufacturer, Named("无证厂"));
        MerchantEditorWindow w(MerchantMode::Manufacturer, {});
        // Shown and activated because focus changes, clicks and key input need an active window.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* date = Child<DateBox>(w, qPrintable(QString("日期框%1").arg(box + 1)));
        // A merchant inserted without dates starts with a blank box.
        QCOMPARE(date->text().trimmed(), QString());

        MessageScript script;
        if (how == "click")
            ClickOnCharacter(date, 0);
        else
            date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, how == "begun" ? "20" : how == "tab" ? "20280505" : "2028-05-05");
        if (how == "tab") {
            QTest::keyClick(date, Qt::Key_Tab);
            // Tab must actually move focus out, so the date is committed by leaving the box, not
            // by the save button.
            QVERIFY(!date->hasFocus());
        }
        QTest::mouseClick(Child<QPushButton>(w, "超级按钮_修改记录"), Qt::LeftButton);
        const QString refusal = "〖" + MerchantExpiryName(MerchantMode::Manufacturer, box) +
                                "〗必须是1900-01-01至2099-12-31之间的日期，请重新输入！";
        // QTRY waits for the message to appear. An incomplete date gives the range refusal naming
        // the box's certificate and saves nothing.
        QTRY_COMPARE(script.texts(), QStringList{stored.isValid() ? QString("厂商信息资料修改成功") : refusal});
        auto db = program_->open();
        const MerchantRecord record = *ReadMerchant(*db, MerchantMode::Manufacturer, id).value;
        // Only the edited box gets a date; the other three stay null, and all four stay null after
        // a refusal.
        for (int i = 0; i < kCertificateCount; ++i) QCOMPARE(record.expiryDates[i], i == box ? stored : QDate());
    }

    void previewNeedsAPictureAndShowsItsCaption() {
        Insert(MerchantMode::Manufacturer, Named("华康"));
        MerchantEditorWindow w(MerchantMode::Manufacturer, {});
        QString caption, title;
        QImage shown;
        // Replaces the preview opener so the preview window is built and inspected without running
        // modally. The picture is read from PreviewPicture.
        w.openPreview = [&](QWidget* owner) {
            CertificatePreviewWindow preview(owner);
            caption = Child<QLabel>(preview, "标签_主标题")->text();
            title = preview.windowTitle();
            shown = PreviewPicture;
        };
        MessageScript script;
        w.OnPicturePressed(2);
        QCOMPARE(script.last().text, QString("没有可预览的图片信息，请导入照片后再预览！"));
        QCOMPARE(script.last().flags, 16);
        QVERIFY(caption.isEmpty());

        QVERIFY(w.ImportPicture(2, Png("green.png", Qt::green)));
        // Clicking the label opens the preview with the merchant name and certificate name as
        // caption. The label named 税务登记证 carries the 生产许可证 caption in manufacturer mode.
        QTest::mouseClick(Child<QLabel>(w, "图片框_税务登记证"), Qt::LeftButton);
        QCOMPARE(caption, QString("〖华康〗生产许可证图片资料"));
        QCOMPARE(title, QString("证照预览"));
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
        // The only message in the test is the earlier refusal.
        QCOMPARE(script.shown().size(), 1);
    }

    void previewWindowFillsTheScreenDownToTheWorkArea() {
        // In these four cases the work area is used when it starts at the screen's top-left corner
        // (the bottom cut to 738), and the whole screen otherwise. Screen offsets such as x 1024
        // on a second screen are kept.
        QCOMPARE(PreviewWindowGeometry({0, 0, 1024, 768}, {0, 0, 1024, 738}), QRect(0, 0, 1024, 738));
        QCOMPARE(PreviewWindowGeometry({0, 0, 1024, 768}, {0, 30, 1024, 738}), QRect(0, 0, 1024, 768));
        QCOMPARE(PreviewWindowGeometry({0, 0, 1024, 768}, {60, 0, 964, 768}), QRect(0, 0, 1024, 768));
        QCOMPARE(PreviewWindowGeometry({1024, 0, 1280, 1024}, {1024, 0, 1280, 984}), QRect(1024, 0, 1280, 984));

        PreviewCaption = "〖甲〗组织机构代码图片资料";
        PreviewPicture = QImage();
        CertificatePreviewWindow w;
        QCOMPARE(w.targetGeometry().topLeft(), QGuiApplication::primaryScreen()->geometry().topLeft());
        // The caption label is 40 pixels high, the same top offset as the drawing area in the fit
        // test below.
        QCOMPARE(Child<QLabel>(w, "标签_主标题")->height(), 40);
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));  // the offscreen desktop honours positions
    }

    void previewShrinksLargePicturesAndCentresSmallOnes_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("drawn");
        const QRect area(0, 40, 400, 200);
        // 800x200 in a 400x200 area halves to 400x100, centred vertically at 40 + (200 - 100) / 2
        // = 90.
        QTest::newRow("twice as wide") << QSize(800, 200) << QRect(0, 40 + 50, 400, 100);
        // A smaller picture is not enlarged; 200x100 is centred at x (400 - 200) / 2 = 100.
        QTest::newRow("half each way") << QSize(200, 100) << QRect(100, 40 + 50, 200, 100);
        // 100x400 halves to 50x200 to fit the height, centred at x (400 - 50) / 2 = 175.
        QTest::newRow("too high") << QSize(100, 400) << QRect(175, 40, 50, 200);
        QTest::newRow("exact") << QSize(400, 200) << area;
    }
    void previewShrinksLargePicturesAndCentresSmallOnes() {
        QFETCH(QSize, image);
        QFETCH(QRect, drawn);
        QCOMPARE(FitPictureRect(image, QRect(0, 40, 400, 200)), drawn);
    }
};

QTEST_MAIN(MerchantEditorWindowTest)
#include "merchant_editor_window_test.moc"
