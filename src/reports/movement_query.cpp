/*
 * Queries the stock movements of one kind (in, out or write-off) and builds everything around
 * them. MovementQueryStatement combines the period condition from PeriodCondition with the chosen
 * filters. It keeps the SQL placeholders and bound values in the same order, and it writes the
 * description that heads the caption. RunMovementQuery walks the rows once, shares repeated texts
 * through per-query caches, and totals the amounts as shown. The remaining functions give the
 * report's name, period and filter texts, the checks before printing or exporting, and the filter
 * combos' choices as text and value pairs.
 */
#include "reports/movement_query.h"

#include <QHash>
#include <algorithm>
#include <tuple>

#include "admin/rights.h"
#include "app/globals.h"
#include "data/date_text.h"
#include "data/like_pattern.h"
#include "data/number_text.h"
#include "platform/database.h"

namespace {

// A date as the period texts write it: 2016-5-7.
QString ShortDate(const QDate& date) {
    // Used only for description text; the bound dates come from IsoDate instead.
    return QString::number(date.year()) + u'-' + QString::number(date.month()) + u'-' + QString::number(date.day());
}

constexpr int kMovementReportRight = 26;

QString MonthText(const QDate& date) {
    return QString::number(date.year()) + u'年' + QString::number(date.month()) + u'月';
}

struct Condition {
    QString sql;
    QVariantList params;
    QString description;
};

// Stored dates from `from` up to, not including, `before`: holds for dates and date-times alike.
Condition DateSpan(const QString& from, const QString& before, const QString& description) {
    // Each condition carries its SQL piece, two bound values and a description;
    // MovementQueryStatement appends them after the kind flag.
    return {" AND " + StoredDateCondition(QStringLiteral("m.登记日期")), {from, before}, description};
}

Condition DaySpan(const QDate& first, const QDate& last, const QString& description) {
    // The day after the last day is the exclusive bound. So Today runs from today up to tomorrow,
    // and a one-day custom period still covers that day's date-times.
    return DateSpan(IsoDate(first), IsoDate(last.addDays(1)), description);
}

Condition PeriodCondition(const MovementQueryRequest& r) {
    // The period is counted from r.today, not the clock, so the statement and MovementReportPeriod
    // agree for the same request.
    const QDate today = r.today;
    // addMonths(-1) on a January date gives December of the year before, and StoredMonthRange then
    // gets that earlier year.
    const QDate lastMonth = today.addMonths(-1);
    switch (r.period) {
        case MovementPeriod::Today:
            return DaySpan(today, today, ShortDate(today));
        case MovementPeriod::ThisMonth: {
            const StoredDateRange range = StoredMonthRange(today.year(), today.month());
            return DateSpan(range.from, range.before, MonthText(today));
        }
        case MovementPeriod::LastMonth: {
            const StoredDateRange range = StoredMonthRange(lastMonth.year(), lastMonth.month());
            return DateSpan(range.from, range.before, MonthText(lastMonth));
        }
        case MovementPeriod::ThisYear: {
            const StoredDateRange range = StoredYearRange(today.year());
            return DateSpan(range.from, range.before, QString::number(today.year()) + u'年');
        }
        case MovementPeriod::LastYear: {
            const StoredDateRange range = StoredYearRange(today.year() - 1);
            return DateSpan(range.from, range.before, QString::number(today.year() - 1) + u'年');
        }
        case MovementPeriod::Custom: {
            // A period typed back to front means the same days.
            const QDate first = std::min(r.start, r.end);
            const QDate last = std::max(r.start, r.end);
            return DaySpan(first, last, ShortDate(first) + u'→' + ShortDate(last));
        }
        case MovementPeriod::AnyTime:
            break;
    }
    // AnyTime adds no SQL and no values. Its description reads 所有时间, while MovementReportPeriod
    // says 不限时间 for the same case.
    return {QString(), {}, QStringLiteral("所有时间")};
}

// A filter combo's choices: the first column its text, the second its value.
RowsRead<FilterItem> Items(Database& db, const QString& sql, const QVariantList& params = {}) {
    // Columns count from 1: the first gives the text, the second the integer value.
    return QueryRows<FilterItem>(db, sql, params, [](const RowCursor& rs) {
        return FilterItem{rs.text(1), rs.integer(2)};
    });
}

// The value kept for `key`, made by `make` the first time the key comes.
template <class Key, class Value, class Make>
const Value& Cached(QHash<Key, Value>& cache, const Key& key, Make make) {
    // make runs only on a miss, so each key's value is built once. The returned reference points
    // into the hash and stays valid until that hash next changes.
    auto it = cache.constFind(key);
    if (it == cache.cend()) it = cache.insert(key, make());
    return *it;
}

// The line before's text when a line repeats it, so that a run of equal texts (the lines of
// one document, one day) keeps one copy.
class SameAsBefore {
public:
    const QString& operator()(QString text) {
        // On equal text the old string is kept and returned, so the line shares the earlier lines'
        // copy and the argument is dropped.
        if (text != last_) last_ = std::move(text);
        return last_;
    }

private:
    QString last_;
};

}  // namespace

