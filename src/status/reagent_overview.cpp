/*
 * Builds and runs the reagent overview's figures. Each OverviewFigure becomes a FigureParts, which
 * OverviewFigureStatement turns into one SELECT and OverviewBalloonText turns into the same SELECT
 * grouped by r.組别 (r.组别). The enum order carries meaning: the first fifteen figures are three
 * movement kinds times five periods, taken apart by division and remainder with kPeriods. The
 * stock figures follow from StockAll, and the catalogue counts from KindsAll.
 * ComputeOverviewFigures reads the figures in enum order and then the warning counts, and it
 * returns either all of them or, on the first failure, only that failure.
 */
#include "status/reagent_overview.h"

#include "data/date_text.h"
#include "data/number_text.h"
#include "platform/database.h"
#include "platform/query_rows.h"
#include "status/stock_lists.h"

namespace {

// Each movement kind spans this many consecutive figures, ordered as PeriodRange's cases, with 0
// meaning all time.
constexpr int kPeriods = 5;  // all, year, quarter, month, today
// Index boundaries compared by PartsOf and BalloonHeader: below StockAll is a movement, and from
// KindsAll on is a catalogue count.
const int kFirstStockFigure = int(OverviewFigure::StockAll);
const int kFirstKindsFigure = int(OverviewFigure::KindsAll);

// A figure's statement in parts: what it adds up or counts, over which rows, and how the
// rows reach their reagent's group for the balloon.
struct FigureParts {
    // The default condition lets every statement carry a WHERE clause, even for an unconditioned
    // figure such as StockAll or KindsAll.
    FigureParts(const QString& value, const QString& from, const QString& groupJoin,
                const QString& where = QStringLiteral("1 = 1"))
        : value(value), from(from), groupJoin(groupJoin), where(where) {}
    QString value;      // sum_as_shown(...) or COUNT(*)
    QString from;       // the rows, with any join the condition needs
    QString groupJoin;  // what joins 试剂信息表 r for the split; empty when `from` has it
    QString where;
    // Bound in order to the ? placeholders of where.
    QVariantList params;
    // Set only for catalogue counts, so that ValueText prints an integer and balloon lines end in
    // 种 rather than 元.
    bool count = false;
};

// The stored dates of a movement period, as [from, before); none for "all time".
bool PeriodRange(int period, const QDate& today, StoredDateRange* range) {
    // Period 0 (all time) and any value outside 1 to 4 fall to default and add no date condition.
    switch (period) {
        case 1:
            *range = StoredYearRange(today.year());
            return true;
        case 2: {
            // The end is the day after the quarter's last day, which keeps the range exclusive:
            // for month 5 the quarter starts in month 4 and the range ends on the first day of
            // month 7.
            const QuarterDays q = QuarterOf(today);
            *range = {IsoDate(q.first), IsoDate(q.last.addDays(1))};
            return true;
        }
        case 3:
            *range = StoredMonthRange(today.year(), today.month());
            return true;
        case 4:
            *range = {IsoDate(today), IsoDate(today.addDays(1))};
            return true;
        default:
            return false;
    }
}

// kind is 0, 1 or 2 from PartsOf, and the flag is bound as text one higher, so stock-out (kind 1)
// binds "2". The reagent join sits only in groupJoin, so the figure itself also adds up movements
// whose reagent the catalogue lacks.
FigureParts MovementParts(int kind, int period, const QDate& today) {
    FigureParts p{QStringLiteral("sum_as_shown(v.数量 * v.单价)"), QStringLiteral("试剂变动 v"),
                  QStringLiteral(" JOIN 试剂信息表 r ON r.试剂ID = v.试剂ID")};
    p.where = QStringLiteral("v.变动标志 = ?");
    p.params = {QString::number(kind + 1)};
    StoredDateRange range;
    if (PeriodRange(period, today, &range)) {
        // The date condition's placeholders come after the flag's, matching the order in which
        // params are appended.
        p.where += " AND " + StoredDateCondition(QStringLiteral("v.登记日期"));
        p.params += range.params();
    }
    return p;
}

// The expiry figures filter on k.有效期 alone, so their reagent join goes only into the balloon. The
// limit figures compare each batch with its reagent's limit, so the join must be in from, and
// groupJoin stays empty to avoid joining twice.
FigureParts StockParts(OverviewFigure figure, const OverviewDay& day) {
    const QString value = QStringLiteral("sum_as_shown(k.数量 * k.单价)");
    const QString batches = QStringLiteral("库存表 k");
    const QString reagentJoin = QStringLiteral(" JOIN 试剂信息表 r ON r.试剂ID = k.试剂ID");
    FigureParts p{value, batches, reagentJoin};
    ExpiryCondition condition;
    switch (figure) {
        case OverviewFigure::StockExpired:
            condition = ExpiredCondition(QStringLiteral("k.有效期"), day.today);
            break;
        case OverviewFigure::StockNearExpiry:
            condition = NearExpiryCondition(QStringLiteral("k.有效期"), day.today, day.reminderDays);
            break;
        case OverviewFigure::StockAboveUpper:  // each batch against the limit on its own
            return FigureParts(value, batches + reagentJoin, QString(), QStringLiteral("k.数量 > r.上限"));
        case OverviewFigure::StockBelowLower:
            return FigureParts(value, batches + reagentJoin, QString(), QStringLiteral("k.数量 < r.下限"));
        // StockAll and any other figure keep the unconditioned default.
        default:
            return p;
    }
    p.where = condition.sql;
    p.params = condition.params;
    return p;
}

// The catalogue already names r in from, so the balloon groups without any further join; KindsAll
// keeps the default condition.
FigureParts KindsParts(OverviewFigure figure) {
    FigureParts p{QStringLiteral("COUNT(*)"), QStringLiteral("试剂信息表 r"), QString()};
    p.count = true;
    if (figure == OverviewFigure::KindsInUse) p.where = QStringLiteral("r.停用 = '1'");
    if (figure == OverviewFigure::KindsStopped) p.where = QStringLiteral("r.停用 = '0'");
    return p;
}

// For example, StockOutMonth is index 8: 8 / 5 gives kind 1 (stock-out) and 8 % 5 gives period 3
// (the month).
FigureParts PartsOf(OverviewFigure figure, const OverviewDay& day) {
    const int index = int(figure);
    if (index < kFirstStockFigure) return MovementParts(index / kPeriods, index % kPeriods, day.today);
    if (index < kFirstKindsFigure) return StockParts(figure, day);
    return KindsParts(figure);
}

QString ValueText(const QVariant& value, bool count) {
    // A NULL result shows as empty text rather than as 0.
    if (value.isNull()) return {};
    return count ? QString::number(StoredInteger(value)) : NumberText(StoredNumber(value));
}

const QString kRule = QStringLiteral("———————————");

// Figures none of which is shown, for a read that failed: no figure may stand for a wrong one.
OverviewFigures Unread(const QString& failure) {
    // texts is filled with one empty string per figure, so indexing by figure still works; the
    // warnings keep their zero defaults.
    OverviewFigures figures;
    figures.texts = QList<QString>(kOverviewFigureCount);
    figures.failure = failure;
    return figures;
}

QString BalloonHeader(OverviewFigure figure) {
    const int index = int(figure);
    QString head;
    if (index >= kFirstKindsFigure)
        head = QStringLiteral("按组别统计试剂使用情况:");
    else if (index >= kFirstStockFigure)
        head = QStringLiteral("库存试剂按组别统计金额:");
    else
        head = QStringList{"试剂入库", "试剂出库", "试剂报损"}.at(index / kPeriods) + "按组别统计金额:";
    return head + "\r\n" + kRule + "\r\n";
}

}  // namespace

