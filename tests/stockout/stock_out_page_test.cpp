#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/date_box.h"
#include "platform/enter_key.h"
#include "platform/item_combo_box.h"
#include "platform/lazy_tree.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "stock_out_fixture.h"
#include "stockout/movement_edit_window.h"
#include "stockout/movement_slip_view.h"
#include "stockout/notice_window.h"
#include "stockout/quantity_box.h"
#include "stockout/slip_sheets.h"
#include "stockout/stock_out.h"
#include "stockout/stock_out_page.h"
#include "support/controls.h"
#include "support/blocked_writes.h"
#include "support/fake_frame.h"
#include "support/grid_fit.h"
#include "support/page_host.h"
#include "support/stamped_keys.h"
#include "support/temp_program.h"
#include "ui/print_layout.h"
#include "ui/report_preview.h"
#include "ui/report_printer.h"
#include "ui/window_parts.h"

using namespace stockout_test;

Q_DECLARE_METATYPE(MovementKind)
Q_DECLARE_METATYPE(Typing)

// How the user comes back to the search box after answering a scan's notice.
enum class ComeBack { Straight, ClickIntoBox, TabAwayAndBack, GridAndBack };
Q_DECLARE_METATYPE(ComeBack)

// How two codes, or a name and a code, end up run together in the search box.
enum class RunTogether { EndAfterANotice, TypedNameClickedInto, ClickBeforeTheWindowIsActive };
Q_DECLARE_METATYPE(RunTogether)

// Where the user leaves the focus before a scan: by a press of the confirm button refused for
// the reason named, by another button, or on a control.
enum class Leave {
    NoStockListed,
    NoDepartment,
    NoPerson,
    NoRowChosen,
    NoName,
    NoReason,
    NoQuantity,
    ZeroQuantity,
    RowUnchosenByAList,
    MoreThanStock,
    ExpiredBatch,
    NewNumberAdvised,
    UndoWithoutLines,
    NewNumber,
    Today,
    PanelToggle,
    ExpiredList,
    ModeCombo,
    DepartmentCombo,
    PersonCombo,
    ReasonCombo,
    SearchGrid,
    DocumentGrid,
    HistoryTree,
    QuantityBoxAfterARowClicked,
    DateBox,
    NumberBox,
    DaysBox,
    SearchBox,
    BareSpotOfThePage,
};
Q_DECLARE_METATYPE(Leave)

// How the message a button brought up is answered: a click on the button that does least, a
// key typed once it could be read, the window's close box, or a digit typed by hand first.
enum class Answer { None, Click, Enter, Escape, CloseBox, DigitThenSpace, DigitThenEnter };
Q_DECLARE_METATYPE(Answer)

namespace {

const QString kAlt = QStringLiteral("谷丙转氨酶测定试剂盒");
const QString kAst = QStringLiteral("谷草转氨酶测定试剂盒");
const QString kAltCode = QStringLiteral("6901234567892");
const QString kAstCode = QStringLiteral("6901234567878");
const QString kPlainCode = QStringLiteral("6901234567861");
const QString kUnknownCode = QStringLiteral("6900000000000");

// Acts on the next modal window of type W as soon as it is the active one.
template <typename W>
class WhenShown {
public:
    explicit WhenShown(std::function<void(W&)> act) {
        QObject::connect(&timer_, &QTimer::timeout, [this, act] {
            auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!window) return;
            timer_.stop();
            act(*window);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

// Answers a notice or message box by a click on the button that does least: Cancel or No
// where there is one, else OK.
void ClickTheLeastAnswer(QWidget& window) {
    if (auto* box = qobject_cast<QMessageBox*>(&window)) return box->escapeButton()->click();
    auto* cancel = window.findChild<QPushButton*>("按钮_取消");
    (cancel && cancel->isVisibleTo(&window) ? cancel : window.findChild<QPushButton*>("按钮_确定"))->click();
}

// From when it is armed, answers every notice or message that is open by its least answer, so
// that one a test did not expect (a booking's message after a question answered unasked)
// fails the test instead of stalling it.
class AnswerWhatOpens {
public:
    void arm() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) ClickTheLeastAnswer(*modal);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

// Answers the next notice window: remembers its text and clicks OK or Cancel.
struct NoticeAnswer {
    explicit NoticeAnswer(bool ok)
        : shown([this, ok](NoticeWindow& notice) {
              text = notice.findChild<QLabel*>("标签1")->text();
              cancelShown = notice.findChild<QPushButton*>("按钮_取消")->isVisibleTo(&notice);
              notice.findChild<QPushButton*>(ok ? "按钮_确定" : "按钮_取消")->click();
          }) {}
    QString text;
    bool cancelShown = false;
    WhenShown<NoticeWindow> shown;
};

}  // namespace

class StockOutPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgram> program_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<FakeFrame> frame_;
    std::unique_ptr<StockOutPage> out_;
    std::unique_ptr<WriteOffPage> off_;
    qint64 maker_ = 0, alt_ = 0, ast_ = 0, altEarly_ = 0, altLate_ = 0, astExpired_ = 0;

    QLineEdit* outEdit(const char* name) { return Child<QLineEdit>(*out_, name); }
    QLineEdit* offEdit(const char* name) { return Child<QLineEdit>(*off_, name); }
    DataGrid* outGrid() { return out_->searchGrid(); }
    DataGrid* offGrid() { return off_->searchGrid(); }
    QWidget* focused() { return QApplication::focusWidget(); }
    // The control the keys go to: a combo for the list dropped from it, a date box for its edit line.
    static QWidget* FocusedControl() {
        QWidget* w = QApplication::focusWidget();
        if (w && w->window()->windowType() == Qt::Popup) return w->window()->parentWidget();
        return ControlOf(w);
    }
    void ExpectOnly(MessageScript& script, const QString& text, int flags, const QString& title) {
        QCOMPARE(script.texts(), QStringList{text});
        QCOMPARE(script.last().flags, flags);
        QCOMPARE(script.last().title, title);
        script.clear();
    }
    qint64 Batch(qint64 reagent, double quantity, const QDate& expiry,
                 const QDate& stockedIn = QDate::currentDate().addDays(-30)) {
        BatchRow b;
        b.reagent = reagent;
        b.quantity = quantity;
        b.expiry = expiry;
        b.stockedIn = stockedIn;
        b.price = 12.5;
        return AddBatch(*db_, b);
    }
    // Shows a page in a window of its own, active, as the main window shows it.
    template <typename Page>
    std::unique_ptr<Page> Open(MainFrame& frame) {
        auto page = std::make_unique<Page>(frame);
        if (!ShowActive(*page, 1340, 640)) qFatal("page not shown");
        return page;
    }
    void ChooseRow(DataGrid* grid, int row) { grid->setCurrentCellAt(row, 1); }
    static QColor TextColour(DataGrid* grid, int row, int col) {
        const QColor colour = grid->cellTextColor(row, col);
        return colour.isValid() ? colour : QColor(Qt::black);
    }
    // The page of the kind, shown: the stock-out page stands from init on, the write-off page opens here.
    StockOutPageBase& PageOf(MovementKind kind) {
        if (kind == MovementKind::StockOut) return *out_;
        off_ = Open<WriteOffPage>(*frame_);
        off_->ShowWriteOffPage();
        return *off_;
    }
    // Lists the GBZ batches and chooses the batch of 3.
    void ChooseBatchOfThree(StockOutPageBase& page) {
        page.searchBox()->setText("GBZ");
        ChooseRow(page.searchGrid(), 2);
    }
    // Books `quantity` of the batch of 3 on the page; its document grid then lists the line.
    void BookOnPage(StockOutPageBase& page, const QString& quantity) {
        ChooseBatchOfThree(page);
        page.findChild<QuantityBox*>()->setText(quantity);
        page.ConfirmBooking();
    }
    static int MovementIdCol(MovementKind kind) { return kind == MovementKind::WriteOff ? 15 : 14; }
    // Types as a scanner does: the barcode and its Enter in one burst, each key going to the
    // control in front when its turn comes, with no wait for what the keys set off. `then` runs
    // after the last key, while a notice they brought up is still open.
    bool ScanInOneBurst(const QString& barcode, const std::function<void()>& then) {
        bool done = false;
        const auto queue = [this](std::function<void()> step) {
            QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
        };
        for (const QChar digit : barcode) queue([digit] { QTest::keyClick(KeyboardFront(), digit.toLatin1()); });
        queue([] { QTest::keyClick(KeyboardFront(), Qt::Key_Return); });
        queue([&] {
            then();
            done = true;
        });
        return QTest::qWaitFor([&done] { return done; });
    }
    // What a scan leaves as it was on a page: the date, the number and the choice of each combo shown.
    struct ShownControls {
        QDate date;
        QString number;
        QList<int> chosen;
        bool operator==(const ShownControls&) const = default;
    };
    static ShownControls ShownControlsOf(StockOutPageBase& page) {
        ShownControls shown{page.dateBox()->date(), page.slipNumberBox()->text(), {}};
        for (QComboBox* combo : page.findChildren<QComboBox*>())
            if (combo->isVisible()) shown.chosen << combo->currentIndex();
        return shown;
    }
    // Leaves the focus on the control named, the date box on its day.
    static QWidget* LeaveFocusOn(StockOutPageBase& page, const QString& control) {
        auto* target = Child<QWidget>(page, control.toUtf8().constData());
        target->setFocus(Qt::TabFocusReason);
        if (target == page.dateBox()) page.dateBox()->setSelectedSection(QDateTimeEdit::DaySection);
        return target;
    }
    // A reagent of its own with five units in stock, none expired: the one scanned second.
    qint64 PlainBatch() {
        const qint64 plain = AddReagent(*db_, {QStringLiteral("总蛋白测定试剂盒"), "ZDBCD", kPlainCode, maker_});
        return Batch(plain, 5, QDate::currentDate().addYears(1));
    }
    // Movements other than its stock-in booked on a batch.
    int MovementsOn(qint64 stockInId) {
        return db_->scalar("SELECT count(*) FROM 试剂变动 WHERE 入库ID = ? AND 变动标志 <> '1'", {stockInId}).toInt();
    }
    // The page's window active again after a notice window closed.
    void Reactivate(QWidget* page) {
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
    }

private slots:
    void init() {
        program_ = std::make_unique<TempProgram>();
        db_ = program_->open();
        LogInAdministrator();
        ExpiryReminderDays = 30;
        AddLookup(*db_, 1, "生化室", 2);
        AddLookup(*db_, 1, "免疫室", 1);
        AddLookup(*db_, 2, "李四", 1);
        AddLookup(*db_, 2, "王五", 2);
        maker_ = AddManufacturer(*db_, "华康生物");
        alt_ = AddReagent(*db_, {kAlt, "GBZAM", kAltCode, maker_});
        ast_ = AddReagent(*db_, {kAst, "GCZAM", kAstCode, maker_});
        const QDate today = QDate::currentDate();
        altLate_ = Batch(alt_, 3, today.addYears(2));
        altEarly_ = Batch(alt_, 0.5, today.addYears(1));
        astExpired_ = Batch(ast_, 4, today.addDays(-2));
        frame_ = std::make_unique<FakeFrame>(program_->databasePath());
        out_ = Open<StockOutPage>(*frame_);
        out_->ShowStockOutPage();
    }
    void cleanup() {
        if (ReportPreview* preview = PrintDataSourcePrinter().previewDialog()) delete preview;
        if (HasPrintLayout()) ReleasePrintLayout();
        off_.reset();
        out_.reset();
        frame_.reset();
        db_.reset();
        program_.reset();
    }

    void showingThePageSetsItUp() {
        QCOMPARE(frame_->highlighted, int(MainFrame::NavStockOut));
        QCOMPARE(frame_->selected, int(MainFrame::PageStockOut));
        auto* departments = Child<ItemComboBox>(*out_, "组合框_出库领取部门");
        QCOMPARE(departments->itemText(0), QStringLiteral("免疫室"));  // by the lists' order
        QCOMPARE(departments->currentIndex(), 0);
        QCOMPARE(Child<ItemComboBox>(*out_, "组合框_出库领取人员")->currentText(), QStringLiteral("李四"));
        QCOMPARE(outEdit("编辑框_出库单号")->text(),
                 OutSlipPrefix(MovementKind::StockOut, QDate::currentDate()) + "001");
        QVERIFY(!out_->batchSourceBox()->isVisible());
        QCOMPARE(focused(), outEdit("编辑框_出库试剂拼音检索"));
        // The document area below the search, the export button at the search area's right edge.
        QCOMPARE(out_->slipView()->grid()->geometry().top(), 279 + 25);
        QCOMPARE(out_->slipView()->exportButton()->geometry().x(), out_->width() - 76);
        QCOMPARE(out_->undoButton()->objectName(), QStringLiteral("超级按钮_撤消出库"));
        QCOMPARE(out_->editButton()->text(), QStringLiteral("出库修改"));
        QCOMPARE(out_->printButton()->text(), QStringLiteral("打印出库单"));
        // The lookup window's refill leaves no item chosen.
        out_->RefillLookupLists();
        QCOMPARE(departments->count(), 2);
        QCOMPARE(departments->currentIndex(), -1);
    }

    void stockOutChecksRunInOrderThenBook() {
        MessageScript script;
        const QString tip = kTipTitle, ascii = kTipTitleAscii;
        CurrentUserRights[5] = '0';
        out_->ConfirmBooking();
        ExpectOnly(script, "用户〖管理员〗目前没有试剂出库的权限，如果要使用本功能请与管理员联系！", 64, tip);
        CurrentUserRights[5] = '1';
        out_->ConfirmBooking();
        ExpectOnly(script, "目前没有可出库的库存试剂！", 64, ascii);

        outEdit("编辑框_出库试剂拼音检索")->setText("GBZ");
        QCOMPARE(outGrid()->rows(), 3);
        QCOMPARE(outGrid()->cell(1, 8), QStringLiteral("0.5"));  // the earlier expiry first
        auto* departments = Child<ItemComboBox>(*out_, "组合框_出库领取部门");
        auto* persons = Child<ItemComboBox>(*out_, "组合框_出库领取人员");
        departments->setCurrentIndexQuietly(-1);
        out_->ConfirmBooking();
        ExpectOnly(script, "请选择出库领取部门后再进行〖试剂出库〗操作!", 64, ascii);
        QTRY_VERIFY(departments->view()->isVisible());
        departments->hidePopup();
        departments->setCurrentIndexQuietly(1);
        persons->setCurrentIndexQuietly(-1);
        out_->ConfirmBooking();
        ExpectOnly(script, "请选择出库领取人员后再进行〖试剂出库〗操作！", 64, ascii);
        QTRY_VERIFY(persons->view()->isVisible());
        persons->hidePopup();
        persons->setCurrentIndexQuietly(1);
        out_->ConfirmBooking();
        ExpectOnly(script, "请在试剂检索表格中选择出库试剂后再进行〖试剂出库〗操作！", 64, ascii);

        ChooseRow(outGrid(), 2);  // the batch of 3: its whole stock is proposed
        QCOMPARE(outEdit("编辑框_出库试剂名称")->text(), kAlt);
        QCOMPARE(outEdit("编辑框_出库试剂名称")->cursorPosition(), 0);  // a long name shows its start
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("3"));
        QCOMPARE(outEdit("编辑框_出库单位")->text(), QStringLiteral("盒"));
        QCOMPARE(outEdit("编辑框_出库价格显示")->text(), QStringLiteral("￥37.50"));
        QCOMPARE(focused(), outEdit("编辑框_出库数量"));
        const struct {
            const char* quantity;
            const char* message;
            int flags;
        } refused[] = {
            {"", "请选择出库试剂数量后再进行〖试剂出库〗操作！", 64},
            {"abc", "出库数量负数或0，否则会引起软件出错！", 64},
            {"2盒", "出库数量负数或0，否则会引起软件出错！", 64},
            {"0", "出库数量负数或0，否则会引起软件出错！", 64},
            {"-1", "出库数量负数或0，否则会引起软件出错！", 64},
            {"3.5", "〖谷丙转氨酶测定试剂盒〗只有3盒库存,出库数量不能大于库存数量!", 48},
        };
        for (const auto& r : refused) {
            outEdit("编辑框_出库数量")->setText(QString::fromUtf8(r.quantity));
            out_->ConfirmBooking();
            ExpectOnly(script, QString::fromUtf8(r.message), r.flags, ascii);
        }
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("3"));  // the stock put back
        QCOMPARE(Count(*db_, "试剂变动"), 3);