const MovementKindInfo& MovementKindOf(MovementKind kind) {
    static const MovementKindInfo kinds[] = {
        {QStringLiteral("试剂入库查询报表"), QStringLiteral("操作人员"), 13},
        {QStringLiteral("试剂出库查询报表"), QStringLiteral("领取人员"), 14},
        {QStringLiteral("试剂报损查询报表"), QStringLiteral("报损人员"), 15},
    };
    // kind must be 1 to 3 for the index to stay inside the table.
    return kinds[static_cast<int>(kind) - 1];
}

QStringList MovementHeaders(MovementKind kind) {
    // The last title is the kind's person column. The 18 titles thus match the 18 texts of each
    // line that RunMovementQuery builds.
    return {"序号",     "登记时间", "试剂名称", "试剂规格", "试剂批号", "生产厂商",
            "数量",     "单价",     "单位",     "金额",     "有效期",   "组别",
            "批准文号", "供应商",   "单号",     "发票号码", "存放地点", MovementKindOf(kind).personHeader};
}

MovementStatement MovementQueryStatement(const MovementQueryRequest& request) {
    const Condition period = PeriodCondition(request);
    QString sql = QStringLiteral(
        "SELECT m.登记日期, r.试剂名称, r.规格, m.批号, f.名称, m.数量, m.单价, r.单位, m.有效期, r.组别, "
        "r.批准文号, s.名称, m.单号, m.发票号, m.存放地点, u.用户, m.认领人, m.试剂ID, m.供应商ID, m.操作者ID "
        "FROM 试剂变动 m JOIN 试剂信息表 r ON r.试剂ID = m.试剂ID "
        "LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID LEFT JOIN 供应商 s ON s.供应商ID = m.供应商ID "
        "LEFT JOIN 用户名称及权限 u ON u.ID = m.操作者ID "
        "WHERE m.变动标志 = ?");
    // Bound values follow the placeholders: the kind flag, the period's two dates if any, then the
    // supplier, manufacturer, reagent and group values in the order their conditions are appended.
    QVariantList params{MovementFlag(request.kind)};
    sql += period.sql;
    params += period.params;

    // The description runs: period in brackets, supplier, manufacturer, group, reagent, then the
    // kind word. A supplier filter alone reads 〖period〗由X提供的 followed by the kind word.
    QString description = u'〖' + period.description + u'〗';
    if (request.supplier.chosen) {
        sql += QStringLiteral(" AND m.供应商ID = ?");
        params << request.supplier.value;
        description += u'由' + request.supplier.text + QStringLiteral("提供的");
    }
    if (request.manufacturer.chosen) {
        sql += QStringLiteral(" AND m.厂家ID = ?");
        params << request.manufacturer.value;
        description += request.manufacturer.text + QStringLiteral("生产的");
    }
    if (request.reagent.chosen) {
        sql += QStringLiteral(" AND m.试剂ID = ?");
        params << request.reagent.value;
    }
    if (request.group.chosen) {
        // A chosen group with empty text selects reagents with no group and adds nothing to the
        // description.
        if (request.group.text.isEmpty()) {
            sql += QStringLiteral(" AND (r.组别 IS NULL OR r.组别 = '')");
        } else {
            sql += QStringLiteral(" AND r.组别 = ?");
            params << request.group.text;
        }
        description += request.group.text;
    }
    // The reagent name joins the description after the group, although its SQL condition comes
    // before the group's.
    if (request.reagent.chosen) description += request.reagent.text;
    description += MovementWord(request.kind);
    // Lines of the same date keep their entry order through 变动ID.
    sql += QStringLiteral(" ORDER BY m.登记日期, m.变动ID");
    return {sql, params, description};
}

