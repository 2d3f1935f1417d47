#pragma once

#include <QList>
#include <QString>

class Database;
class QRandomGenerator;

// Reagent barcode numbers: "9625168", a number from 10000 to 99999 and the EAN-13 check
// digit. A number is free when no reagent stores its 13-digit code.

inline const QString kReagentBarcodePrefix = QStringLiteral("9625168");
constexpr int kFirstBarcodeNumber = 10000;
constexpr int kLastBarcodeNumber = 99999;
// Random draws per barcode before the free numbers are searched for directly.
constexpr int kBarcodeDrawAttempts = 32;

// The 13-digit code of a number from 10000 to 99999.
QString ReagentBarcodeOf(int number);

struct NewReagentBarcode {
    QString body;     // the 12-digit body, empty when no number is free
    QString message;  // why there is none, for the user
};

// A free body for a new or copied reagent: random draws, and when every draw is taken a
// random one of the numbers still free; "none free" when all 90,000 are stored.
NewReagentBarcode GenerateNewReagentBarcode(Database& db, QRandomGenerator& random,
                                            int attempts = kBarcodeDrawAttempts);
// The same with the program's random generator.
NewReagentBarcode GenerateNewReagentBarcode(Database& db);

struct BarcodeRenumbering {
    bool ok = false;     // false: nothing was written (the transaction failed)
    int renumbered = 0;  // reagents given a new code
    int skipped = 0;     // reagents that kept their code (no free number, or the update failed)
    QStringList codes;   // per reagent in `ids` order: the new 13-digit code, or empty when skipped
};

// Gives each reagent of `ids`, in order, a new free code drawn from `random` (seeded once by
// its owner), retrying taken numbers; writes the usage-log row "批量定义试剂条码信息" with
// the updates in one transaction.
BarcodeRenumbering AssignBarcodesToReagents(Database& db, const QList<qint64>& ids, QRandomGenerator& random,
                                            int attempts = kBarcodeDrawAttempts);