        outEdit("编辑框_出库数量")->setText("2.5");
        const QString slip = outEdit("编辑框_出库单号")->text();
        out_->slipView()->TogglePanel();
        out_->ConfirmBooking();
        ExpectOnly(script, "试剂〖" + kAlt + "〗已成功出库！", 64, tip);
        QCOMPARE(StockOf(*db_, altLate_), 0.5);
        Recordset m = db_->query(
            "SELECT 变动标志, 单号, 登记日期, 试剂ID, 数量, 单价, 认领部门, 认领人, 入库ID, 存放地点, 厂家ID "
            "FROM 试剂变动 WHERE 变动标志 = '2'");
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.text("单号"), slip);
        QCOMPARE(m.text("登记日期"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(m.integer("试剂ID"), alt_);
        QCOMPARE(m.number("数量"), 2.5);
        QCOMPARE(m.number("单价"), 12.5);
        QCOMPARE(m.text("认领部门"), QStringLiteral("生化室"));
        QCOMPARE(m.text("认领人"), QStringLiteral("王五"));
        QCOMPARE(m.integer("入库ID"), altLate_);
        QCOMPARE(m.integer("厂家ID"), maker_);
        QCOMPARE(db_->scalar("SELECT 操作事项 FROM 用户操作信息").toString(), "出库[" + kAlt + "]2.5盒");
        // The grid is searched again, the panel closed, the search box empty and focused.
        QCOMPARE(outGrid()->rows(), 3);
        QCOMPARE(outGrid()->cell(2, 8), QStringLiteral("0.5"));
        QVERIFY(!out_->slipView()->panelOpen());
        QCOMPARE(focused(), outEdit("编辑框_出库试剂拼音检索"));
        QCOMPARE(outEdit("编辑框_出库试剂拼音检索")->text(), QString());
        QCOMPARE(outEdit("编辑框_出库单号")->text(), slip);
        QCOMPARE(departments->currentText(), QStringLiteral("生化室"));

        // An expired batch asks; No books nothing, Yes books.
        outEdit("编辑框_出库试剂拼音检索")->setText(kAst);
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("4"));  // the single exact name is taken
        outEdit("编辑框_出库数量")->setText("4");
        out_->ConfirmBooking();
        QCOMPARE(script.last().text,
                 "〖" + kAst + "〗已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖试剂出库〗操作？");
        QCOMPARE(script.last().flags, 52);
        QCOMPARE(Count(*db_, "试剂变动"), 4);
        script.clear();
        script.answer(Mb::IdYes);
        out_->ConfirmBooking();
        QCOMPARE(script.texts().last(), "试剂〖" + kAst + "〗已成功出库！");
        QCOMPARE(StockOf(*db_, astExpired_), -1.0);  // all of it: the row is gone
        QCOMPARE(outGrid()->rows(), 1);
    }