QString OverviewFigureLabel(OverviewFigure figure) {
    static const QStringList labels = {
        "标签_所有入库",     "标签_本年入库",     "标签_本季入库",     "标签_本月入库",   "标签_今日入库",
        "标签_所有出库",     "标签_本年出库",     "标签_本季出库",     "标签_本月出库",   "标签_今日出库",
        "标签_所有报损",     "标签_本年报损",     "标签_本季报损",     "标签_本月报损",   "标签_今日报损",
        "标签_全部库存",     "标签_失效库存",     "标签_近效库存",     "标签_超上限库存", "标签_超下限库存",
        "标签_全部试剂品种", "标签_在用试剂品种", "标签_停用试剂品种",
    };
    return labels.at(int(figure));
}

QuarterDays QuarterOf(const QDate& day) {
    // Rounds down to the quarter's first month: month 11 gives 10 / 3 = 3, and 3 * 3 + 1 = 10.
    const int firstMonth = (day.month() - 1) / 3 * 3 + 1;
    const QDate first(day.year(), firstMonth, 1);
    // Three months on, less one day, is the quarter's last day whatever the months' lengths.
    return {first, first.addMonths(3).addDays(-1)};
}

StockSql OverviewFigureStatement(OverviewFigure figure, const OverviewDay& day) {
    const FigureParts p = PartsOf(figure, day);
    // No groupJoin and no GROUP BY here, so the single value covers every row the condition keeps.
    return {"SELECT " + p.value + " FROM " + p.from + " WHERE " + p.where, p.params};
}

