#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/query_rows.h"
#include "stockout/movement_kind.h"
#include "stockout/movement_outcome.h"

class Database;

// Corrections of recorded movement lines in place: the receiving department, person and
// (write-off) reason of a stock-out or write-off line; batch, expiry, place, invoice,
// supplier, quantity and price of a stock-in line together with its batch row.

// The title of a message that reports a correction's result (no colon).
inline const QString kCorrectionTitle = QStringLiteral("朔禾软件友情提示");

// The four fixed write-off reasons, in their list order.
const QStringList& WriteOffReasons();

// "试剂入库信息修改", "试剂出库信息修改" or "试剂报损信息修改": the mode of the correction window.
QString CorrectionMode(MovementKind kind);

// Where the correction of a line was asked for: the page's button or a double click on its grid.
enum class CorrectionTrigger { Button, DoubleClick };

// The texts of the login password box before a correction.
struct CorrectionPasswordTexts {
    QString title;
    QString wrongPassword;
};
CorrectionPasswordTexts CorrectionPasswordTextsOf(MovementKind kind);

// The checks before a correction window opens, in order: the user's right to correct
// that kind, a current line (movementId 0 when none is) and, for a stock-in line, no
// stock-out or write-off taken from its batch.
MovementOutcome CheckCorrectionOpening(Database& db, MovementKind kind, CorrectionTrigger trigger,
                                       const QString& rights, const QString& userName, qint64 movementId,
                                       const QString& reagentName);

// An item of a lookup list: the text shown and the key it stands for.
struct LookupItem {
    QString text;
    qint64 value = 0;
};

// Every supplier, stopped ones too, in key order.
RowsRead<LookupItem> ListSupplierItems(Database& db);
// The items of one category of 试剂基础设置 (1 departments, 2 persons, 5 storage places).
RowsRead<LookupItem> ListBaseFieldItems(Database& db, int category);

// A recorded line as the correction window shows it.
struct MovementForCorrection {
    MovementKind kind = MovementKind::StockOut;
    QString slipNumber;
    QDate date;
    QString reagentName;
    QString unit;
    double quantity = 0;
    double price = 0;
    // stock-out and write-off lines
    QString department;
    QString person;
    QString reason;
    // stock-in lines
    QString invoice;  // as stored, with its "NO:"
    QString batch;
    QDate expiry;
    QString place;
    qint64 supplierId = 0;
    QString supplierName;
};

// The stored line of that kind, or nothing when there is none; the failure when it cannot be
// read.
ValueRead<std::optional<MovementForCorrection>> LoadMovementForCorrection(Database& db, MovementKind kind,
                                                                          qint64 movementId);

// A stock-out or write-off correction. A value left empty (nullopt) keeps the stored one:
// its list no longer holds it, so the user made no choice.
struct OutLineCorrection {
    MovementKind kind = MovementKind::StockOut;
    qint64 movementId = 0;
    QString reagentName;
    QString userName;
    std::optional<QString> department;
    std::optional<QString> person;
    std::optional<QString> reason;  // write-off only
};

// What a stock-out or write-off line holds after its correction.
struct OutLineValues {
    QString department;
    QString person;
    QString reason;
};

// Writes the correction and its usage-log row in one transaction; on success `stored`
// receives what the line now holds.
MovementOutcome SaveOutLineCorrection(Database& db, const OutLineCorrection& c, OutLineValues* stored);

// A stock-in correction: the boxes of the window as read.
struct StockInLineCorrection {
    qint64 movementId = 0;
    QString reagentName;
    QString userName;
    QString batch;
    QDate expiry;
    std::optional<QString> place;  // nullopt keeps the stored place
    qint64 supplierId = 0;         // 0 keeps the stored supplier
    QString invoice;               // stored exactly as typed
    QString quantityText;
    QString priceText;
};

// What a stock-in line holds after its correction, as the document grid shows it.
struct StockInLineValues {
    QString batch;
    QDate expiry;
    double quantity = 0;
    double price = 0;
    QString place;
    QString supplierName;
    QString invoice;
};

// The checks of the boxes, in order: quantity, price (each a number above zero and within
// the largest amount), the expiry date within the bookable range.
MovementOutcome CheckStockInLineCorrection(const StockInLineCorrection& c);

// Checks, then in one transaction rewrites the stock-in line and its batch row and writes
// the usage-log row. The batch row changes by the difference between the new and the
// stored quantity, so that stock taken from the batch meanwhile stays counted; a new
// quantity below what has already left the batch is refused.
MovementOutcome SaveStockInLineCorrection(Database& db, const StockInLineCorrection& c, StockInLineValues* stored);