    void failureRollsBackAndAStaleGridCannotOverdraw() {
        FakeFrame otherFrame(program_->databasePath());
        auto other = std::make_unique<StockOutPage>(otherFrame);
        other->resize(1340, 640);
        other->ShowStockOutPage();
        for (StockOutPage* page : {out_.get(), other.get()}) {
            page->searchBox()->setText("GBZ");
            ChooseRow(page->searchGrid(), 2);
            Child<QLineEdit>(*page, "编辑框_出库数量")->setText("2");
        }
        MessageScript script;
        QVERIFY(db_->execute("CREATE TRIGGER refuse BEFORE UPDATE ON 库存表 BEGIN SELECT RAISE(ABORT, 'no'); END"));
        other->ConfirmBooking();
        ExpectOnly(script, "试剂〖" + kAlt + "〗出库失败！\n原因：no", 64, kTipTitle);
        QCOMPARE(Count(*db_, "试剂变动"), 3);
        QCOMPARE(Count(*db_, "用户操作信息"), 0);
        QCOMPARE(StockOf(*db_, altLate_), 3.0);
        QVERIFY(db_->execute("DROP TRIGGER refuse"));

        other->ConfirmBooking();
        QCOMPARE(script.texts(), QStringList{"试剂〖" + kAlt + "〗已成功出库！"});
        script.clear();
        // This page still shows 3 in stock; the stored figure says 1.
        out_->ConfirmBooking();
        ExpectOnly(script, "〖" + kAlt + "〗只有1盒库存,出库数量不能大于库存数量!", 48, kTipTitleAscii);
        QCOMPARE(StockOf(*db_, altLate_), 1.0);
        QCOMPARE(Count(*db_, "试剂变动"), 4);
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("1"));
        QCOMPARE(outGrid()->cell(2, 8), QStringLiteral("1"));
    }

    void laterStockInAsksToMoveTheDate() {
        const QDate later = QDate::currentDate().addDays(3);
        db_->execute("UPDATE 试剂变动 SET 登记日期 = ? WHERE 变动ID = ?", {later.toString(Qt::ISODate), altLate_});
        MessageScript script;
        outEdit("编辑框_出库试剂拼音检索")->setText("GBZ");
        ChooseRow(outGrid(), 2);  // No: the date stays, the whole stock is proposed
        QVERIFY(script.last().text.startsWith("试剂〖" + kAlt + "〗入库时间为: "));
        QCOMPARE(script.last().flags, 68);
        QCOMPARE(out_->dateBox()->date(), QDate::currentDate());
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("3"));
        ChooseRow(outGrid(), 1);
        script.answer(Mb::IdYes);
        ChooseRow(outGrid(), 2);
        QCOMPARE(out_->dateBox()->date(), later);
        QCOMPARE(outEdit("编辑框_出库单号")->text(), OutSlipPrefix(MovementKind::StockOut, later) + "001");
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral(" 1"));
        auto* quantity = Child<QuantityBox>(*out_, "编辑框_出库数量");
        QCOMPARE(quantity->maximum(), 3.0);
        // A batch of half a unit: the spinner's range never turns round.
        ChooseRow(outGrid(), 1);
        QCOMPARE(quantity->minimum(), 1.0);
        QCOMPARE(quantity->maximum(), 1.0);
    }

    void scannedBarcodeBooksOneUnitOrExplains() {
        MessageScript script;
        auto* search = outEdit("编辑框_出库试剂拼音检索");
        {
            // The earliest batch holds half a unit.
            NoticeAnswer notice(true);
            search->setText(kAltCode);
            QCOMPARE(notice.text, "〖" + kAlt + "〗只有0.5盒库存,出库数量不能大于库存数量！");
            QVERIFY(!notice.cancelShown);
        }
        QCOMPARE(outEdit("编辑框_出库数量")->text(), QStringLiteral("0.5"));
        QCOMPARE(Count(*db_, "试剂变动"), 3);
        Reactivate(out_.get());
        // Booking it normally with the barcode still in the box rebuilds the grid only.
        out_->ConfirmBooking();
        QCOMPARE(script.texts(), QStringList{"试剂〖" + kAlt + "〗已成功出库！"});
        QCOMPARE(Count(*db_, "试剂变动"), 4);
        QCOMPARE(outGrid()->rows(), 2);

        // Now the batch of 3 comes first: one unit at once, no message, no log row.
        script.clear();
        search->setText(kAltCode);
        QVERIFY(script.texts().isEmpty());
        QCOMPARE(StockOf(*db_, altLate_), 2.0);
        QCOMPARE(Count(*db_, "用户操作信息"), 1);
        QCOMPARE(outGrid()->cell(1, 8), QStringLiteral("2"));
        QCOMPARE(search->text(), QString());
        // The focus waits in the person box; the scanner's own Enter moves it on to the search box.
        QCOMPARE(focused(), static_cast<QWidget*>(Child<ItemComboBox>(*out_, "组合框_出库领取人员")));
        QTest::keyClick(focused(), Qt::Key_Return);
        QCOMPARE(focused(), static_cast<QWidget*>(search));

        // An expired batch: Cancel books nothing, OK books one unit.
        {
            NoticeAnswer notice(false);
            search->setText(kAstCode);
            QVERIFY(notice.cancelShown);
            QVERIFY(notice.text.startsWith("〖" + kAst + "〗已过期"));
        }
        QCOMPARE(StockOf(*db_, astExpired_), 4.0);
        QCOMPARE(search->text(), kAstCode);  // a notice leaves the barcode in the box
        Reactivate(out_.get());
        search->clear();
        {
            NoticeAnswer notice(true);
            search->setText(kAstCode);
        }
        QCOMPARE(StockOf(*db_, astExpired_), 3.0);

        // No department chosen: OK puts the focus there. A barcode not in stock explains.
        Child<ItemComboBox>(*out_, "组合框_出库领取部门")->setCurrentIndexQuietly(-1);
        search->clear();
        {
            NoticeAnswer notice(true);
            search->setText(kAstCode);
            QCOMPARE(notice.text, QStringLiteral("请选择出库领取部门后再进行〖试剂出库〗操作！"));
        }
        Reactivate(out_.get());
        QCOMPARE(focused(), static_cast<QWidget*>(Child<ItemComboBox>(*out_, "组合框_出库领取部门")));
        {
            NoticeAnswer notice(true);
            search->setText("6900000000000");
            QCOMPARE(notice.text, QStringLiteral("出库检索表中目前没有可出库的库存试剂，请先入库试剂！"));
        }
        QCOMPARE(StockOf(*db_, astExpired_), 3.0);
    }

    // The scanner's own Enter comes before the notice its barcode brings up can be read: it
    // answers nothing, and nothing is booked until a person answers 确定.
    void aScannersOwnEnterLeavesTheNoticeOpen_data() {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("unchosen");  // the combo left without a choice
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("bookedByOk");
        QTest::newRow("expired") << kAstCode << QString() << QStringLiteral("试剂过期") << 1;
        QTest::newRow("more than stock") << kAltCode << QString() << QStringLiteral("出库大于库存") << 0;
        QTest::newRow("no department") << kAstCode << QStringLiteral("组合框_出库领取部门")
                                       << QStringLiteral("部门未选中") << 0;
        QTest::newRow("no person") << kAstCode << QStringLiteral("组合框_出库领取人员") << QStringLiteral("人员未选中")
                                   << 0;
    }
    void aScannersOwnEnterLeavesTheNoticeOpen() {
        QFETCH(QString, barcode);
        QFETCH(QString, unchosen);
        QFETCH(QString, state);
        QFETCH(int, bookedByOk);
        if (!unchosen.isEmpty()) Child<ItemComboBox>(*out_, unchosen.toUtf8().constData())->setCurrentIndexQuietly(-1);
        const int before = Count(*db_, "试剂变动");
        QString shown;
        int bookedWhileOpen = -1;
        QVERIFY(ScanInOneBurst(barcode, [&] {
            auto* notice = qobject_cast<NoticeWindow*>(QApplication::activeModalWidget());
            if (!notice) return;
            shown = NoticeStateWord(notice->state());
            bookedWhileOpen = Count(*db_, "试剂变动") - before;
            notice->findChild<QPushButton*>("按钮_确定")->click();
        }));
        QCOMPARE(shown, state);  // empty: the scanner's Enter had closed it
        QCOMPARE(bookedWhileOpen, 0);
        QCOMPARE(Count(*db_, "试剂变动") - before, bookedByOk);
    }

    // After a scan's notice, whatever the answer, the barcode stands selected in the search box
    // with the focus, so that the next scan replaces it rather than running on behind it.
    void theNextScanReplacesTheLast_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<bool>("ok");
        QTest::newRow("stock-out, expired, Cancel") << MovementKind::StockOut << kAstCode << false;
        QTest::newRow("stock-out, more than stock, OK") << MovementKind::StockOut << kAltCode << true;
        QTest::newRow("write-off, no reason, OK") << MovementKind::WriteOff << kAstCode << true;
    }
    void theNextScanReplacesTheLast() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, barcode);
        QFETCH(bool, ok);
        StockOutPageBase& page = PageOf(kind);
        if (off_) off_->reasonBox()->setCurrentIndex(-1);
        for (int scan = 1; scan <= 2; ++scan) {
            NoticeAnswer notice(ok);
            QTest::keyClicks(focused(), barcode);
            // Ended by nothing, the scan is read once its keys stop.
            QVERIFY2(QTest::qWaitFor([&notice] { return !notice.text.isEmpty(); }),
                     qPrintable(QStringLiteral("scan %1 went unread").arg(scan)));
            Reactivate(&page);
            QCOMPARE(focused(), static_cast<QWidget*>(page.searchBox()));
            QCOMPARE(page.searchBox()->selectedText(), barcode);
        }
        QCOMPARE(Count(*db_, "试剂变动"), 3);
    }

    // A notice answered a second after the scan, as a person answers it: whatever it did, and
    // however the user comes back to the search box, the next scan of another reagent, with its
    // own Enter, books exactly one unit of that reagent and leaves the first reagent's stock be.
    void theScanAfterAnAnsweredNoticeBooks_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("answerKey");
        QTest::addColumn<int>("bookedByAnswer");
        QTest::addColumn<ComeBack>("comeBack");
        const QString unknownCode = kUnknownCode;
        const auto stockOut = MovementKind::StockOut, writeOff = MovementKind::WriteOff;
        const int enter = Qt::Key_Return, escape = Qt::Key_Escape;
        QTest::newRow("stock-out, expired, Enter on 确定") << stockOut << kAstCode << enter << 1 << ComeBack::Straight;
        QTest::newRow("stock-out, expired, Escape") << stockOut << kAstCode << escape << 0 << ComeBack::Straight;
        QTest::newRow("stock-out, more than stock") << stockOut << kAltCode << enter << 0 << ComeBack::Straight;
        QTest::newRow("write-off, more than stock") << writeOff << kAltCode << enter << 0 << ComeBack::Straight;
        QTest::newRow("stock-out, expired, Escape, click into the box")
            << stockOut << kAstCode << escape << 0 << ComeBack::ClickIntoBox;
        QTest::newRow("stock-out, expired, Enter on 确定, click into the box")
            << stockOut << kAstCode << enter << 1 << ComeBack::ClickIntoBox;
        QTest::newRow("stock-out, nothing found, Enter, click into the box")
            << stockOut << unknownCode << enter << 0 << ComeBack::ClickIntoBox;
        QTest::newRow("write-off, more than stock, Escape, click into the box")
            << writeOff << kAltCode << escape << 0 << ComeBack::ClickIntoBox;
        QTest::newRow("write-off, nothing found, Enter, click into the box")
            << writeOff << unknownCode << enter << 0 << ComeBack::ClickIntoBox;
        QTest::newRow("stock-out, expired, Escape, Tab away and back")
            << stockOut << kAstCode << escape << 0 << ComeBack::TabAwayAndBack;
        QTest::newRow("write-off, more than stock, the grid and back")
            << writeOff << kAltCode << enter << 0 << ComeBack::GridAndBack;
    }
    void theScanAfterAnAnsweredNoticeBooks() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, barcode);
        QFETCH(int, answerKey);
        QFETCH(int, bookedByAnswer);
        QFETCH(ComeBack, comeBack);
        const QString plainCode = kPlainCode;
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        const int before = Count(*db_, "试剂变动");
        const double othersBefore = StockTotal(*db_) - StockOf(*db_, plainBatch);
        QString shown;
        QVERIFY(ScanInOneBurst(barcode, [&] {
            auto* notice = qobject_cast<NoticeWindow*>(QApplication::activeModalWidget());
            if (!notice) return;
            shown = NoticeStateWord(notice->state());
            QTest::qWait(1000);
            QTest::keyClick(KeyboardFront(), Qt::Key(answerKey));
        }));
        QVERIFY(!shown.isEmpty());
        QCOMPARE(Count(*db_, "试剂变动") - before, bookedByAnswer);
        Reactivate(&page);
        QLineEdit* search = page.searchBox();
        switch (comeBack) {
            case ComeBack::Straight:
                break;
            case ComeBack::ClickIntoBox:
                // Where people click: after the text, which leaves the caret behind the old barcode.
                QTest::mouseClick(search, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(search->width() - 4, search->height() / 2));
                break;
            case ComeBack::TabAwayAndBack:
                QTest::keyClick(search, Qt::Key_Tab);
                QVERIFY(focused() != search);
                QTest::keyClick(focused(), Qt::Key_Backtab);
                break;
            case ComeBack::GridAndBack:
                QTest::mouseClick(page.searchGrid()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                QVERIFY(focused() != search);
                QTest::mouseClick(search, Qt::LeftButton);
                break;
        }
        QCOMPARE(focused(), static_cast<QWidget*>(search));
        QVERIFY(ScanInOneBurst(plainCode, [] {}));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(StockOf(*db_, plainBatch), 4.0);
        QCOMPARE(Count(*db_, "试剂变动") - before, bookedByAnswer + 1);
        QCOMPARE(StockTotal(*db_) - StockOf(*db_, plainBatch), othersBefore - bookedByAnswer);
    }

    // A second scan, digits and Enter in one burst, while a notice or message is open on either
    // page, 0.1 s or 1.5 s after it showed, also with its Enter 0.1 s late: it answers nothing,
    // books nothing, and the notice names its code as not taken. Nothing expired goes out unasked;
    // answered, the notice leaves the page ready, and the code scanned again books exactly one unit.
    void aScanWhileANoticeIsOpenBooksNothingAndIsNamed_data() {
        QTest::addColumn<int>("late");  // ms between the scan's last digit and its Enter
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("scan");    // scanned first to bring the notice up; empty: the confirm button
        QTest::addColumn<QString>("search");  // for the confirm button: the batch of the text's row ...
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("quantity");  // ... with this quantity
        QTest::addColumn<QString>("unchosen");  // the combo left without a choice
        QTest::addColumn<int>("bookedBefore");  // units of the batch of 3 booked before the notice showed
        QTest::addColumn<int>("after");         // ms after the notice showed
        const auto out = MovementKind::StockOut, off = MovementKind::WriteOff;
        const QString none;
        for (const auto& [after, late] : {std::pair{100, 0}, {1500, 0}, {1500, 100}}) {
            const auto row = [after, late](const char* name) -> QTestData& {
                const QString lateEnter = late ? QStringLiteral(", its Enter late") : QString();
                return QTest::newRow(qPrintable(
                           QStringLiteral("%1, %2 s%3").arg(QString::fromUtf8(name)).arg(after / 1000.0).arg(lateEnter)))
                       << late;
            };
            row("stock-out, expired") << out << kAstCode << none << 0 << none << none << 0 << after;
            row("stock-out, nothing in stock") << out << kUnknownCode << none << 0 << none << none << 0 << after;
            row("stock-out, more than stock") << out << kAltCode << none << 0 << none << none << 0 << after;
            row("stock-out, no department")
                << out << kAstCode << none << 0 << none << "组合框_出库领取部门" << 0 << after;
            row("stock-out, no person") << out << kAstCode << none << 0 << none << "组合框_出库领取人员" << 0 << after;
            row("stock-out, nothing found for a short code")
                << out << "12345" << none << 0 << none << none << 0 << after;
            row("stock-out, 常规出库 done") << out << none << "GBZ" << 2 << "1" << none << 1 << after;
            row("stock-out, 常规出库 more than stock") << out << none << "GBZ" << 2 << "4" << none << 0 << after;
            row("stock-out, 常规出库 of an expired batch") << out << none << kAst << 1 << "1" << none << 0 << after;
            row("write-off, nothing in stock") << off << kUnknownCode << none << 0 << none << none << 0 << after;
            row("write-off, more than stock") << off << kAltCode << none << 0 << none << none << 0 << after;
            row("write-off, no department") << off << kAstCode << none << 0 << none << "组合框_报损部门" << 0 << after;
            row("write-off, no reason") << off << kAstCode << none << 0 << none << "组合框_报损原因" << 0 << after;
            row("write-off, 确定报损 done") << off << none << "GBZ" << 2 << "1" << none << 1 << after;
            row("write-off, 确定报损 more than stock") << off << none << "GBZ" << 2 << "4" << none << 0 << after;
        }
    }
    void aScanWhileANoticeIsOpenBooksNothingAndIsNamed() {
        QFETCH(int, late);
        QFETCH(MovementKind, kind);
        QFETCH(QString, scan);
        QFETCH(QString, search);
        QFETCH(int, row);
        QFETCH(QString, quantity);
        QFETCH(QString, unchosen);
        QFETCH(int, bookedBefore);
        QFETCH(int, after);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        QComboBox* left = unchosen.isEmpty() ? nullptr : Child<QComboBox>(page, unchosen.toUtf8().constData());
        if (left) {
            const QSignalBlocker quiet(left);
            left->setCurrentIndex(-1);
        }
        const int before = Count(*db_, "试剂变动");
        const double othersBefore = StockTotal(*db_) - StockOf(*db_, plainBatch);
        HeldKeyGuardClock clock;
        QString note;
        int bookedWhileOpen = -1;
        AnswerWhatOpens later;
        const auto scanWhileOpen = [&] {
            const auto armLater = qScopeGuard([&later] { later.arm(); });
            QPointer<QWidget> notice = QApplication::activeModalWidget();
            if (!notice) return;
            clock.moveOn(after);
            if (late) {
                if (!TypeStamped(clock, {.keys = kPlainCode, .endGap = late})) return;
            } else {
                QTest::keyClicks(KeyboardFront(), kPlainCode);
                QTest::keyClick(KeyboardFront(), Qt::Key_Return);
            }
            (void)QTest::qWaitFor([&] { return !notice || !notice->isVisible() || !ShownCodesNote(*notice).isEmpty(); });
            if (!notice || !notice->isVisible()) return;
            note = ShownCodesNote(*notice);
            bookedWhileOpen = Count(*db_, "试剂变动") - before;
            ClickTheLeastAnswer(*notice);
        };
        if (scan.isEmpty()) {
            page.searchBox()->setText(search);
            ChooseRow(page.searchGrid(), row);
            page.findChild<QuantityBox*>()->setText(quantity);
            WhenShown<QDialog> shown([&](QDialog&) { scanWhileOpen(); });
            page.findChild<QPushButton*>(kind == MovementKind::StockOut ? "超级按钮_常规出库" : "超级按钮_确定报损")
                ->click();
        } else {
            QVERIFY(ScanInOneBurst(scan, scanWhileOpen));
        }
        QCOMPARE(note,
                 "刚扫描的条码〖" + kPlainCode + "〗没有" + MovementWord(kind) + "：请先回答本提示，再重新扫描。");
        QCOMPARE(bookedWhileOpen, bookedBefore);
        QCOMPARE(Count(*db_, "试剂变动") - before, bookedBefore);
        QCOMPARE(StockOf(*db_, astExpired_), 4.0);
        QCOMPARE(MovementsOn(astExpired_), 0);
        QCOMPARE(StockOf(*db_, plainBatch), 5.0);
        QCOMPARE(StockTotal(*db_) - StockOf(*db_, plainBatch), othersBefore - bookedBefore);

        if (left) {
            const QSignalBlocker quiet(left);
            left->setCurrentIndex(0);
        }
        Reactivate(&page);
        QLineEdit* box = page.searchBox();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 4, box->height() / 2));
        QVERIFY(ScanInOneBurst(kPlainCode, [] {}));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(StockOf(*db_, plainBatch), 4.0);
        QCOMPARE(Count(*db_, "试剂变动") - before, bookedBefore + 1);
        QCOMPARE(StockOf(*db_, astExpired_), 4.0);
    }

    // Codes run together in the search box: Enter on them says that nothing was found, naming
    // the text, books nothing and leaves the text selected, so that the next scan books. A
    // click into the box holding the code a scan left empties it also before the window is
    // activated (no window manager), so the scan after it stands alone.
    void codesRunTogetherAreToldAndTheNextScanBooks_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<RunTogether>("how");
        QTest::addColumn<QString>("first");  // the code scanned first, answered by Escape
        QTest::addColumn<QString>("told");   // the message of the Enter after the second scan; empty: none
        const auto out = MovementKind::StockOut, off = MovementKind::WriteOff;
        const QString notThirteen =
            "〖" + kAstCode + kPlainCode + "〗不是13位条形码，库存中没有找到对应的试剂，请重新扫描！";
        QTest::newRow("stock-out, End after a notice, then a scan")
            << out << RunTogether::EndAfterANotice << kAstCode << notThirteen;
        QTest::newRow("write-off, End after a notice, then a scan")
            << off << RunTogether::EndAfterANotice << kAltCode
            << "〖" + kAltCode + kPlainCode + "〗不是13位条形码，库存中没有找到对应的试剂，请重新扫描！";
        QTest::newRow("stock-out, a typed name kept on a click, then a scan")
            << out << RunTogether::TypedNameClickedInto << QString()
            << "库存中没有找到〖RSR" + kPlainCode + "〗对应的试剂，请重新扫描或输入！";
        QTest::newRow("stock-out, a click before the window is active")
            << out << RunTogether::ClickBeforeTheWindowIsActive << kAstCode << QString();
        QTest::newRow("write-off, a click before the window is active")
            << off << RunTogether::ClickBeforeTheWindowIsActive << kAltCode << QString();
    }
    void codesRunTogetherAreToldAndTheNextScanBooks() {
        QFETCH(MovementKind, kind);
        QFETCH(RunTogether, how);
        QFETCH(QString, first);
        QFETCH(QString, told);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        QLineEdit* box = page.searchBox();
        const QPoint end(box->width() - 4, box->height() / 2);
        const int before = Count(*db_, "试剂变动");
        const double othersBefore = StockTotal(*db_) - StockOf(*db_, plainBatch);
        HeldKeyGuardClock clock;
        if (!first.isEmpty()) {
            QVERIFY(ScanInOneBurst(first, [&] {
                clock.moveOn(1000);
                if (QApplication::activeModalWidget()) QTest::keyClick(KeyboardFront(), Qt::Key_Escape);
            }));
            QCOMPARE(box->selectedText(), first);
        }
        QWidget otherWindow;
        switch (how) {
            case RunTogether::EndAfterANotice:
                Reactivate(&page);
                QTest::keyClick(box, Qt::Key_End);
                break;
            case RunTogether::TypedNameClickedInto:
                QTest::keyClicks(box, QStringLiteral("RSR"));
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, end);
                QCOMPARE(box->text(), QStringLiteral("RSR"));  // a name typed is kept
                break;
            case RunTogether::ClickBeforeTheWindowIsActive:
                // The press reaches the box while another window is active; the page's window
                // is activated only after it, as with no window manager.
                QVERIFY(ShowActive(otherWindow, 200, 100));
                QVERIFY(!page.isActiveWindow());
                QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, end);
                Reactivate(&page);
                QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, end);
                break;
        }
        QCOMPARE(focused(), static_cast<QWidget*>(box));
        QString shown, selectedAfter;
        QVERIFY(ScanInOneBurst(kPlainCode, [&] {
            auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!message) return;
            shown = message->text();
            message->escapeButton()->click();
        }));
        QCOMPARE(shown, told);
        if (!told.isEmpty()) {
            QCOMPARE(StockOf(*db_, plainBatch), 5.0);
            Reactivate(&page);
            QCOMPARE(focused(), static_cast<QWidget*>(box));
            QVERIFY(box->hasSelectedText() && box->selectedText() == box->text());
            QVERIFY(ScanInOneBurst(kPlainCode, [] {}));
            QVERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(StockOf(*db_, plainBatch), 4.0);
        QCOMPARE(Count(*db_, "试剂变动") - before, 1);
        QCOMPARE(StockTotal(*db_) - StockOf(*db_, plainBatch), othersBefore);
    }

    // A scan is never lost on either page, wherever the focus was left: after each refusal of the
    // confirm button, however it is answered, after the other buttons and their messages, on
    // each combo, grid, tree and box. A message a button brought up hands the focus, once
    // answered, to the search box unless the refusal sends it to the field at fault. The scan
    // then books exactly one unit, or a notice names why it cannot, and changes nothing else.
    // A digit typed by hand into the message is no scan: the message never names it, and the
    // Space or Enter typed after it answers it.
    void aScanIsTakenWhereverTheFocusWasLeft_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<Leave>("leave");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("message");  // the message the button brought up; empty: none
        QTest::addColumn<QString>("focus");    // where the focus is before the scan
        QTest::addColumn<QString>("notice");   // the notice the scan brought up; empty: it booked
        const auto out = MovementKind::StockOut, off = MovementKind::WriteOff;
        const QString outSearch = "编辑框_出库试剂拼音检索", offSearch = "编辑框_报损试剂拼音检索", none;
        const QString outAdvice =
            "目前没有〖" + OutSlipPrefix(out, QDate::currentDate()) + "001〗试剂出库单,建议你使用本单号作为出库单号！";
        const QString offAdvice =
            "目前没有〖" + OutSlipPrefix(off, QDate::currentDate()) + "001〗试剂报损单,建议你使用本单号作为报损单号！";
        const QString expired =
            "〖" + kAst + "〗已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖试剂出库〗操作？";
        const struct {
            const char* name;
            MovementKind kind;
            Leave leave;
            Answer answer;
            QString message, focus, notice;
        } rows[] = {
            {"stock-out, no stock listed, 确定", out, Leave::NoStockListed, Answer::Click, "目前没有可出库的库存试剂！",
             outSearch, none},
            {"stock-out, no stock listed, Enter", out, Leave::NoStockListed, Answer::Enter,
             "目前没有可出库的库存试剂！", outSearch, none},
            {"stock-out, no stock listed, Escape", out, Leave::NoStockListed, Answer::Escape,
             "目前没有可出库的库存试剂！", outSearch, none},
            {"stock-out, no stock listed, close box", out, Leave::NoStockListed, Answer::CloseBox,
             "目前没有可出库的库存试剂！", outSearch, none},
            {"stock-out, no stock listed, a digit by hand, Enter", out, Leave::NoStockListed, Answer::DigitThenEnter,
             "目前没有可出库的库存试剂！", outSearch, none},
            {"stock-out, no department, 确定", out, Leave::NoDepartment, Answer::Click,
             "请选择出库领取部门后再进行〖试剂出库〗操作!", "组合框_出库领取部门", "部门未选中"},
            {"stock-out, no person, Enter", out, Leave::NoPerson, Answer::Enter,
             "请选择出库领取人员后再进行〖试剂出库〗操作！", "组合框_出库领取人员", "人员未选中"},
            {"stock-out, no row chosen, 确定", out, Leave::NoRowChosen, Answer::Click,
             "请在试剂检索表格中选择出库试剂后再进行〖试剂出库〗操作！", outSearch, none},
            {"stock-out, no quantity, Escape", out, Leave::NoQuantity, Answer::Escape,
             "请选择出库试剂数量后再进行〖试剂出库〗操作！", outSearch, none},
            {"stock-out, quantity 0, a digit by hand, Space", out, Leave::ZeroQuantity, Answer::DigitThenSpace,
             "出库数量负数或0，否则会引起软件出错！", outSearch, none},
            {"stock-out, more than stock, 确定", out, Leave::MoreThanStock, Answer::Click,
             "〖" + kAlt + "〗只有3盒库存,出库数量不能大于库存数量!", outSearch, none},
            {"stock-out, more than stock, close box", out, Leave::MoreThanStock, Answer::CloseBox,
             "〖" + kAlt + "〗只有3盒库存,出库数量不能大于库存数量!", outSearch, none},
            {"stock-out, expired batch, 否", out, Leave::ExpiredBatch, Answer::Click, expired, outSearch, none},
            {"stock-out, expired batch, Escape", out, Leave::ExpiredBatch, Answer::Escape, expired, outSearch, none},
            {"stock-out, expired batch, close box", out, Leave::ExpiredBatch, Answer::CloseBox, expired, outSearch,
             none},
            {"stock-out, 新单号 advised, 确定", out, Leave::NewNumberAdvised, Answer::Click, outAdvice, outSearch,
             none},
            {"stock-out, 新单号 advised, Enter", out, Leave::NewNumberAdvised, Answer::Enter, outAdvice, outSearch,
             none},
            {"stock-out, 撤消出库 without lines, 确定", out, Leave::UndoWithoutLines, Answer::Click,
             "出库列表中没有可撤消出库的试剂!!", outSearch, none},
            {"stock-out, 新单号", out, Leave::NewNumber, Answer::None, none, "超级按钮_新单号1", none},
            {"stock-out, 转今日", out, Leave::Today, Answer::None, none, "超级按钮_转今日", none},
            {"stock-out, >>", out, Leave::PanelToggle, Answer::None, none, "按钮_出库扩展收缩", none},
            {"stock-out, mode combo", out, Leave::ModeCombo, Answer::None, none, "组合框_出库模式", none},
            {"stock-out, department combo", out, Leave::DepartmentCombo, Answer::None, none, "组合框_出库领取部门",
             none},
            {"stock-out, person combo", out, Leave::PersonCombo, Answer::None, none, "组合框_出库领取人员", none},
            {"stock-out, search grid", out, Leave::SearchGrid, Answer::None, none, "高级表格_出库检索", none},
            {"stock-out, document grid", out, Leave::DocumentGrid, Answer::None, none, "高级表格_出库信息", none},
            {"stock-out, history tree", out, Leave::HistoryTree, Answer::None, none, "树型框_出库单号扩展", none},
            {"stock-out, quantity box after a row clicked", out, Leave::QuantityBoxAfterARowClicked, Answer::None, none,
             "编辑框_出库数量", none},
            {"stock-out, date box", out, Leave::DateBox, Answer::None, none, "日期框_出库", none},
            {"stock-out, number box", out, Leave::NumberBox, Answer::None, none, "编辑框_出库单号", none},
            {"stock-out, search box", out, Leave::SearchBox, Answer::None, none, outSearch, none},
            {"stock-out, a bare spot of the page", out, Leave::BareSpotOfThePage, Answer::None, none, "日期框_出库",
             none},

            {"write-off, no stock listed, 确定", off, Leave::NoStockListed, Answer::Click, "目前没有可报损的库存试剂！",
             offSearch, none},
            {"write-off, no stock listed, a digit by hand, Space", off, Leave::NoStockListed, Answer::DigitThenSpace,
             "目前没有可报损的库存试剂！", offSearch, none},
            {"write-off, no department, Escape", off, Leave::NoDepartment, Answer::Escape,
             "请选择报损部门后再进行〖试剂报损〗操作!", "组合框_报损部门", "报损部门未选中"},
            {"write-off, no person, 确定", off, Leave::NoPerson, Answer::Click,
             "请选择报损人员后再进行〖试剂报损〗操作！", "组合框_报损人员", "报损人员未选中"},
            {"write-off, no reagent named, close box", off, Leave::NoName, Answer::CloseBox,
             "请选择报损试剂名称后再进行〖试剂报损〗操作！", offSearch, none},
            {"write-off, no reason, Enter", off, Leave::NoReason, Answer::Enter,
             "请选择报损试剂原因后再进行〖试剂报损〗操作！", "组合框_报损原因", "报损原因未选中"},
            {"write-off, no quantity, 确定", off, Leave::NoQuantity, Answer::Click,
             "请选择报损试剂数量后再进行〖试剂报损〗操作！", "编辑框_报损数量", none},
            {"write-off, quantity 0, Escape", off, Leave::ZeroQuantity, Answer::Escape,
             "报损数量不能为负数及0，否则会使软件出错！", offSearch, none},
            {"write-off, no row chosen in a new list, 确定", off, Leave::RowUnchosenByAList, Answer::Click,
             "请在试剂检索表格中选择报损试剂后再进行〖试剂报损〗操作！", offSearch, none},
            {"write-off, more than stock, a digit by hand, Enter", off, Leave::MoreThanStock, Answer::DigitThenEnter,
             "〖" + kAlt + "〗只有3盒库存,报损数量不能大于库存数量!", offSearch, none},
            {"write-off, 新单号 advised, Escape", off, Leave::NewNumberAdvised, Answer::Escape, offAdvice, offSearch,
             none},
            {"write-off, 撤消报损 without lines, Enter", off, Leave::UndoWithoutLines, Answer::Enter,
             "报损列表中没有可撤消报损的试剂!!", offSearch, none},
            {"write-off, 新单号", off, Leave::NewNumber, Answer::None, none, "超级按钮_报损新单号", none},
            {"write-off, 转今日", off, Leave::Today, Answer::None, none, "超级按钮_报损转今日", none},
            {"write-off, 检索过期试剂", off, Leave::ExpiredList, Answer::None, none, "超级按钮_检索已过期试剂1", none},
            {"write-off, department combo", off, Leave::DepartmentCombo, Answer::None, none, "组合框_报损部门", none},
            {"write-off, reason combo", off, Leave::ReasonCombo, Answer::None, none, "组合框_报损原因", none},
            {"write-off, search grid", off, Leave::SearchGrid, Answer::None, none, "高级表格_报损检索", none},
            {"write-off, history tree", off, Leave::HistoryTree, Answer::None, none, "树型框_报损单号扩展", none},
            {"write-off, quantity box after a row clicked", off, Leave::QuantityBoxAfterARowClicked, Answer::None, none,
             "编辑框_报损数量", none},
            {"write-off, date box", off, Leave::DateBox, Answer::None, none, "日期框_报损", none},
            {"write-off, days box", off, Leave::DaysBox, Answer::None, none, "编辑框_过期时间", none},
            {"write-off, a bare spot of the page", off, Leave::BareSpotOfThePage, Answer::None, none, "日期框_报损",
             none},
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.kind << r.leave << r.answer << r.message << r.focus << r.notice;
    }
    void aScanIsTakenWhereverTheFocusWasLeft() {
        QFETCH(MovementKind, kind);
        QFETCH(Leave, leave);
        QFETCH(Answer, answer);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, notice);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        const bool out = kind == MovementKind::StockOut;
        const auto named = [&page, out](const char* outName, const char* offName) {
            return Child<QWidget>(page, out ? outName : offName);
        };
        auto* departments = static_cast<ItemComboBox*>(named("组合框_出库领取部门", "组合框_报损部门"));
        auto* persons = static_cast<ItemComboBox*>(named("组合框_出库领取人员", "组合框_报损人员"));
        auto* quantity = page.findChild<QuantityBox*>();
        QWidget* confirm = named("超级按钮_常规出库", "超级按钮_确定报损");
        const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
        const auto chooseGbz = [&] {
            page.searchBox()->setText("GBZ");
            ChooseRow(page.searchGrid(), 2);  // the batch of 3
        };
        // The page in a frame that scrolls it, as the main window shows it; the frame gives it back.
        std::unique_ptr<QScrollArea> frame;
        const auto giveBack = qScopeGuard([&frame] {
            if (frame) frame->takeWidget();
        });
        HeldKeyGuardClock clock;
        QString shown, noted;
        bool answered = false;
        WhenShown<QMessageBox> answering([&](QMessageBox& box) {
            QPointer<QMessageBox> open(&box);
            shown = box.text();
            const auto type = [](int key) { QTest::keyClick(KeyboardFront(), Qt::Key(key)); };
            switch (answer) {
                case Answer::None:
                case Answer::Click:
                    QTest::mouseClick(box.escapeButton(), Qt::LeftButton);
                    break;
                case Answer::Enter:
                case Answer::Escape:
                    clock.moveOn(kEarlyKeyGuardMs);
                    type(answer == Answer::Enter ? Qt::Key_Return : Qt::Key_Escape);
                    break;
                case Answer::CloseBox:
                    box.close();
                    break;
                case Answer::DigitThenSpace:
                case Answer::DigitThenEnter:
                    clock.moveOn(1000);
                    type(Qt::Key_5);
                    noted = box.informativeText();
                    clock.moveOn(300);
                    type(answer == Answer::DigitThenSpace ? Qt::Key_Space : Qt::Key_Return);
                    break;
            }
            answered = !open || !open->isVisible();
            if (!answered) {
                noted += open->informativeText();
                ClickTheLeastAnswer(*open);
            }
            // The page's window is active again, as a window manager makes it.
            page.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&page));
        });
        switch (leave) {
            case Leave::NoStockListed:
                break;
            case Leave::NoDepartment:
                chooseGbz();
                departments->setCurrentIndexQuietly(-1);
                break;
            case Leave::NoPerson:
                chooseGbz();
                persons->setCurrentIndexQuietly(-1);
                break;
            case Leave::NoRowChosen:
            case Leave::NoName:
                page.searchBox()->setText("GBZ");
                break;
            case Leave::NoReason:
                chooseGbz();
                off_->reasonBox()->setCurrentIndex(-1);
                break;
            case Leave::NoQuantity:
                chooseGbz();
                quantity->clear();
                break;
            case Leave::ZeroQuantity:
                chooseGbz();
                quantity->setText("0");
                break;
            case Leave::RowUnchosenByAList:
                chooseGbz();
                click(Child<QPushButton>(page, "超级按钮_检索已过期试剂1"));
                break;
            case Leave::MoreThanStock:
                chooseGbz();
                quantity->setText("4");
                break;
            case Leave::ExpiredBatch:
                page.searchBox()->setText(kAst);  // its one batch is chosen
                quantity->setText("1");
                break;
            case Leave::NewNumber:
                db_->execute("INSERT INTO 试剂变动 (变动标志, 单号) VALUES (?, ?)",
                             {out ? "2" : "3", page.slipNumberBox()->text()});
                break;
            case Leave::QuantityBoxAfterARowClicked:
                page.searchBox()->setText("GBZ");
                break;
            case Leave::HistoryTree:
                click(page.slipView()->toggleButton());
                break;
            default:
                break;
        }
        switch (leave) {
            case Leave::NewNumberAdvised:
            case Leave::NewNumber:
                click(named("超级按钮_新单号1", "超级按钮_报损新单号"));
                break;
            case Leave::UndoWithoutLines:
                click(page.undoButton());
                break;
            case Leave::Today:
                click(named("超级按钮_转今日", "超级按钮_报损转今日"));
                break;
            case Leave::PanelToggle:
                click(page.slipView()->toggleButton());
                break;
            case Leave::ExpiredList:
                click(Child<QPushButton>(page, "超级按钮_检索已过期试剂1"));
                break;
            case Leave::ModeCombo:
                out_->modeBox()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::DepartmentCombo:
                departments->setFocus(Qt::TabFocusReason);
                break;
            case Leave::PersonCombo:
                persons->setFocus(Qt::TabFocusReason);
                break;
            case Leave::ReasonCombo:
                off_->reasonBox()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::SearchGrid:
                chooseGbz();
                page.searchGrid()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::DocumentGrid:
                page.slipView()->grid()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::HistoryTree:
                page.slipView()->tree()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::QuantityBoxAfterARowClicked: {
                DataGrid* grid = page.searchGrid();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(1, 2)).center());
                break;
            }
            case Leave::DateBox:
                page.dateBox()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::NumberBox:
                page.slipNumberBox()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::DaysBox:
                Child<QLineEdit>(page, "编辑框_过期时间")->setFocus(Qt::TabFocusReason);
                break;
            case Leave::SearchBox:
                page.searchBox()->setFocus(Qt::TabFocusReason);
                break;
            case Leave::BareSpotOfThePage:
                // A click beside the controls leaves the focus where it was: the frame takes none.
                frame.reset(ScrollablePage(&page));
                frame->setObjectName("页面滚动框");
                QVERIFY(ShowActive(*frame, 1340, 640));
                click(Child<QLabel>(page, out ? "标签13" : "标签23"));
                break;
            default:
                click(confirm);
                break;
        }
        QCOMPARE(shown, message);
        QCOMPARE(noted, QString());
        QCOMPARE(answered, !message.isEmpty());
        if (!QApplication::activePopupWidget()) Reactivate(&page);
        QVERIFY(FocusedControl());
        QCOMPARE(FocusedControl()->objectName(), focus);

        const QDate date = page.dateBox()->date();
        const QString number = page.slipNumberBox()->text();
        const int department = departments->currentIndex(), person = persons->currentIndex();
        const int reason = off_ ? off_->reasonBox()->currentIndex() : 0;
        const int movements = Count(*db_, "试剂变动");
        const double othersBefore = StockTotal(*db_) - StockOf(*db_, plainBatch);
        QString state;
        QVERIFY(ScanInOneBurst(kPlainCode, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* window = qobject_cast<NoticeWindow*>(modal)) {
                state = NoticeStateWord(window->state());
                window->findChild<QPushButton*>("按钮_确定")->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                state = box->text();
                ClickTheLeastAnswer(*box);
            }
        }));
        QCOMPARE(state, notice);
        const int booked = notice.isEmpty() ? 1 : 0;
        QCOMPARE(StockOf(*db_, plainBatch), 5.0 - booked);
        QCOMPARE(MovementsOn(plainBatch), booked);
        QCOMPARE(Count(*db_, "试剂变动") - movements, booked);
        QCOMPARE(StockTotal(*db_) - StockOf(*db_, plainBatch), othersBefore);
        QCOMPARE(departments->currentIndex(), department);
        QCOMPARE(persons->currentIndex(), person);
        if (off_) QCOMPARE(off_->reasonBox()->currentIndex(), reason);
        if (out) QCOMPARE(out_->modeBox()->currentIndex(), 0);
        QCOMPARE(page.dateBox()->date(), date);
        QCOMPARE(page.slipNumberBox()->text(), number);
        QVERIFY(!quantity->text().contains(kPlainCode.left(3)));
    }

    // Figures typed by hand at a person's speed reach the box they are typed into, as ever: a
    // quantity then Enter books it, a day typed into the date box moves the date, and a number
    // typed into the number box stands there.
    void figuresTypedByHandReachTheirBoxes_data() { recordedLineActions_data(); }
    void figuresTypedByHandReachTheirBoxes() {
        QFETCH(MovementKind, kind);
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        HeldKeyGuardClock clock;
        const auto typeByHand = [&clock](const QString& keys) {
            for (const QChar key : keys) {
                QTest::keyClick(KeyboardFront(), key.toLatin1());
                clock.moveOn(150);
            }
        };
        page.searchBox()->setText("GBZ");
        ChooseRow(page.searchGrid(), 2);
        auto* quantity = page.findChild<QuantityBox*>();
        QCOMPARE(focused(), static_cast<QWidget*>(quantity));
        QTRY_COMPARE(quantity->selectedText(), QStringLiteral("3"));
        typeByHand("2");
        QCOMPARE(quantity->text(), QStringLiteral("2"));
        QTest::keyClick(KeyboardFront(), Qt::Key_Return);
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(StockOf(*db_, altLate_), 1.0);

        page.dateBox()->setFocus(Qt::TabFocusReason);
        page.dateBox()->setSelectedSection(QDateTimeEdit::DaySection);
        typeByHand("01");
        QCOMPARE(page.dateBox()->date().day(), 1);
        page.slipNumberBox()->setFocus(Qt::TabFocusReason);
        page.slipNumberBox()->selectAll();
        typeByHand("X-7");
        QCOMPARE(page.slipNumberBox()->text(), QStringLiteral("X-7"));
        QCOMPARE(page.searchBox()->text(), QString());
    }

    // A scan that came while the program was busy for a moment, after any of its first keys, is
    // read whole: the keys typed meanwhile, read only once the gap had passed on the program's
    // clock, go on with it by the times they were typed. A scan is a scan whatever ends it: a
    // scanner's burst ended by Tab, by nothing, or by an Enter 100 ms late, also one that a pause
    // of the machine broke, or whose first keys reached an open list that closed. Into the
    // quantity box, the date's day, the number box or an open list of either page, it books one
    // unit without a word, under the date, number and department shown, and changes no control;
    // the list closes with its choice as it was. A scan that brings up a notice leaves it to be
    // answered, by no key typed before it could be read: its Enter does nothing after the answer,
    // and the code stands selected in the search box for the next scan. Six figures typed quickly
    // into the quantity box with no Enter after them are the quantity typed, and the search box
    // keeps its text.
    void aScanReadAfterABusyMomentBooksOnce_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Typing>("typing");   // keys typed into the control; not the plain code: no booking
        QTest::addColumn<QString>("notice");  // the notice the scan brings up; empty: none
        const auto out = MovementKind::StockOut, off = MovementKind::WriteOff;
        const auto row = [](MovementKind kind, const char* control, const QString& how, const Typing& typing,
                            const QString& notice = {}) {
            const QString name = (kind == MovementKind::StockOut ? "stock-out, " : "write-off, ") +
                                 QString::fromUtf8(control) + ", " + how +
                                 (notice.isEmpty() ? QString() : ", " + notice);
            QTest::newRow(qPrintable(name)) << kind << QString::fromUtf8(control) << typing << notice;
        };
        const auto busy = [](int busyAfter, const QString& code = kPlainCode) {
            return Typing{.keys = code, .busyAfter = busyAfter};
        };
        for (int busyAfter = 1; busyAfter < kScanMinLength; ++busyAfter) {
            const QString how = QStringLiteral("busy after key %1").arg(busyAfter);
            for (const char* control : {"编辑框_出库数量", "日期框_出库", "组合框_出库领取部门"})
                row(out, control, how, busy(busyAfter));
            for (const char* control : {"编辑框_报损数量", "日期框_报损", "组合框_报损原因"})
                row(off, control, how, busy(busyAfter));
        }
        for (const char* control : {"组合框_出库领取人员", "组合框_出库模式"})
            row(out, control, "busy after key 3", busy(3));
        for (const char* control : {"组合框_报损部门", "组合框_报损人员"})
            row(off, control, "busy after key 3", busy(3));
        row(out, "编辑框_出库数量", "busy after key 3", busy(3, kAstCode), NoticeStateWord(NoticeState::Expired));
        row(out, "组合框_出库领取部门", "busy after key 2", busy(2, kAltCode),
            NoticeStateWord(NoticeState::MoreThanStock));
        row(off, "日期框_报损", "busy after key 4", busy(4, kAltCode),
            NoticeStateWord(NoticeState::WriteOffMoreThanStock));
        row(out, "编辑框_出库数量", "six figures at 36 ms", {QStringLiteral("100000"), 36, 0});
        row(off, "编辑框_报损数量", "six figures at 36 ms", {QStringLiteral("100000"), 36, 0});
        // Scanners set to end their codes with Tab or with nothing, and an Enter late on a busy PC.
        const struct {
            const char* how;
            int end;
            int endGap;
        } ends[] = {
            {"ended by Enter", Qt::Key_Return, -1},
            {"ended by Tab", Qt::Key_Tab, -1},
            {"ended by nothing", 0, -1},
            {"its Enter 100 ms late", Qt::Key_Return, 100},
        };
        for (const auto& end : ends) {
            const Typing quick{kPlainCode, 5, end.end, end.endGap};
            for (const char* control : {"编辑框_出库数量", "日期框_出库", "编辑框_出库单号"})
                row(out, control, end.how, quick);
            for (const char* control : {"编辑框_报损数量", "日期框_报损", "编辑框_报损单号"})
                row(off, control, end.how, quick);
            // Scanners up to a key every 40 ms (many wireless ones), also into the search box itself,
            // where the booking moves the focus on before the scanner's end comes.
            for (const int pace : {30, 40}) {
                const Typing slow{kPlainCode, pace, end.end, end.endGap};
                const QString how = QStringLiteral("at %1 ms a key, ").arg(pace) + end.how;
                for (const char* control :
                     {"编辑框_出库数量", "日期框_出库", "编辑框_出库单号", "组合框_出库领取部门", "超级按钮_新单号1",
                      "编辑框_出库试剂拼音检索"})
                    row(out, control, how, slow);
                for (const char* control : {"编辑框_报损数量", "日期框_报损", "编辑框_报损单号", "编辑框_报损试剂拼音检索"})
                    row(off, control, how, slow);
            }
        }
        // A loaded machine spreads a scanner's keys unevenly, some further apart than its pace.
        const QList<int> loaded{12, 25, 50, 18, 29, 45, 15, 22, 12, 35, 28, 20};
        const QList<int> uneven{25, 59, 31, 48, 27, 55, 40, 33, 59, 26, 44, 38};
        for (const char* control : {"编辑框_报损数量", "日期框_报损", "编辑框_报损单号"}) {
            row(off, control, "a loaded machine's pace, its Enter 100 ms late",
                {.keys = kPlainCode, .endGap = 100, .gaps = loaded});
            row(off, control, "a loaded machine's pace, ended by nothing",
                {.keys = kPlainCode, .end = 0, .gaps = loaded});
        }
        for (const char* control : {"编辑框_出库数量", "日期框_出库", "编辑框_出库单号"})
            for (const int end : {int(Qt::Key_Return), 0})
                row(out, control, end ? QStringLiteral("uneven 25-59 ms gaps, Enter") : QStringLiteral("uneven 25-59 ms gaps"),
                    {.keys = kPlainCode, .end = end, .gaps = uneven});
        // The program stopped for 0.3 s at a key of a scan at 30 ms a key: the keys wait in the
        // queue, their times kept.
        for (const int after : {1, 6, 12}) {
            const Typing stopped{.keys = kPlainCode, .gap = 30, .end = 0, .busyAfter = after, .busyMs = 300};
            const QString how = QStringLiteral("the program stopped 0.3 s after key %1").arg(after);
            for (const char* control : {"编辑框_出库数量", "日期框_出库", "编辑框_出库单号", "编辑框_出库试剂拼音检索"})
                row(out, control, how, stopped);
            row(off, "编辑框_报损单号", how, stopped);
        }
        // An Enter late, read with the scan after a busy moment: the scanner's all the same, it
        // presses nothing where the focus was.
        const Typing lateEnter{.keys = kPlainCode, .endGap = 250, .busyAfter = 5, .busyMs = 500};
        row(out, "编辑框_出库数量", "its Enter 250 ms late, read after a busy moment", lateEnter);
        row(off, "编辑框_报损数量", "its Enter 250 ms late, read after a busy moment", lateEnter);
        // A machine busy for a moment once the scan is under way, the window system's times showing
        // the pause, the program meanwhile busy as well, or not.
        const auto paused = [](int after, int end, bool busy) {
            return Typing{.keys = kPlainCode,
                          .end = end,
                          .pauseAfter = after,
                          .pauseMs = 120,
                          .busyAfter = busy ? after : 0,
                          .busyMs = 200};
        };
        row(out, "日期框_出库", "paused after key 12, ended by nothing", paused(12, 0, false));
        row(off, "日期框_报损", "paused after key 9, ended by Tab", paused(9, Qt::Key_Tab, false));
        row(off, "编辑框_报损单号", "paused after key 8 while busy", paused(8, Qt::Key_Return, true));
        row(out, "组合框_出库领取部门", "paused after key 10 while busy", paused(10, Qt::Key_Return, true));
        // Keys reaching a list that closes, then its combo.
        for (const int after : {3, 8}) {
            Typing closing{.keys = kPlainCode, .pauseAfter = after, .pauseMs = 50};
            closing.afterKey = [after](int typed) {
                if (typed != after) return;
                qobject_cast<QComboBox*>(QApplication::activePopupWidget()->parentWidget())->hidePopup();
                if (!QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; })) qFatal("no focus");
            };
            row(out, "组合框_出库领取部门", QStringLiteral("its list closing after key %1").arg(after), closing);
        }
    }
    void aScanReadAfterABusyMomentBooksOnce() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, control);
        QFETCH(Typing, typing);
        QFETCH(QString, notice);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        ChooseBatchOfThree(page);
        auto* quantity = page.findChild<QuantityBox*>();
        quantity->setText(QStringLiteral("1.5"));
        const ShownControls before = ShownControlsOf(page);
        const QString department =
            Child<QComboBox>(page, kind == MovementKind::StockOut ? "组合框_出库领取部门" : "组合框_报损部门")
                ->currentText();
        QWidget* target = LeaveFocusOn(page, control);
        if (auto* combo = qobject_cast<QComboBox*>(target)) {
            combo->showPopup();
            QTRY_VERIFY(QApplication::activePopupWidget());
        } else if (target == quantity) {
            quantity->selectAll();
        }
        const int movements = Count(*db_, "试剂变动");
        const double stockBefore = StockTotal(*db_);
        QString shown;
        WhenShown<NoticeWindow> answer([&shown](NoticeWindow& window) {
            shown = NoticeStateWord(window.state());
            QTest::keyClick(KeyboardFront(), Qt::Key_Return);  // typed before the notice could be read
            if (window.isVisible())
                ClickTheLeastAnswer(window);
            else
                shown += " answered by an early Enter";
        });
        {
            HeldKeyGuardClock clock;
            QVERIFY(TypeStamped(clock, typing));
            clock.moveOn(kScanEndMs);
        }
        QTest::qWait(2 * kScanGapLimitMs);  // whatever is still queued or held is read
        QCOMPARE(script.texts(), QStringList());
        QCOMPARE(shown, notice);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        const QString code = typing.keys;
        const int booked = code == kPlainCode ? 1 : 0;
        QCOMPARE(Count(*db_, "试剂变动") - movements, booked);
        QCOMPARE(StockTotal(*db_), stockBefore - booked);
        QCOMPARE(StockOf(*db_, plainBatch), 5.0 - booked);
        QCOMPARE(ShownControlsOf(page), before);
        if (!booked && notice.isEmpty()) {
            QCOMPARE(quantity->text(), QStringLiteral("100000"));
            QCOMPARE(page.searchBox()->text(), QStringLiteral("GBZ"));
        } else if (!notice.isEmpty()) {
            QCOMPARE(page.focusWidget(), static_cast<QWidget*>(page.searchBox()));
            QCOMPARE(page.searchBox()->selectedText(), code);
        } else {
            // Whatever ended the scan, wherever the booking put the focus, the next scan finds the box.
            QCOMPARE(page.focusWidget(), static_cast<QWidget*>(page.searchBox()));
            QVERIFY(!quantity->text().contains(code.left(3)));
            QCOMPARE(db_->scalar("SELECT 单号 || ' ' || 登记日期 || ' ' || 认领部门 FROM 试剂变动 "
                                 "WHERE 入库ID = ? AND 变动标志 <> '1'",
                                 {plainBatch})
                         .toString(),
                     before.number + ' ' + before.date.toString(Qt::ISODate) + ' ' + department);
        }
    }

    // A digit typed just before a scan, wherever the focus was, goes with it into the search box:
    // the run is named as no 13-digit code, whatever the scanner ends it with, books nothing,
    // changes no control, and leaves nothing of it for the next scan, which books its unit.
    void aDigitTypedJustBeforeAScanIsToldWithIt_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("end");
        const auto out = MovementKind::StockOut, off = MovementKind::WriteOff;
        const struct {
            const char* name;
            int key;
        } ends[] = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"no end", 0}};
        for (const auto& end : ends) {
            for (const char* control :
                 {"编辑框_出库数量", "日期框_出库", "编辑框_出库单号", "组合框_出库领取部门", "编辑框_出库试剂拼音检索"})
                QTest::newRow(qPrintable(QStringLiteral("stock-out, %1, %2").arg(QString::fromUtf8(control), end.name)))
                    << out << QString::fromUtf8(control) << end.key;
            for (const char* control : {"编辑框_报损数量", "编辑框_报损试剂拼音检索"})
                QTest::newRow(qPrintable(QStringLiteral("write-off, %1, %2").arg(QString::fromUtf8(control), end.name)))
                    << off << QString::fromUtf8(control) << end.key;
        }
    }
    void aDigitTypedJustBeforeAScanIsToldWithIt() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, control);
        QFETCH(int, end);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        ChooseBatchOfThree(page);
        auto* quantity = page.findChild<QuantityBox*>();
        const ShownControls before = ShownControlsOf(page);
        LeaveFocusOn(page, control);
        const QString quantityBefore = quantity->text();
        const int movements = Count(*db_, "试剂变动");
        AnswerWhatOpens unexpected;  // a notice of a code misread fails the test, not stalls it
        unexpected.arm();
        NoticeAnswer misread(false);
        {
            HeldKeyGuardClock clock;
            QVERIFY(TypeStamped(clock, {.keys = "5" + kPlainCode, .end = end, .pauseAfter = 1, .pauseMs = 30}));
            clock.moveOn(kScanEndMs);
        }
        QCOMPARE(misread.text, QString());
        QCOMPARE(script.texts(),
                 QStringList{"〖5" + kPlainCode + "〗不是13位条形码，库存中没有找到对应的试剂，请重新扫描！"});
        QCOMPARE(Count(*db_, "试剂变动"), movements);
        QCOMPARE(quantity->text(), quantityBefore);
        QCOMPARE(ShownControlsOf(page), before);
        // The run stands selected in the search box: the next scan replaces it and books.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(page.searchBox()));
        QCOMPARE(page.searchBox()->selectedText(), page.searchBox()->text());
        QVERIFY(ScanInOneBurst(kPlainCode, [] {}));
        QCOMPARE(script.texts().size(), 1);
        QCOMPARE(MovementsOn(plainBatch), 1);
        QCOMPARE(StockOf(*db_, plainBatch), 4.0);
    }

    void batchModeListsWhatIsLeftOfAStockInDocument() {
        MessageScript script;
        outEdit("编辑框_出库试剂拼音检索")->setText(kAst);
        outEdit("编辑框_出库数量")->setText("1");
        script.answer(Mb::IdYes);
        out_->ConfirmBooking();
        out_->modeBox()->setCurrentIndex(1);
        emit out_->modeBox()->activated(1);
        QVERIFY(out_->batchSourceBox()->isVisible());
        QCOMPARE(out_->batchSourceBox()->count(), 1);
        QCOMPARE(out_->batchSourceBox()->currentIndex(), -1);
        QVERIFY(!Child<QPushButton>(*out_, "超级按钮_常规出库")->isEnabled());
        QCOMPARE(Child<QLabel>(*out_, "标签15")->text(), QStringLiteral(" 请选择批量出库的入库单号："));
        out_->batchSourceBox()->setCurrentIndex(0);
        emit out_->batchSourceBox()->activated(0);
        QCOMPARE(outGrid()->rows(), 4);
        QCOMPARE(outGrid()->cell(3, 8), QStringLiteral("3"));
        QCOMPARE(outGrid()->cell(3, 11), QStringLiteral("￥50"));
        QCOMPARE(TextColour(outGrid(), 3, 1), QColor(255, 0, 0));
        QVERIFY(TextColour(outGrid(), 1, 1) != QColor(255, 0, 0));
        // Enter in the quantity box books a line.
        script.clear();
        ChooseRow(outGrid(), 1);
        outEdit("编辑框_出库数量")->setText("1");
        QTest::keyClick(outEdit("编辑框_出库数量"), Qt::Key_Return);
        QCOMPARE(script.texts(), QStringList{"试剂〖" + kAlt + "〗已成功出库！"});
        QCOMPARE(outGrid()->cell(1, 8), QStringLiteral("2"));
        QCOMPARE(StockOf(*db_, altLate_), 2.0);
    }

    // The batch list at its default widths shows a stocked-in document's long figures whole:
    // its amounts carry the currency sign.
    void batchListShowsItsFiguresWhole() {
        BatchRow big;
        big.reagent = ast_;
        big.quantity = 999.5;
        big.price = 14208.48;
        big.expiry = QDate(2099, 12, 28);
        big.batch = "B2026122801";
        AddBatch(*db_, big);
        out_->modeBox()->setCurrentIndex(1);
        emit out_->modeBox()->activated(1);
        out_->batchSourceBox()->setCurrentIndex(0);
        emit out_->batchSourceBox()->activated(0);
        QCOMPARE(outGrid()->rows(), 5);
        QCOMPARE(CutFigures(*outGrid()), QStringList());
    }

    void batchButtonIssuesTheWholeDocument() {
        MessageScript script;
        out_->modeBox()->setCurrentIndex(1);
        emit out_->modeBox()->activated(1);
        auto* button = Child<QPushButton>(*out_, "超级按钮_批量出库");
        button->click();
        ExpectOnly(script, "请选择批量出库的入库单号后再进行〖批量出库〗操作！", 64, kTipTitleAscii);
        QTRY_VERIFY(out_->batchSourceBox()->view()->isVisible());
        out_->batchSourceBox()->hidePopup();
        out_->batchSourceBox()->setCurrentIndex(0);
        emit out_->batchSourceBox()->activated(0);

        // The expired line asks first, then what is about to go out: No to that books nothing.
        const QString expired =
            "试剂〖" + kAst + "〗批号〖B1〗已过期，建议你使用〖试剂报损〗功能进行报损！是否继续执行〖批量出库〗操作？";
        const QString summary =
            "本次批量出库的试剂信息如下，你确定执行本次操作吗？\r\n\r\n1、入库单号：[入]20260105-001\r\n\r\n"
            "2、试剂记录：3条\r\n\r\n3、出库金额：￥93.75\r\n\r\n4、领取部门：免疫室\r\n\r\n5、领取人员：李四";
        script.answer(Mb::IdYes);
        script.answer(Mb::IdNo);
        button->click();
        QCOMPARE(script.texts(), (QStringList{expired, summary}));
        QCOMPARE(script.last().flags, 36);
        script.clear();
        QCOMPARE(Count(*db_, "库存表"), 3);
        QCOMPARE(Count(*db_, "试剂变动"), 3);

        // Yes to both issues all three lines under the page's number.
        script.answer(Mb::IdYes);
        script.answer(Mb::IdYes);
        button->click();
        QCOMPARE(script.texts(), (QStringList{expired, summary, "入库单〖[入]20260105-001〗的3条试剂已成功出库！"}));
        script.clear();
        QCOMPARE(Count(*db_, "库存表"), 0);
        const QString slip = outEdit("编辑框_出库单号")->text();
        QCOMPARE(db_->scalar("SELECT count(*) FROM 试剂变动 WHERE 变动标志 = '2' AND 单号 = ?", {slip}).toInt(), 3);
        // The lines show as taken; the document grid lists what went out.
        QCOMPARE(outGrid()->rows(), 4);
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(outGrid()->cell(row, 8), QStringLiteral("0"));
            QCOMPARE(TextColour(outGrid(), row, 1), QColor(255, 0, 0));
        }
        QCOMPARE(out_->slipView()->grid()->rows(), 4);
        QCOMPARE(focused(), outEdit("编辑框_出库试剂拼音检索"));

        // A second press finds the lines taken and books nothing.
        button->click();
        ExpectOnly(script, "试剂〖" + kAlt + "〗批号〖B1〗已有出库或报损记录,不能批量出库！", 48, kTipTitleAscii);
        QCOMPARE(Count(*db_, "试剂变动"), 6);
    }

    void newNumberAdvisesOrFollowsTheHighest() {
        MessageScript script;
        const QString prefix = OutSlipPrefix(MovementKind::StockOut, QDate::currentDate());
        Child<QPushButton>(*out_, "超级按钮_新单号1")->click();
        ExpectOnly(script, "目前没有〖" + prefix + "001〗试剂出库单,建议你使用本单号作为出库单号！", 64, "信息：");
        db_->execute("INSERT INTO 试剂变动 (变动标志, 单号) VALUES ('2', ?), ('2', ?)",
                     {prefix + "001", prefix + "009"});
        Child<QPushButton>(*out_, "超级按钮_新单号1")->click();
        QCOMPARE(outEdit("编辑框_出库单号")->text(), prefix + "010");
        out_->dateBox()->setDate(QDate(2025, 3, 4));
        QCOMPARE(outEdit("编辑框_出库单号")->text(), QStringLiteral("[出]20250304-001"));
        Child<QPushButton>(*out_, "超级按钮_转今日")->click();
        QCOMPARE(outEdit("编辑框_出库单号")->text(), prefix + "009");
    }

    void writeOffChecksRunInOrderThenBook() {
        off_ = Open<WriteOffPage>(*frame_);
        off_->ShowWriteOffPage();
        QCOMPARE(offEdit("编辑框_过期时间")->text(), QStringLiteral("30"));
        QCOMPARE(off_->reasonBox()->currentText(), QStringLiteral("试剂过期"));
        MessageScript script;
        const QString ascii = kTipTitleAscii;
        CurrentUserRights[7] = '0';
        off_->ConfirmBooking();  // the empty grid is refused before the right is looked at
        ExpectOnly(script, "目前没有可报损的库存试剂！", 64, ascii);
        offEdit("编辑框_报损试剂拼音检索")->setText("GBZ");
        off_->ConfirmBooking();
        ExpectOnly(script, "用户〖管理员〗目前没有试剂报损的权限，如果要使用本功能请与管理员联系！", 64, kTipTitle);
        CurrentUserRights[7] = '1';
        off_->ConfirmBooking();
        ExpectOnly(script, "请选择报损试剂名称后再进行〖试剂报损〗操作！", 64, ascii);
        QCOMPARE(focused(), offEdit("编辑框_报损试剂拼音检索"));

        offEdit("编辑框_报损试剂拼音检索")->setText("GBZ");
        ChooseRow(offGrid(), 2);
        off_->reasonBox()->setCurrentIndex(-1);
        off_->ConfirmBooking();
        ExpectOnly(script, "请选择报损试剂原因后再进行〖试剂报损〗操作！", 64, ascii);
        QTRY_VERIFY(off_->reasonBox()->view()->isVisible());
        off_->reasonBox()->hidePopup();
        off_->reasonBox()->setCurrentIndex(1);
        offEdit("编辑框_报损数量")->clear();
        off_->ConfirmBooking();
        ExpectOnly(script, "请选择报损试剂数量后再进行〖试剂报损〗操作！", 64, ascii);
        QCOMPARE(focused(), offEdit("编辑框_报损数量"));
        offEdit("编辑框_报损数量")->setText("abc");
        off_->ConfirmBooking();
        ExpectOnly(script, "报损数量不能为负数及0，否则会使软件出错！", 64, ascii);
        offEdit("编辑框_报损数量")->setText("4");
        off_->ConfirmBooking();
        ExpectOnly(script, "〖" + kAlt + "〗只有3盒库存,报损数量不能大于库存数量!", 48, ascii);
        QCOMPARE(offEdit("编辑框_报损数量")->text(), QStringLiteral("3"));

        // The expired list leaves no row chosen although the name box keeps its name.
        Child<QPushButton>(*off_, "超级按钮_检索已过期试剂1")->click();
        QCOMPARE(offGrid()->rows(), 2);
        QCOMPARE(TextColour(offGrid(), 1, 15), QColor(255, 0, 0));
        off_->ConfirmBooking();
        ExpectOnly(script, "请在试剂检索表格中选择报损试剂后再进行〖试剂报损〗操作！", 64, ascii);
        Child<QPushButton>(*off_, "超级按钮_检索将过期试剂")->click();
        QCOMPARE(offGrid()->rows(), 1);
        offEdit("编辑框_过期时间")->setText("400");
        Child<QPushButton>(*off_, "超级按钮_检索将过期试剂")->click();
        QCOMPARE(offGrid()->rows(), 2);
        QCOMPARE(TextColour(offGrid(), 1, 1), QColor(0, 0, 255));

        // Enter in the reason box books the chosen expired batch; with an empty search box
        // the list stays, showing what is left.
        off_->searchBox()->clear();
        const qint64 altExpired = Batch(alt_, 2, QDate::currentDate().addDays(-5));
        Child<QPushButton>(*off_, "超级按钮_检索已过期试剂1")->click();
        ChooseRow(offGrid(), 1);
        offEdit("编辑框_报损数量")->setText("0.5");
        off_->reasonBox()->setFocus();
        QTest::keyClick(off_->reasonBox(), Qt::Key_Return);
        ExpectOnly(script, "试剂〖" + kAst + "〗已成功报损！", 64, kTipTitle);
        Recordset m = db_->query("SELECT 变动标志, 报损原因, 存放地点, 数量, 单号 FROM 试剂变动 WHERE 变动标志 = '3'");
        QCOMPARE(m.rowCount(), 1);
        QCOMPARE(m.text("报损原因"), QStringLiteral("试剂破损"));
        QVERIFY(m.value("存放地点").isNull());
        QCOMPARE(m.text("单号"), OutSlipPrefix(MovementKind::WriteOff, QDate::currentDate()) + "001");
        QCOMPARE(StockOf(*db_, astExpired_), 3.5);
        QCOMPARE(offGrid()->cell(1, 8), QStringLiteral("3.5"));
        QCOMPARE(db_->scalar("SELECT 操作事项 FROM 用户操作信息").toString(), "报损[" + kAst + "]0.5盒");
        QCOMPARE(focused(), offEdit("编辑框_报损试剂拼音检索"));
        QCOMPARE(off_->reasonBox()->currentText(), QStringLiteral("试剂破损"));

        // Taking the rest removes the batch; no other batch is chosen in its place.
        ChooseRow(offGrid(), 1);
        QCOMPARE(offEdit("编辑框_报损数量")->text(), QStringLiteral("3.5"));
        off_->ConfirmBooking();
        ExpectOnly(script, "试剂〖" + kAst + "〗已成功报损！", 64, kTipTitle);
        QCOMPARE(offGrid()->rows(), 2);
        QCOMPARE(offGrid()->cell(1, 15), QString::number(altExpired));
        QCOMPARE(TextColour(offGrid(), 1, 1), QColor(255, 0, 0));
        QCOMPARE(offGrid()->currentRowNumber(), 0);
        off_->ConfirmBooking();
        ExpectOnly(script, "请选择报损试剂名称后再进行〖试剂报损〗操作！", 64, ascii);
        QCOMPARE(StockOf(*db_, altExpired), 2.0);
    }

    void recordedLineActions_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("word");
        QTest::newRow("stock-out") << MovementKind::StockOut << QStringLiteral("出库");
        QTest::newRow("write-off") << MovementKind::WriteOff << QStringLiteral("报损");
    }
    void undoButtonTakesTheLineBackAndSearchesAgain_data() { recordedLineActions_data(); }
    void undoButtonTakesTheLineBackAndSearchesAgain() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, word);
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        BookOnPage(page, "2");
        DataGrid* lines = page.slipView()->grid();
        QCOMPARE(lines->rows(), 2);
        const qint64 line = lines->cell(1, MovementIdCol(kind)).toLongLong();
        QCOMPARE(StockOf(*db_, altLate_), 1.0);
        page.searchBox()->setText("GCZ");  // another list: the undo has to bring the name back

        db_->execute("UPDATE 用户名称及权限 SET 密码 = ? WHERE ID = 1", {HashPassword("s3cret")});
        AskPasswordBeforeEdit = true;
        lines->setCurrentCellAt(1, 1);
        script.clear();
        script.answer(Mb::IdOk);
        script.answerInput(QStringLiteral("s3cret"));
        page.undoButton()->click();
        QCOMPARE(script.texts(),
                 (QStringList{"你是否确定撤消试剂名为〖" + kAlt + "〗的" + word + "记录？",
                              "请输入你的登陆密码:", "试剂名称为〖" + kAlt + "〗的" + word + "记录已成功撤消！"}));
        QVERIFY(!db_->scalar("SELECT count(*) FROM 试剂变动 WHERE 变动ID = ?", {line}).toBool());
        QCOMPARE(StockOf(*db_, altLate_), 3.0);
        QCOMPARE(lines->rows(), 1);
        QCOMPARE(page.searchBox()->text(), kAlt);
        QCOMPARE(page.searchGrid()->rows(), 3);
        QCOMPARE(page.searchGrid()->cell(2, 8), QStringLiteral("3"));
    }

    // A date that does not exist, typed into the page's date box, is refused in the box's own
    // name by whatever reads the box: the confirm button, 批量出库, 新单号 and the print button and a
    // row of the stock list, whose clicks take the focus, and a scan, given to the search box.
    // Only the refusal shows, naming the scan as not taken; nothing is booked, and the date and
    // the number stay as they were. Once it is answered, the scan again books one unit, and the
    // row clicked again is taken over, asking about its later stock-in.
    void anImpossibleDateIsRefusedByItsBoxAndBooksNothing_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("reader");
        for (const auto& [kind, word] : {std::pair{MovementKind::StockOut, "出库"}, {MovementKind::WriteOff, "报损"}})
            for (const char* reader : {"confirm", "batch", "new number", "print", "row", "scan"})
                if (kind == MovementKind::StockOut || QString(reader) != "batch")
                    QTest::addRow("%s, %s", word, reader) << kind << QString::fromUtf8(word) << QString(reader);
    }
    void anImpossibleDateIsRefusedByItsBoxAndBooksNothing() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, word);
        QFETCH(QString, reader);
        const qint64 plainBatch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        if (reader == "batch") {
            out_->modeBox()->setCurrentIndex(1);
            emit out_->modeBox()->activated(1);
            out_->batchSourceBox()->setCurrentIndex(0);
            emit out_->batchSourceBox()->activated(0);
        } else {
            page.searchBox()->setText("GBZ");
            ChooseRow(page.searchGrid(), 2);
            page.findChild<QuantityBox*>()->setText("2");
        }
        // Before the batches' stock-in: a row taken over asks to move the date.
        if (reader == "row") page.dateBox()->setDateQuietly(QDate::currentDate().addDays(-60));
        const QDate date = page.dateBox()->date();
        const QString number = page.slipNumberBox()->text();
        const int movements = Count(*db_, "试剂变动");
        MessageScript script;
        ClickOnCharacter(page.dateBox(), 0);
        HeldKeyGuardClock clock;
        QVERIFY(TypeStamped(clock, {.keys = QStringLiteral("2027-04-31"), .gap = 150, .end = 0}));  // by hand: no scan
        clock.moveOn(150);
        QCOMPARE(page.slipNumberBox()->text(), number);  // the typing is no date taken
        const auto button = [&page](const char* name) { return Child<QPushButton>(page, name); };
        const QPoint firstRow = page.searchGrid()->visualRect(page.searchGrid()->model()->index(0, 1)).center();
        if (reader == "confirm")
            QTest::mouseClick(button(kind == MovementKind::StockOut ? "超级按钮_常规出库" : "超级按钮_确定报损"),
                              Qt::LeftButton);
        else if (reader == "batch")
            QTest::mouseClick(button("超级按钮_批量出库"), Qt::LeftButton);
        else if (reader == "new number")
            QTest::mouseClick(button(kind == MovementKind::StockOut ? "超级按钮_新单号1" : "超级按钮_报损新单号"),
                              Qt::LeftButton);
        else if (reader == "print")
            QTest::mouseClick(page.printButton(), Qt::LeftButton);
        else if (reader == "row")
            QTest::mouseClick(page.searchGrid()->viewport(), Qt::LeftButton, {}, firstRow);
        else
            QVERIFY(TypeStamped(clock, {.keys = kPlainCode}));
        QTRY_COMPARE(script.texts(), QStringList{DateRefusal(word + "时间")});
        QTest::qWait(50);
        QCOMPARE(script.texts(), QStringList{DateRefusal(word + "时间")});
        QCOMPARE(script.last().note, reader == "scan" ? CodesNotTakenNote({kPlainCode}, word) : QString());
        QCOMPARE(page.dateBox()->date(), date);
        QCOMPARE(page.slipNumberBox()->text(), number);
        QCOMPARE(Count(*db_, "试剂变动"), movements);
        QCOMPARE(StockOf(*db_, altLate_), 3.0);
        QCOMPARE(StockOf(*db_, plainBatch), 5.0);

        script.clear();
        if (reader == "scan") {
            QCOMPARE(page.searchBox()->selectedText(), kPlainCode);
            QVERIFY(TypeStamped(clock, {.keys = kPlainCode}));
            QCOMPARE(StockOf(*db_, plainBatch), 4.0);
            QCOMPARE(Count(*db_, "试剂变动"), movements + 1);
        } else if (reader == "row") {
            QTest::mouseClick(page.searchGrid()->viewport(), Qt::LeftButton, {}, firstRow);
            QCOMPARE(script.texts().size(), 1);
            QVERIFY(script.last().text.contains("建议在入库日期后"));
        }
    }

    // The correction opens on the grid's current line, from the button or a double click,
    // and the line then shows what was stored.
    void correctionOpensOnTheCurrentLine_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("stock-out button") << MovementKind::StockOut << false;
        QTest::newRow("stock-out double click") << MovementKind::StockOut << true;
        QTest::newRow("write-off button") << MovementKind::WriteOff << false;
        QTest::newRow("write-off double click") << MovementKind::WriteOff << true;
    }
    void correctionOpensOnTheCurrentLine() {
        QFETCH(MovementKind, kind);
        QFETCH(bool, doubleClick);
        StockOutPageBase& page = PageOf(kind);
        AskPasswordBeforeEdit = false;
        MessageScript script;
        BookOnPage(page, "1");
        BookOnPage(page, "2");
        DataGrid* lines = page.slipView()->grid();
        QCOMPARE(lines->rows(), 3);
        const qint64 second = lines->cell(2, MovementIdCol(kind)).toLongLong();
        QString shownQuantity;
        WhenShown<MovementEditWindow> correction([&shownQuantity](MovementEditWindow& w) {
            shownQuantity = Child<QLineEdit>(w, "编辑框_出库或报损数量")->text();
            auto* person = Child<ItemComboBox>(w, "组合框_出库领取人员");
            person->setCurrentIndex(person->findText(QStringLiteral("王五")));
            Child<QPushButton>(w, "超级按钮_确定修改出库或报损")->click();
        });
        if (doubleClick) {
            const QPoint secondLine = lines->visualRect(lines->model()->index(1, 2)).center();
            QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, secondLine);
            QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, secondLine);
        } else {
            lines->setCurrentCellAt(2, 1);
            page.editButton()->click();
        }
        QCOMPARE(shownQuantity, QStringLiteral("2"));
        QCOMPARE(lines->cell(2, 6), QStringLiteral("王五"));
        QCOMPARE(db_->scalar("SELECT 认领人 FROM 试剂变动 WHERE 变动ID = ?", {second}).toString(),
                 QStringLiteral("王五"));
        QCOMPARE(lines->cell(1, 6), QStringLiteral("李四"));
    }

    void printButtonPreviewsTheDocument_data() { recordedLineActions_data(); }
    void printButtonPreviewsTheDocument() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, word);
        CreatePrintLayout();
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        BookOnPage(page, "2");
        page.printButton()->click();
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        QVERIFY(preview && preview->isVisible());
        const ReportGrid& sheet = PrintDataSource();
        QCOMPARE(sheet.rowCount(), 3 + 1 + 1);  // head, the one line, the signatures
        QStringList texts;
        for (int row = 1; row <= sheet.rowCount(); ++row)
            for (int col = 1; col <= sheet.columnCount(); ++col) texts.append(sheet.text(row, col));
        QVERIFY(texts.contains(kAlt));
        // The history panel never opened: the page's document number, without a label.
        QCOMPARE(sheet.text(2, 6), page.slipNumberBox()->text());
        QVERIFY(!texts.join("").contains(word + "单号"));
    }

    // Every number the page writes into the number box shows that document in the grid, also
    // when the box holds that number already: 转今日 brings today's document back after the
    // expand button emptied the grid or a node of the history tree listed other lines, and its
    // print finds the lines.
    void todayBringsTodaysDocumentBack_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<int>("mode");   // the tree's organisation; -1: no node chosen
        QTest::addColumn<int>("level");  // of the node chosen: 2 a year, 3 a month, 4 a leaf
        for (const MovementKind kind : {MovementKind::StockOut, MovementKind::WriteOff}) {
            const QString page = kind == MovementKind::StockOut ? "stock-out" : "write-off";
            QTest::newRow(qPrintable(page + ", expand button")) << kind << -1 << 0;
            QTest::newRow(qPrintable(page + ", year")) << kind << 0 << 2;
            QTest::newRow(qPrintable(page + ", month")) << kind << 0 << 3;
            QTest::newRow(qPrintable(page + ", department")) << kind << 1 << 4;
        }
        QTest::newRow("write-off, reason") << MovementKind::WriteOff << 3 << 4;
    }
    void todayBringsTodaysDocumentBack() {
        QFETCH(MovementKind, kind);
        QFETCH(int, mode);
        QFETCH(int, level);
        CreatePrintLayout();
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        BookOnPage(page, "1");
        BookOnPage(page, "1");
        MovementSlipView& view = *page.slipView();
        DataGrid* lines = view.grid();
        QCOMPARE(lines->rows(), 3);
        const QString number = page.slipNumberBox()->text();
        const QStringList booked{lines->cell(1, MovementIdCol(kind)), lines->cell(2, MovementIdCol(kind))};
        // Another document of the month, to the same department, person and reason: every node
        // that holds today's lines holds it too.
        const QDate today = QDate::currentDate();
        const QDate otherDay = today.addDays(today.day() == 1 ? 1 : -1);
        QString dated = db_->scalar("SELECT 登记日期 FROM 试剂变动 WHERE 变动ID = ?", {booked[0]}).toString();
        dated.replace(0, 10, otherDay.toString(Qt::ISODate));
        QVERIFY(db_->execute(
            "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
            "报损原因, 操作者ID, 入库ID) SELECT 变动标志, ?, ?, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
            "报损原因, 操作者ID, 入库ID FROM 试剂变动 WHERE 变动ID = ?",
            {OutSlipPrefix(kind, otherDay) + "001", dated, booked[0]}));

        QTest::mouseClick(view.toggleButton(), Qt::LeftButton);
        QCOMPARE(lines->rows(), 1);
        if (mode >= 0) {
            view.organisationBox()->setCurrentIndex(mode);
            emit view.organisationBox()->activated(mode);
            const auto child = [](QTreeWidgetItem* item, const QString& text) -> QTreeWidgetItem* {
                item->setExpanded(true);
                for (int i = 0; i < item->childCount(); ++i)
                    if (item->child(i)->text(0) == text) return item->child(i);
                return nullptr;
            };
            QTreeWidgetItem* node = child(view.tree()->topLevelItem(0), QString::number(today.year()) + "年");
            if (node && level >= 3) node = child(node, QString::number(today.month()) + "月");
            if (node && level == 4) {
                const QString column = mode == 1 ? "认领部门" : "报损原因";
                node = child(
                    node, db_->scalar("SELECT " + column + " FROM 试剂变动 WHERE 变动ID = ?", {booked[0]}).toString());
            }
            QVERIFY(node);
            view.tree()->setCurrentItem(node);
            QCOMPARE(lines->rows(), 4);  // the node's lines, the other document's among them
        }

        Child<QPushButton>(page, kind == MovementKind::StockOut ? "超级按钮_转今日" : "超级按钮_报损转今日")->click();
        QCOMPARE(page.slipNumberBox()->text(), number);
        QCOMPARE(lines->rows(), 3);
        QCOMPARE((QStringList{lines->cell(1, MovementIdCol(kind)), lines->cell(2, MovementIdCol(kind))}), booked);
        const QString word = kind == MovementKind::StockOut ? "出库" : "报损";
        QVERIFY(view.caption()->wholeText().startsWith(word + "单号〖" + number + "〗共有2条试剂信息"));

        script.clear();
        page.printButton()->click();
        QCOMPARE(script.texts(), QStringList());
        ReportPreview* preview = PrintDataSourcePrinter().previewDialog();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(PrintDataSource().rowCount(), 3 + 2 + 1);  // head, the two lines, the signatures
    }

    // The history tree highlights a node only while the grid lists that node's lines: a document
    // the page loads by its number (coming back to the page, 转今日) leaves no node highlighted, a
    // click on the node listed before lists it again, and a print names the document shown.
    void theTreeHighlightsOnlyTheNodeShown_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<bool>("today");  // 转今日, else the page shown again
        for (const MovementKind kind : {MovementKind::StockOut, MovementKind::WriteOff}) {
            const QString page = kind == MovementKind::StockOut ? "stock-out, " : "write-off, ";
            QTest::newRow(qPrintable(page + "page shown again")) << kind << false;
            QTest::newRow(qPrintable(page + "转今日")) << kind << true;
        }
    }
    void theTreeHighlightsOnlyTheNodeShown() {
        QFETCH(MovementKind, kind);
        QFETCH(bool, today);
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        BookOnPage(page, "1");
        MovementSlipView& view = *page.slipView();
        DataGrid* lines = view.grid();
        const QString number = page.slipNumberBox()->text();
        const int lastYear = QDate::currentDate().year() - 1;
        QVERIFY(db_->execute(
            "INSERT INTO 试剂变动 (变动标志, 单号, 登记日期, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
            "报损原因, 操作者ID, 入库ID) SELECT 变动标志, ?, ?, 试剂ID, 批号, 有效期, 数量, 单价, 认领部门, 认领人, "
            "报损原因, 操作者ID, 入库ID FROM 试剂变动 WHERE 变动ID = ?",
            {OutSlipPrefix(kind, QDate(lastYear, 3, 2)) + "001", QString("%1-03-02").arg(lastYear),
             lines->cell(1, MovementIdCol(kind))}));

        QTest::mouseClick(view.toggleButton(), Qt::LeftButton);
        LazyTree* tree = view.tree();
        QTreeWidgetItem* year = tree->topLevelItem(0)->child(0);
        QCOMPARE(year->text(0), QString::number(lastYear) + "年");
        const auto listsTheYear = [&] {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(year).center());
            return lines->rows() == 2 &&
                   view.caption()->wholeText().startsWith(QString::number(lastYear) + "年共有1条");
        };
        QVERIFY(listsTheYear());

        if (today)
            Child<QPushButton>(page, kind == MovementKind::StockOut ? "超级按钮_转今日" : "超级按钮_报损转今日")
                ->click();
        else if (kind == MovementKind::StockOut)
            out_->ShowStockOutPage();
        else
            off_->ShowWriteOffPage();
        QCOMPARE(page.slipNumberBox()->text(), number);
        QVERIFY(view.caption()->wholeText().contains("单号〖" + number + "〗"));
        QVERIFY(view.panelOpen());
        QCOMPARE(tree->currentItem(), nullptr);
        QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem*>());
        QCOMPARE(view.sheetCondition().document, number);

        QVERIFY(listsTheYear());
        QCOMPARE(tree->currentItem(), year);
        QCOMPARE(view.sheetCondition().period, QString::number(lastYear) + "年");
    }

    void scannedWriteOffBooksExpiredBatchesAtOnce() {
        off_ = Open<WriteOffPage>(*frame_);
        off_->ShowWriteOffPage();
        MessageScript script;
        auto* search = offEdit("编辑框_报损试剂拼音检索");
        search->setText(kAstCode);  // expired: no question on this side
        QVERIFY(script.texts().isEmpty());
        QCOMPARE(StockOf(*db_, astExpired_), 3.0);
        QCOMPARE(Count(*db_, "用户操作信息"), 0);
        QCOMPARE(focused(), static_cast<QWidget*>(search));

        off_->reasonBox()->setCurrentIndex(-1);
        {
            NoticeAnswer notice(true);
            search->setText(kAstCode);
            QCOMPARE(notice.text, QStringLiteral("请选择报损试剂原因后再进行〖试剂报损〗操作！"));
        }
        QCOMPARE(StockOf(*db_, astExpired_), 3.0);
        QVERIFY(focused() != static_cast<QWidget*>(off_->reasonBox()));  // OK only closes
    }

    // A scan the database cannot take is told as such with the database's reason, under a
    // warning, books nothing and leaves its code chosen for the scan again.
    void aScanTheDatabaseCannotTakeNamesTheReason_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::newRow("stock-out") << MovementKind::StockOut;
        QTest::newRow("write-off") << MovementKind::WriteOff;
    }
    void aScanTheDatabaseCannotTakeNamesTheReason() {
        QFETCH(MovementKind, kind);
        const qint64 batch = PlainBatch();
        StockOutPageBase& page = PageOf(kind);
        MessageScript script;
        QString reason;
        {
            const BlockedWrites full(*program_, WriteObstacle::SizeLimit);
            reason = full.reason();
            page.searchBox()->setText(kPlainCode);
        }
        ExpectOnly(script, "试剂〖总蛋白测定试剂盒〗" + MovementWord(kind) + "失败！\n原因：" + reason, 64, kTipTitle);
        QCOMPARE(StockOf(*db_, batch), 5.0);
        QCOMPARE(MovementsOn(batch), 0);
        QCOMPARE(page.searchBox()->text(), kPlainCode);
        QCOMPARE(page.searchBox()->selectedText(), kPlainCode);
    }

    // A search of the search box that chooses no batch leaves the one before unchosen: its
    // name, quantity, unit and amount go with its row, whether a scanned barcode finds nothing
    // (the scan still proposes its one unit) or a name lists batches and none is picked.
    void aSearchThatChoosesNoBatchClearsThePreview_data() {
        QTest::addColumn<MovementKind>("kind");
        QTest::addColumn<QString>("quantity");  // typed before the search
        QTest::addColumn<QString>("amount");    // shown before the search
        QTest::addColumn<QString>("search");    // a barcode is scanned, a name typed
        QTest::addColumn<int>("rows");          // the grid's rows after it, the title row included
        QTest::addColumn<QString>("proposed");  // the quantity after it
        const QString nowhere = QStringLiteral("6900000000000");
        QTest::newRow("stock-out, one unit, barcode found nowhere")
            << MovementKind::StockOut << "1" << QStringLiteral("￥12.50") << nowhere << 1 << "1";
        QTest::newRow("write-off, one unit, barcode found nowhere")
            << MovementKind::WriteOff << "1" << QStringLiteral("￥12.50") << nowhere << 1 << "1";
        QTest::newRow("write-off, three units, barcode found nowhere")
            << MovementKind::WriteOff << "3" << QStringLiteral("￥37.50") << nowhere << 1 << "1";
        QTest::newRow("stock-out, name listing three batches")
            << MovementKind::StockOut << "3" << QStringLiteral("￥37.50") << QStringLiteral("谷") << 4 << "";
        QTest::newRow("write-off, name listing three batches")
            << MovementKind::WriteOff << "2" << QStringLiteral("￥25.00") << QStringLiteral("谷") << 4 << "";
    }
    void aSearchThatChoosesNoBatchClearsThePreview() {
        QFETCH(MovementKind, kind);
        QFETCH(QString, quantity);
        QFETCH(QString, amount);
        QFETCH(QString, search);
        QFETCH(int, rows);
        QFETCH(QString, proposed);
        StockOutPageBase& page = PageOf(kind);
        const bool out = kind == MovementKind::StockOut;
        auto* nameBox = page.findChild<QLineEdit*>(out ? "编辑框_出库试剂名称" : "编辑框_报损试剂名称");
        auto* quantityBox = page.findChild<QuantityBox*>();
        auto* unitBox = page.findChild<QLineEdit*>(out ? "编辑框_出库单位" : "编辑框_报损单位");
        auto* amountBox = page.findChild<QLineEdit*>(out ? "编辑框_出库价格显示" : "编辑框_报损价格显示");
        QVERIFY(nameBox && quantityBox && unitBox && amountBox);
        page.searchBox()->setText("GBZ");
        ChooseRow(page.searchGrid(), 2);
        quantityBox->setText(quantity);
        QCOMPARE(unitBox->text(), QStringLiteral("盒"));
        QCOMPARE(amountBox->text(), amount);

        if (search.front().isDigit()) {
            page.searchBox()->setFocus(Qt::OtherFocusReason);
            QString notice;
            QVERIFY(ScanInOneBurst(search, [&] {
                if (auto* window = qobject_cast<NoticeWindow*>(QApplication::activeModalWidget())) {
                    notice = window->findChild<QLabel*>("标签1")->text();
                    window->findChild<QPushButton*>("按钮_确定")->click();
                }
            }));
            QCOMPARE(notice, QStringLiteral("出库检索表中目前没有可出库的库存试剂，请先入库试剂！"));
        } else {
            page.searchBox()->setText(search);
        }
        QCOMPARE(page.searchGrid()->rows(), rows);
        QCOMPARE(page.searchGrid()->currentRowNumber(), 0);
        QCOMPARE(nameBox->text(), QString());
        QCOMPARE(quantityBox->text(), proposed);
        QCOMPARE(unitBox->text(), QString());
        QCOMPARE(amountBox->text(), QString());
        QCOMPARE(Count(*db_, "试剂变动"), 3);
    }

    // A list shown afresh has no batch chosen and so no amount beside the quantity: the
    // expired stock's list, or the list shown again once a scanned batch is booked.
    void aListShownAfreshShowsNoAmount_data() {
        QTest::addColumn<bool>("scan");
        QTest::newRow("the expired stock listed") << false;
        QTest::newRow("a scanned expired batch booked") << true;
    }
    void aListShownAfreshShowsNoAmount() {
        QFETCH(bool, scan);
        StockOutPageBase& page = PageOf(MovementKind::WriteOff);
        auto* amountBox = offEdit("编辑框_报损价格显示");
        page.searchBox()->setText("GBZ");
        ChooseRow(page.searchGrid(), 2);
        QCOMPARE(amountBox->text(), QStringLiteral("￥37.50"));
        MessageScript script;
        if (scan) {
            page.searchBox()->setText(kAstCode);
            QCOMPARE(StockOf(*db_, astExpired_), 3.0);
        } else {
            Child<QPushButton>(page, "超级按钮_检索已过期试剂1")->click();
        }
        QCOMPARE(page.searchGrid()->rows(), 2);
        QCOMPARE(page.searchGrid()->currentRowNumber(), 0);
        QCOMPARE(amountBox->text(), QString());
    }

    // Two batches with one stock: the second chosen after the first shows its own price's
    // amount, though the quantity proposed reads the same.
    void anotherBatchOfTheSameStockShowsItsOwnAmount_data() { recordedLineActions_data(); }
    void anotherBatchOfTheSameStockShowsItsOwnAmount() {
        QFETCH(MovementKind, kind);
        BatchRow dearer;
        dearer.reagent = alt_;
        dearer.quantity = 3;
        dearer.price = 20;
        dearer.expiry = QDate::currentDate().addYears(3);
        dearer.stockedIn = QDate::currentDate().addDays(-30);
        AddBatch(*db_, dearer);
        StockOutPageBase& page = PageOf(kind);
        const char* amountName = kind == MovementKind::StockOut ? "编辑框_出库价格显示" : "编辑框_报损价格显示";
        auto* amountBox = page.findChild<QLineEdit*>(amountName);
        page.searchBox()->setText("GBZ");
        ChooseRow(page.searchGrid(), 2);
        QCOMPARE(amountBox->text(), QStringLiteral("￥37.50"));
        ChooseRow(page.searchGrid(), 3);
        QCOMPARE(page.findChild<QuantityBox*>()->text(), QStringLiteral("3"));
        QCOMPARE(amountBox->text(), QStringLiteral("￥60.00"));
    }
};

QTEST_MAIN(StockOutPageTest)
#include "stock_out_page_test.moc"
