#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lines of the purchase grid (a proposal or a saved order) as plain data, the outcome
// every purchasing operation returns, and the texts the page shows around them.

// Columns of the purchase grid "高级表格_试剂采购"; row 0 is the header row.
namespace PurchaseColumn {
constexpr int Number = 0;  // 序号: line number
constexpr int Name = 1;
constexpr int Specification = 2;
constexpr int Manufacturer = 3;
constexpr int Supplier = 4;
constexpr int Group = 5;
constexpr int Stock = 6;
constexpr int Quantity = 7;  // 拟购
constexpr int Price = 8;
constexpr int Unit = 9;
constexpr int Amount = 10;
constexpr int ReagentId = 11;
constexpr int SupplierId = 12;
constexpr int LineId = 13;    // 订单明细.ID; empty on a proposal
constexpr int Sequence = 14;  // 订单明细.序号; empty on a proposal
constexpr int Count = 15;
}  // namespace PurchaseColumn

// The 15 header texts and the default widths (INI section "试剂采购列表").
const QStringList& PurchaseGridHeaders();
inline const QString kPurchaseGridWidthSection = QStringLiteral("试剂采购列表");
inline const QString kPurchaseGridDefaultWidths = QStringLiteral("43,110,75,87,90,50,51,55,51,53,70,40,40,40,40");

// What an operation reports: ok, the message to show (empty: none), its flags and title.
struct PurchaseOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// Where a proposal came from; also the order kind ("1" to "4") it is saved as.
enum class OrderSourceKind { Supplier = 0, Group = 1, CustomModule = 2, HeadcountModule = 3 };
// Saved order kinds: "1" supplier ... "4" head-count module, "5" regrouped.
QString OrderKindText(OrderSourceKind kind);
inline const QString kRegroupedOrderKind = QStringLiteral("5");

// One line of the purchase grid.
struct PurchaseLine {
    int number = 0;  // line number shown in column 0
    QString reagentName;
    QString specification;
    QString manufacturer;
    QString supplierName;
    QString group;
    double stock = 0;
    bool stockSingle = false;  // the stock is shown with 6 significant digits, not 13
    double quantity = 0;
    double price = 0;
    QString unit;
    double amount = 0;  // price x quantity
    qint64 reagentId = 0;
    qint64 supplierId = 0;
    qint64 lineId = 0;    // 0: not stored (column 13 empty)
    qint64 sequence = 0;  // 0: not stored (column 14 empty)
};

// The 15 texts of a line as the grid shows them: prices and amounts with two decimals,
// stock and quantity as plain numbers, empty IDs for a line not stored.
QStringList PurchaseLineTexts(const PurchaseLine& line);
QList<QStringList> PurchaseLineRows(const QList<PurchaseLine>& lines);

// The figures of one numeric column (Stock, Quantity, Price, Amount) over the lines, for
// DataGrid::setColumnNumbers beside the texts of PurchaseLineRows.
QList<double> PurchaseColumnNumbers(const QList<PurchaseLine>& lines, int column);

// Reads grid rows (15 texts each, data rows only) back into lines. Cells that become
// numbers are read strictly: stock, quantity and price as amounts (ParseAmount; an empty
// stock reads 0), IDs and sequences as whole numbers (empty reads 0). The first cell that
// is none is refused with a message naming the line and the column.
PurchaseOutcome ReadPurchaseLines(const QList<QStringList>& rows, QList<PurchaseLine>* lines);

// The caption "标签_采购信息" as the page recomputes it after a change of lines.
// Order list: "  定单号为〖N〗采购订单有n条试剂信息,合计金额：￥1,234.50".
QString OrderListCaption(const QString& orderNumber, int lineCount, double total);
// Generation page: " 在未来〖30〗天内应向〖source〗采购如下,共计：￥1,234.50".
QString GenerationCaption(int cycleDays, const QString& sourceName, double total);
// The ends of these captions that stay in view before the names in them: "采购订单有n条试剂
// 信息,合计金额：￥1,234.50" and "共计：￥1,234.50".
QString OrderListCaptionFigures(int lineCount, double total);
QString GenerationCaptionFigures(double total);

// The sum of the lines' amounts as shown.
double PurchaseLinesTotal(const QList<PurchaseLine>& lines);