MovementQueryResult RunMovementQuery(Database& db, const MovementQueryRequest& request) {
    const MovementStatement statement = MovementQueryStatement(request);
    MovementQueryResult result;
    result.description = statement.description;
    // Only stock-in lines name the operating user; out and write-off lines show the claimant text
    // instead.
    const bool stockIn = request.kind == MovementKind::StockIn;
    // A year holds tens of thousands of lines over a few thousand reagents: the texts that
    // come with a reagent, supplier, user or quantity are read once and shared by their
    // lines, and a text equal to the line before's shares its copy.
    struct ReagentTexts {
        QString name, packing, maker, unit, group, approval;
    };
    QHash<qint64, ReagentTexts> reagents;
    QHash<qint64, QString> suppliers;
    QHash<qint64, QString> users;
    QHash<double, QString> quantities;
    DateTextCache bookedDate, expiryDate;
    SameAsBefore document, invoice, place, person;
    const bool read = db.eachRow(statement.sql, statement.params, [&](const RowCursor& rs) {
        // Result columns count from 1. Columns 18 to 20 are the reagent, supplier and operator
        // IDs, used here only as cache keys.
        const double quantity = rs.number(6);
        const double price = rs.number(7);
        // Each line's amount is rounded as shown, so the total adds the same figures that the
        // lines print.
        const double amount = AmountAsShown(quantity * price);
        // The reagent texts all come from the joined reagent rows keyed by that ID, so one read
        // stands for every later line of the reagent.
        const ReagentTexts& reagent = Cached(reagents, rs.integer(18), [&rs] {
            return ReagentTexts{rs.text(2), rs.text(3), rs.text(5), rs.text(8), rs.text(10), rs.text(11)};
        });
        const QString& supplier = Cached(suppliers, rs.integer(19), [&rs] { return rs.text(12); });
        // Quantities key the cache by their double value, so equal quantities share one NumberText
        // string.
        const QString& quantityText = Cached(quantities, quantity, [quantity] { return NumberText(quantity); });
        // Stock-in takes the user name keyed by operator ID. Other kinds take 认领人 through person,
        // which shares runs of equal names.
        const QString& personText =
            stockIn ? Cached(users, rs.integer(20), [&rs] { return rs.text(16); }) : person(rs.text(17));
        result.amounts.append(amount);
        // Each line's number is its position plus one, taken before the line is appended. Dates go
        // through the per-query date caches.
        result.lines.append({QString::number(result.lines.size() + 1), bookedDate(rs.text(1)), reagent.name,
                             reagent.packing, rs.text(4), reagent.maker, quantityText, MoneyText(price), reagent.unit,
                             TwoDecimalText(amount), expiryDate(rs.text(9)), reagent.group, reagent.approval, supplier,
                             document(rs.text(13)), invoice(rs.text(14)), place(rs.text(15)), personText});
    });
    if (!read) {  // none of the lines read before the failure
        result.lines.clear();
        result.amounts.clear();
        result.failure = ReadFailureMessage(db);
    }
    // The total is summed after a failure has cleared the amounts, so it then covers no lines.
    result.total = SumAsShown(result.amounts);
    return result;
}

QString MovementCaption(const QString& description, int lineCount, double total) {
    // Two leading spaces, then the description, then the figures. For 3 lines the text ends
    // 试剂记录共：3条，合计金额：￥ followed by MoneyText of the total.
    return QStringLiteral("  ") + description + MovementCaptionFigures(lineCount, total);
}

QString MovementCaptionFigures(int lineCount, double total) {
    return QStringLiteral("试剂记录共：") + QString::number(lineCount) + QStringLiteral("条，合计金额：￥") +
           MoneyText(total);
}

QString MovementCaption(const MovementQueryResult& result) {
    return MovementCaption(result.description, int(result.lines.size()), result.total);
}

QString MovementReportName(const QString& titlePrefix, MovementKind kind) {
    return titlePrefix + MovementKindOf(kind).reportName;
}

// Uses DateText forms, unlike the description's ShortDate forms. Custom periods are put in order
// here, as they are in the statement.
QString MovementReportPeriod(const MovementQueryRequest& request) {
    const QDate today = request.today;
    switch (request.period) {
        case MovementPeriod::Today:
            return DateText(today);
        case MovementPeriod::ThisMonth:
            return MonthText(today);
        case MovementPeriod::LastMonth:
            return MonthText(today.addMonths(-1));
        case MovementPeriod::ThisYear:
            return QString::number(today.year()) + u'年';
        case MovementPeriod::LastYear:
            return QString::number(today.year() - 1) + u'年';
        case MovementPeriod::Custom:
            return DateText(std::min(request.start, request.end)) + u'-' +
                   DateText(std::max(request.start, request.end));
        case MovementPeriod::AnyTime:
            break;
    }
    return QStringLiteral("不限时间");
}

