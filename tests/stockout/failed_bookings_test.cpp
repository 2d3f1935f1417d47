/*
 * Runs each kind of stock booking against a database file that a BlockedWrites obstacle keeps from
 * taking writes, once for each obstacle kind. The bookings are quick and confirmed stock-out and
 * write-off, booking a stock-in document out, undos, line corrections, stock-in and stock-in undo.
 * SetUp books two batches and one stock-out and one write-off line through the fixture's own
 * connection before any obstacle exists. Each case then books through a second connection opened
 * after the obstacle is set. It must report failure with its own message followed by the
 * database's reason and a fixed flag value, and must leave the rows of the three booked tables as
 * they were.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/globals.h"
#include "stock_out_fixture.h"
#include "stockin/stock_in_documents.h"
#include "stockout/movement_corrections.h"
#include "stockout/movement_undo.h"
#include "stockout/stock_out.h"
#include "support/blocked_writes.h"
#include "support/temp_program.h"

using namespace stockout_test;

namespace {

// Every booking of stock that the database file does not take, a scanned unit as much as a
// confirmed line, an undo or a correction, tells the user the database's reason, and leaves the
// file as it was.

const QDate kDay(2026, 12, 14);
const QString kName = QStringLiteral("谷丙转氨酶测定试剂盒");
const QString kSourceSlip = QStringLiteral("[入]20260106-001");  // a stock-in document nothing was taken from

// Declared ahead so that BookingCase's std::function can name the fixture before the fixture's
// class is defined.
class FailedBookingTest;

struct BookingCase {
    const char* what;
    // Gets the fixture, so the lambdas can reach its public helpers and ids, and the connection to
    // book through; returns what the user is told.
    std::function<Told(FailedBookingTest&, Database&)> book;
    QString failure;  // the message, before its reason
};

// Lets gtest show a case by its name instead of dumping its bytes when a parameter appears in a
// failure or test name.
void PrintTo(const BookingCase& booking, std::ostream* os) { *os << booking.what; }

class FailedBookingTest : public ::testing::TestWithParam<std::tuple<BookingCase, WriteObstacle>> {
protected:
    void SetUp() override {
        db_ = program_.open();
        supplier_ = AddSupplier(*db_, "瑞祥医疗器械");
        reagent_ = AddReagent(*db_, {kName, "GBZAM", "6901234567892", AddManufacturer(*db_, "华康生物")});
        BatchRow b;
        b.reagent = reagent_;
        b.quantity = 5;
        b.supplier = supplier_;
        batch_ = AddBatch(*db_, b);
        // The same row b, now with a slip and another batch number, adds a second batch belonging
        // to the stock-in document; sourceLine_ is the line that the stock-in correction and undo
        // cases act on.
        b.slip = kSourceSlip;
        b.batch = QStringLiteral("B2");
        sourceLine_ = AddBatch(*db_, b);
        // Books one stock-out and one write-off while writes still work, so the undo and
        // correction cases have lines to act on; the ASSERTs stop SetUp if either booking returned
        // no id.
        outLine_ = BookOutEntry(*db_, Entry(MovementKind::StockOut, *db_), Now(), true).movementId;
        offLine_ = BookOutEntry(*db_, Entry(MovementKind::WriteOff, *db_), Now(), true).movementId;
        ASSERT_GT(outLine_, 0);
        ASSERT_GT(offLine_, 0);
    }

    // The rows every booking changes, as text.
    QString Rows() {
        QString rows;
        for (const char* table : {"试剂变动", "库存表", "用户操作信息"}) {
            // ORDER BY 1 fixes the row order by the first column, and every cell is joined with
            // '|', so two snapshots are equal only when every cell of every row is equal.
            Recordset rs = db_->query("SELECT * FROM " + QString::fromUtf8(table) + " ORDER BY 1");
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
                for (int c = 1; c <= rs.columnCount(); ++c) rows += rs.text(c) + "|";
                rows += "\n";
            }
        }
        return rows;
    }

public:
    // A fixed moment on kDay, so that no booking depends on the clock.
    QDateTime Now() const { return QDateTime(kDay, QTime(9, 30)); }

    OutEntry Entry(MovementKind kind, Database& db) const {
        return PassingOutEntry(db, kind, kDay, QStringLiteral("GBZAM"), QStringLiteral("1"));
    }

    // Books a stock-in document whole, answering Yes to every question.
    Told BookSourceSlip(Database& db) const {
        QStringList agreed;
        // Each call either books or returns a question. A new question is added to agreed and the
        // call repeats. The loop ends when no question is asked, or when a question already agreed
        // comes back, so a question that keeps repeating cannot loop forever.
        for (;;) {
            const OutOutcome out = BookStockInSlipOut(db, Entry(MovementKind::StockOut, db), kSourceSlip, Now(), agreed);
            if (out.question.isEmpty() || agreed.contains(out.question)) return TellOf(out);
            agreed.append(out.question);
        }
    }

    StockInLineCorrection StockInCorrectionOf() const {
        StockInLineCorrection c;
        c.movementId = sourceLine_;
        c.reagentName = kName;
        c.userName = QStringLiteral("张三");
        c.batch = QStringLiteral("B2027");
        c.expiry = QDate(2028, 1, 31);
        c.invoice = QStringLiteral("NO:9911");
        c.quantityText = QStringLiteral("4");
        c.priceText = QStringLiteral("20");
        return c;
    }

    OutLineCorrection OutCorrectionOf(MovementKind kind) const {
        // Picks the write-off line for WriteOff and the stock-out line for every other kind; the
        // trailing std::nullopt passes no reason.
        return {kind, kind == MovementKind::WriteOff ? offLine_ : outLine_, kName, QStringLiteral("张三"),
                QStringLiteral("急诊科"), QStringLiteral("王五"), std::nullopt};
    }

    TempProgram program_;
    std::unique_ptr<Database> db_;
    qint64 supplier_ = 0, reagent_ = 0, batch_ = 0, sourceLine_ = 0, outLine_ = 0, offLine_ = 0;
};

TEST_P(FailedBookingTest, NamesTheDatabasesReasonAndKeepsTheFile) {
    const auto& [booking, obstacle] = GetParam();
    const QString before = Rows();
    // The obstacle is set only after the snapshot; where the platform cannot set it, the test is
    // skipped instead of failing.
    const BlockedWrites blocked(program_, obstacle);
    if (!blocked.ready()) GTEST_SKIP() << PermissionsBind::kCannot;
    // The page's connection, opened as the program opens it at start.
    const std::unique_ptr<Database> page = program_.open();

    // Books through page and not db_, so the failure comes from a connection that opened the file
    // after it was blocked.
    const Told told = booking.book(*this, *page);
    EXPECT_FALSE(told.ok);
    // The expected message is the case's text, a newline, 原因： and the obstacle's reason. For
    // quick_stock_out that is 试剂〖谷丙转氨酶测定试剂盒〗出库失败！ followed by the newline, 原因： and
    // blocked.reason().
    EXPECT_EQ(told.message.toStdString(), (booking.failure + "\n原因：" + blocked.reason()).toStdString());
    EXPECT_EQ(told.flags, 64);
    // Rows() reads through db_, not page, so an equal snapshot shows that nothing reached the
    // file.
    EXPECT_EQ(Rows(), before);
}

// Twelve cases, each pairing a booking with the first part of its failure message. The quick cases
// pass true as BookOutEntry's last argument and the confirmed ones pass false.
const BookingCase kBookings[] = {
    {"quick_stock_out",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(BookOutEntry(db, t.Entry(MovementKind::StockOut, db), t.Now(), true));
     },
     "试剂〖" + kName + "〗出库失败！"},
    {"quick_write_off",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(BookOutEntry(db, t.Entry(MovementKind::WriteOff, db), t.Now(), true));
     },
     "试剂〖" + kName + "〗报损失败！"},
    {"stock_out",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(BookOutEntry(db, t.Entry(MovementKind::StockOut, db), t.Now(), false));
     },
     "试剂〖" + kName + "〗出库失败！"},
    {"write_off",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(BookOutEntry(db, t.Entry(MovementKind::WriteOff, db), t.Now(), false));
     },
     "试剂〖" + kName + "〗报损失败！"},
    {"stock_in_document_out", [](FailedBookingTest& t, Database& db) { return t.BookSourceSlip(db); },
     "入库单〖" + kSourceSlip + "〗批量出库失败！"},
    {"stock_out_undo",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(UndoMovement(db, MovementKind::StockOut, t.outLine_, kName, QStringLiteral("张三")));
     },
     "试剂名称为〖" + kName + "〗的出库记录撤消失败！"},
    {"write_off_undo",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(UndoMovement(db, MovementKind::WriteOff, t.offLine_, kName, QStringLiteral("张三")));
     },
     "试剂名称为〖" + kName + "〗的报损记录撤消失败！"},
    {"stock_out_correction",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(SaveOutLineCorrection(db, t.OutCorrectionOf(MovementKind::StockOut), nullptr));
     },
     QStringLiteral("试剂出库信息修改失败!")},
    {"write_off_correction",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(SaveOutLineCorrection(db, t.OutCorrectionOf(MovementKind::WriteOff), nullptr));
     },
     QStringLiteral("试剂报损信息修改失败!")},
    {"stock_in_correction",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(SaveStockInLineCorrection(db, t.StockInCorrectionOf(), nullptr));
     },
     QStringLiteral("试剂入库信息修改失败!")},
    {"stock_in",
     [](FailedBookingTest& t, Database& db) {
         return TellOf(BookStockIn(db, stockin_test::PassingStockIn(t.supplier_, t.reagent_, 0, kDay), t.Now()));
     },
     "试剂〖" + kName + "〗入库失败！"},
    {"stock_in_undo",
     [](FailedBookingTest& t, Database& db) { return TellOf(UndoStockIn(db, t.sourceLine_, kName)); },
     "试剂名称为〖" + kName + "〗的入库记录撤消失败！"},
};

// Crosses all twelve bookings with both obstacles, giving 24 tests named by case and obstacle,
// such as stock_out_undo_read_only.
INSTANTIATE_TEST_SUITE_P(EachBooking, FailedBookingTest,
                         ::testing::Combine(::testing::ValuesIn(kBookings),
                                            ::testing::Values(WriteObstacle::SizeLimit, WriteObstacle::ReadOnlyFile)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) == WriteObstacle::SizeLimit ? "_size_limit" : "_read_only");
                         });

}  // namespace
