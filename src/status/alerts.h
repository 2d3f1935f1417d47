#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/query_rows.h"

class Database;

// What the alert window reports and the little it writes: the stock alerts (counted and
// listed with the stock query's own conditions), the purchase orders with short lines, the
// certificates that have come due, and the start-up check that decides whether the window
// opens by itself.

// --- Stock alerts

// The five items of the stock alert tree; the value is the item's value in the tree.
enum class StockAlertKind { Expired = 1, NearExpiry, BelowLowerLimit, AboveUpperLimit, ZeroStock };
inline constexpr StockAlertKind kStockAlertKinds[] = {StockAlertKind::Expired, StockAlertKind::NearExpiry,
                                                      StockAlertKind::BelowLowerLimit, StockAlertKind::AboveUpperLimit,
                                                      StockAlertKind::ZeroStock};

struct StockAlertItem {
    StockAlertKind kind;
    QString text;  // "失效试剂〖3〗种"
};
// The tree's items in order, each with its count: the expired and near-expiry batches of
// 库存表 as the overview counts them, the reagents each limit or zero-stock list shows.
// A count that cannot be read gives no item but the failure.
RowsRead<StockAlertItem> StockAlertItems(Database& db, const QDate& today, int reminderDays);

inline const QString kExpiryAlertMode = QStringLiteral("失效模式");
inline const QString kLimitAlertMode = QStringLiteral("高低库存");

// One filled alert grid: its layout and its rows, the row number first.
struct AlertList {
    QString mode;           // kExpiryAlertMode or kLimitAlertMode
    QString widthSection;   // where the grid's column widths are kept
    QString defaultWidths;  // used when the stored widths do not fit
    QStringList headers;
    QList<QStringList> rows;
    QString failure;  // a read that failed or stopped early: no row, and why
};
AlertList ListStockAlert(Database& db, StockAlertKind kind, const QDate& today, int reminderDays);

// --- Order shortages: a line is short while its received quantity is below the planned one

// The orders that still have a short line, by order number as the database groups them.
RowsRead<QString> ShortOrderNumbers(Database& db);

inline constexpr int kShortageIdColumn = 12;
QStringList ShortageHeaders();
// The short lines of one order by their line order, and the caption above them.
struct ShortageList {
    QList<QStringList> rows;
    QString caption;
    QString failure;  // a read that failed or stopped early: no row, no caption, and why
};
ShortageList ListShortageLines(Database& db, const QString& orderNumber);

// The outcome of a write of the alert window; an empty message shows nothing.
struct AlertOutcome {
    bool ok = false;
    QString message;
    int flags = 64;
    QString title;
};

// Records the listed lines of an order as received in full: each line's received quantity
// becomes its stored planned quantity, all lines in one transaction.
AlertOutcome RecordShortOrderArrived(Database& db, const QString& orderNumber, const QList<qint64>& lineIds);

// --- Due certificates: a certificate is due when its stored expiry date is today or earlier;
// one without a date is not due.

enum class CertificateOwner { Reagent, Supplier, Manufacturer };
struct CertificateKind {
    QString text;  // the tree item
    CertificateOwner owner;
    QString table;
    QString key;
    QString pictureColumn;
    QString expiryColumn;
    int editRight;  // the right of the editor that keeps these certificates
};
// The nine kinds; the kind at tree position p (1 to 9) is at index p - 1.
const QList<CertificateKind>& CertificateKinds();
// The kind at a tree position, or null for the root and anything else.
const CertificateKind* CertificateKindAt(int position);

struct DueCertificateList {
    QString widthSection;
    QString defaultWidths;
    QStringList headers;
    QList<QStringList> rows;
    QString caption;
    int idColumn = 3;     // where each row keeps its owner's key
    int firstColumn = 1;  // the column made current after the list
    QString failure;      // a read that failed or stopped early: no row, no caption, and why
};
// The due certificates of the kind at tree position `position`.
DueCertificateList ListDueCertificates(Database& db, int position, const QDate& today);

struct StoredCertificate {
    QString picturePath;  // empty when none is stored
    QDate expiry;         // invalid when none is stored
    QString failure;      // the read failed: nothing is known of the certificate
};
StoredCertificate ReadCertificate(Database& db, int position, qint64 id);

// A save of one certificate's picture path and expiry date, as the window holds them.
struct CertificateSave {
    int position = 0;     // the tree position of the kind; 0 (the root) saves nothing
    int dataRows = 0;     // rows listed
    int currentRow = 0;   // the current row, 0 when none
    qint64 id = 0;        // the owner's key from the current row
    QString picturePath;  // what the window shows now
    QDate expiry;
    QString rights;
    QString userName;
};
// Checks in order (a listed row, a current row, the editor's right, a bookable date), then
// writes both columns of the one owner.
AlertOutcome SaveCertificate(Database& db, const CertificateSave& save);

// --- The start-up check

// Whether anything at all is to be reported: the expired batches, those due within a fixed
// 60 days, the limit and zero-stock reagents, short order lines and due certificates. A count
// that cannot be read reports too, so that the window opens and says why.
bool AnyAlertItems(Database& db, const QDate& today);

// Whether the window opens by itself at start: the control row asks for it and
// AnyAlertItems holds. Nothing is counted while the switch is off.
bool StartupAlertsWanted(Database& db, const QDate& today);