QList<MovementFilterPiece> MovementReportFilterPieces(const MovementQueryRequest& request) {
    // Pieces come in supplier, group, reagent, manufacturer order, each with its rank. An unchosen
    // filter reads 不限 and has chosen set to false.
    const std::tuple<const MovementFilter*, const char*, int> parts[] = {
        {&request.supplier, "〖供应商〗", 1},
        {&request.group, " 〖组别〗", 3},
        {&request.reagent, " 〖试剂名称〗", 0},
        {&request.manufacturer, " 〖生产厂家〗", 2},
    };
    QList<MovementFilterPiece> pieces;
    for (const auto& [filter, label, rank] : parts)
        pieces.append(
            {QString::fromUtf8(label), filter->chosen ? filter->text : QStringLiteral("不限"), filter->chosen, rank});
    return pieces;
}

QString MovementReportFilters(const MovementQueryRequest& request) {
    QString text;
    // Joins each piece's label and value, so with nothing chosen the text reads 〖供应商〗不限 〖组别〗不限 and
    // so on.
    for (const MovementFilterPiece& piece : MovementReportFilterPieces(request)) text += piece.label + piece.value;
    return text;
}

MovementReportCheck CheckMovementReport(MovementReportUse use, const QString& rights, const QString& userName,
                                        int gridRows, bool queryLayout) {
    const bool print = use == MovementReportUse::Print;
    MovementReportCheck check;
    check.title = kTipTitle;
    // The tests run in order: the right, then a grid with only its title row, then a grid in
    // another layout. ok becomes true only when all three pass, and only the empty-grid case sets
    // flags to 48.
    if (!RightGranted(rights, kMovementReportRight, RightTest::RefusedOnZero)) {
        check.message = RightsRefusalText(
            userName, RightsRefusalEnding(print ? QStringLiteral("打印查询报表") : QStringLiteral("导出查询报表")));
    } else if (gridRows < 2) {
        check.message = print ? QStringLiteral("目前还没有可打印的试剂查询报表信息！")
                              : QStringLiteral("目前还没有可导出的试剂查询报表信息！");
        check.flags = 48;
    } else if (!queryLayout) {
        // The quick tree's list has other columns than the report: the user is told where the
        // same lines can be printed rather than that there is nothing.
        check.message = QStringLiteral("快捷查询的列表与查询报表的栏目不同，不能直接") +
                        (print ? QStringLiteral("打印") : QStringLiteral("导出")) +
                        QStringLiteral("。请在〖高级查询〗中选择查询时间和条件，单击“查询数据”后再") +
                        (print ? QStringLiteral("打印报表。") : QStringLiteral("导出Excel。"));
    } else {
        check.ok = true;
    }
    return check;
}

RowsRead<FilterItem> MovementSuppliers(Database& db) {
    return Items(db, QStringLiteral("SELECT 名称, 供应商ID FROM 供应商 ORDER BY 拼音代码"));
}

RowsRead<FilterItem> MovementManufacturers(Database& db) {
    return Items(db, QStringLiteral("SELECT 名称, 厂商ID FROM 厂商 ORDER BY 拼音代码"));
}

RowsRead<FilterItem> MovementGroups(Database& db) {
    // Only settings rows with FID '3' are listed, in order of their ID.
    return Items(db, QStringLiteral("SELECT 内容, 试剂基础设置ID FROM 试剂基础设置 WHERE FID = '3' "
                                    "ORDER BY 试剂基础设置ID"));
}

RowsRead<FilterItem> MovementReagents(Database& db) {
    // Lists each reagent with at least one movement, in ID order. The LEFT JOIN keeps a moved
    // reagent's ID even when it has no info row.
    return Items(db, QStringLiteral("SELECT r.试剂名称, m.试剂ID FROM (SELECT DISTINCT 试剂ID FROM 试剂变动) m "
                                    "LEFT JOIN 试剂信息表 r ON r.试剂ID = m.试剂ID ORDER BY m.试剂ID"));
}

RowsRead<FilterItem> SearchMovementReagents(Database& db, const QString& pinyin, bool withStopped) {
    QString sql = QStringLiteral(
        "SELECT 试剂名称, 试剂ID FROM 试剂信息表 WHERE 试剂ID IN (SELECT DISTINCT 试剂ID FROM 试剂变动)");
    // Without withStopped, only rows whose 停用 is '1' are kept.
    if (!withStopped) sql += QStringLiteral(" AND 停用 = '1'");
    // The pinyin becomes a LIKE pattern through LikeContains, with kLikeEscape's clause right
    // after its placeholder; results sort by name.
    sql += QStringLiteral(" AND 拼音代码 LIKE ?") + kLikeEscape + QStringLiteral(" ORDER BY 试剂名称");
    return Items(db, sql, {LikeContains(pinyin)});
}
