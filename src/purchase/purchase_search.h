#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/query_rows.h"

class Database;

// The purchase search window's logic: the sources of one kind, the in-use reagents of a
// source or of a typed search, and adding one reagent to the purchase list, either to a
// list being composed or straight into a saved order.

// The kind of source a purchase list belongs to, in the order of the page's mode combos.
enum class PurchaseSourceKind { Supplier, Group, CustomModule, HeadcountModule };

// "供应商", "组别", "自定义", "按体检": the kind as the hand-over names it.
QString PurchaseSourceKindText(PurchaseSourceKind kind);
// The kind of a mode combo's entry (0 to 3); none for any other entry.
std::optional<PurchaseSourceKind> PurchaseSourceKindAt(int modeIndex);

// What the add-reagent button hands over: the kind and the name of the list's source.
struct PurchaseSearchContext {
    PurchaseSourceKind kind = PurchaseSourceKind::Supplier;
    QString name;
};

// --- The category tree

QString PurchaseSearchRootText(PurchaseSourceKind kind);      // "所有供应商列表" ...
QString PurchaseSearchScopeCaption(PurchaseSourceKind kind);  // "仅检索当前供应商试剂" ...

// One item under the root: a supplier (its 供应商ID), a group (no ID) or a module (its ID).
struct PurchaseSource {
    QString name;
    qint64 id = 0;
};

// Every supplier (stopped ones too), the groups of the reagents in use, or the modules of
// the kind, in stored order.
RowsRead<PurchaseSource> ListPurchaseSources(Database& db, PurchaseSourceKind kind);

// The first source named `name`; -1 when none is.
int FindPurchaseSource(const QList<PurchaseSource>& sources, const QString& name);

// --- Listing and searching

// A catalogue reagent as the result grid shows it.
struct PurchaseSearchReagent {
    qint64 reagentId = 0;
    QString pinyin;
    QString name;
    QString specification;
    QString unit;
    QString group;
    QString approval;
    QString manufacturerName;  // empty when the reagent's 厂商ID names no manufacturer
    QString manufacturerId;    // 厂商ID as stored
    QString barcode;
};

// The eleven texts of a result-grid row: the running number, then the catalogue fields.
QStringList PurchaseSearchGridRow(int number, const PurchaseSearchReagent& reagent);

// The in-use reagents of a source: a supplier's are those with a movement of any kind that
// names it; a group's carry it; a module's are linked to it.
RowsRead<PurchaseSearchReagent> ListSourceReagents(Database& db, PurchaseSourceKind kind, const PurchaseSource& source);

// What a typed search looks in, decided by the first character of the text without its
// half-width and full-width blanks and turned half-width.
enum class PurchaseSearchField {
    None,     // another first character, or only blanks: nothing is listed
    Name,     // a non-ASCII character: 试剂名称
    Barcode,  // a digit: 条形码
    Pinyin,   // "A" to "z" (the six signs between "Z" and "a" included): 拼音代码
    Whole,    // nothing typed: the whole scope
};
PurchaseSearchField ClassifyPurchaseSearch(const QString& typed);

// The typed search among the reagents in use; the text as typed (blanks and full-width
// characters kept) is looked for anywhere in the field. `scoped` limits it to the
// source `current` as ListSourceReagents does; scoped without a current source lists nothing.
RowsRead<PurchaseSearchReagent> SearchPurchaseReagents(Database& db, const QString& typed, bool scoped,
                                                       PurchaseSourceKind kind,
                                                       const std::optional<PurchaseSource>& current);

// --- Adding a reagent to the purchase list

// Object name of the page's purchase grid that the window fills; its columns are PurchaseColumn.
inline const QString kPurchaseGridName = QStringLiteral("高级表格_试剂采购");

// Where the chosen reagent goes.
struct PurchaseAddition {
    QString rights;    // the user's rights string
    QString userName;  // the refusal, the line's 下单人员 and the usage log
    PurchaseSearchReagent reagent;
    // A saved order (the order list sub-page) or a list being composed (the generation
    // sub-page, which needs right 9 as the page's generators do).
    bool toSavedOrder = false;
    QString orderNumber;  // the saved order's number
    QString orderKind;    // its 订单类型, "1" to "4"
};

// What a new line starts with: the reagent's stock, its newest stock-in price and the
// supplier of its newest movement (newer IDs break ties of date).
struct PurchaseLineStart {
    double stock = 0;  // 0 without any stock row
    double price = 0;
    qint64 supplierId = 0;
    QString supplierName;
};

struct PurchaseAddOutcome {
    bool ok = false;
    QString message;  // empty: nothing to show
    int flags = 64;
    QString title;
    PurchaseLineStart start;
    qint64 lineId = 0;    // the stored line's ID (saved orders only)
    qint64 sequence = 0;  // its 序号
};

// The checks before anything is shown or stored: right 9 on the generation sub-page, then
// a price and a supplier for the reagent. On success the outcome carries the line's start.
PurchaseAddOutcome PreparePurchaseLine(Database& db, const PurchaseAddition& addition);

// Stores the line in the saved order with its usage-log row in one transaction: the
// order's own time, the next 序号 of the whole table, a quantity of 1 that has fully
// arrived, as a saved order's lines are. Call it after PreparePurchaseLine succeeded.
PurchaseAddOutcome StorePurchaseLine(Database& db, const PurchaseAddition& addition, const PurchaseLineStart& start,
                                     const QDateTime& now);

// The question asked for each purchase-list row that already holds the reagent.
QString DuplicatePurchaseQuestion(const QString& reagentName);

// The fifteen texts of the new purchase-grid row, numbered `lineNumber`: a quantity of 1,
// its amount (price x 1) with two decimals; line ID and 序号 empty when `lineId` is 0.
QStringList PurchaseGridRow(int lineNumber, const PurchaseSearchReagent& reagent, const PurchaseLineStart& start,
                            qint64 lineId, qint64 sequence);