ValueRead<QString> OverviewFigureText(Database& db, OverviewFigure figure, const OverviewDay& day) {
    const StockSql statement = OverviewFigureStatement(figure, day);
    const ValueRead<QVariant> value = QueryValue(db, statement.sql, statement.params);
    if (!value.ok()) return {{}, value.failure};
    // Figures from KindsAll on are counts.
    return {ValueText(value.value, figure >= OverviewFigure::KindsAll), {}};
}

OverviewWarnings CountOverviewWarnings(Database& db, const OverviewDay& day) {
    OverviewWarnings w;
    // All five counts are run while the array is built, before any result is checked; the loop
    // then copies them into w in this order.
    const std::pair<int*, ValueRead<int>> counts[] = {
        {&w.expired, CountExpiryBatches(db, StockListKind::Expired, day.today, day.reminderDays)},
        {&w.nearExpiry, CountExpiryBatches(db, StockListKind::NearExpiry, day.today, day.reminderDays)},
        {&w.aboveUpper,
         CountStockList(db, StockSelection(StockListKind::AboveUpperLimit), day.today, day.reminderDays)},
        {&w.belowLower,
         CountStockList(db, StockSelection(StockListKind::BelowLowerLimit), day.today, day.reminderDays)},
        {&w.zeroStock, CountStockList(db, StockSelection(StockListKind::ZeroStock), day.today, day.reminderDays)},
    };
    for (const auto& [target, count] : counts) {
        // One failed count discards those already copied, and the result holds only the failure.
        if (!count.ok()) {
            OverviewWarnings unread;
            unread.failure = count.failure;
            return unread;
        }
        *target = count.value;
    }
    return w;
}

OverviewFigures ComputeOverviewFigures(Database& db, const OverviewDay& day) {
    OverviewFigures figures;
    for (int i = 0; i < kOverviewFigureCount; ++i) {
        const ValueRead<QString> text = OverviewFigureText(db, OverviewFigure(i), day);
        if (!text.ok()) return Unread(text.failure);
        // Texts are appended in index order, so texts.at(i) belongs to OverviewFigure(i).
        figures.texts.append(text.value);
    }
    figures.warnings = CountOverviewWarnings(db, day);
    // A warning failure also discards the figures already read, so neither the figures nor the
    // warnings are shown.
    if (!figures.warnings.failure.isEmpty()) return Unread(figures.warnings.failure);
    return figures;
}

QString OverviewBalloonText(Database& db, OverviewFigure figure, const OverviewDay& day) {
    const FigureParts p = PartsOf(figure, day);
    // groupJoin goes between from and WHERE. Rows whose reagent is missing from the catalogue drop
    // out of this inner join, so the lines can add up to less than the figure.
    Recordset rs = db.query(
        "SELECT r.组别, " + p.value + " FROM " + p.from + p.groupJoin + " WHERE " + p.where + " GROUP BY r.组别",
        p.params);
    // A failed read puts the database's failure message where the balloon would be.
    if (!rs.ok()) return ReadFailureMessage(db);
    const QString lineEnd = p.count ? QStringLiteral(" 种\r\n") : QStringLiteral("元\r\n");
    QString text = BalloonHeader(figure);
    int line = 0;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        text += QString::number(++line) + "、" + rs.text(1) + ":" + ValueText(rs.value(2), p.count) + lineEnd;
    return text + kRule;
}
