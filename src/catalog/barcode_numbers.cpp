#include "catalog/barcode_numbers.h"

#include <QRandomGenerator>
#include <QSet>

#include "app/globals.h"
#include "catalog/ean13.h"
#include "data/usage_log.h"
#include "platform/database.h"
#include "platform/query_rows.h"

namespace {

int DrawNumber(QRandomGenerator& random) {
    return static_cast<int>(random.bounded(kFirstBarcodeNumber, kLastBarcodeNumber + 1));
}

bool CodeStored(Database& db, const QString& code) {
    return db.scalar("SELECT count(*) FROM 试剂信息表 WHERE 条形码 = ?", {code}, 0).toLongLong() > 0;
}

// Every stored code of the reagent number range; the failure when they cannot be read.
ValueRead<QSet<QString>> StoredCodes(Database& db) {
    ValueRead<QSet<QString>> codes;
    if (!db.eachRow("SELECT 条形码 FROM 试剂信息表 WHERE substr(条形码, 1, 7) = ?", {kReagentBarcodePrefix},
                    [&](const RowCursor& rs) { codes.value.insert(rs.text(1)); }))
        return {{}, ReadFailureMessage(db)};
    return codes;
}

// The codes of the range with those already taken: random draws first, and when they keep
// hitting taken codes, a random pick among the numbers still free.
class CodePool {
public:
    explicit CodePool(QSet<QString> taken) : taken_(std::move(taken)) {}

    // A code not taken yet, now counted as taken; empty when every number is taken.
    QString take(QRandomGenerator& random, int attempts) {
        for (int i = 0; i < attempts; ++i) {
            const QString code = ReagentBarcodeOf(DrawNumber(random));
            if (!taken_.contains(code)) return keep(code);
        }
        if (!freeListed_) {
            for (int n = kFirstBarcodeNumber; n <= kLastBarcodeNumber; ++n)
                if (!taken_.contains(ReagentBarcodeOf(n))) free_.append(n);
            freeListed_ = true;
        }
        while (!free_.isEmpty()) {
            const int at = static_cast<int>(random.bounded(static_cast<quint32>(free_.size())));
            const int number = free_.at(at);
            free_[at] = free_.last();
            free_.removeLast();
            const QString code = ReagentBarcodeOf(number);
            if (!taken_.contains(code)) return keep(code);
        }
        return {};
    }

private:
    QString keep(const QString& code) {
        taken_.insert(code);
        return code;
    }

    QSet<QString> taken_;
    QList<int> free_;
    bool freeListed_ = false;
};

}  // namespace

QString ReagentBarcodeOf(int number) {
    const QString body = kReagentBarcodePrefix + QString::number(number);
    return body + QString::number(ComputeEan13CheckDigit(body));
}

NewReagentBarcode GenerateNewReagentBarcode(Database& db, QRandomGenerator& random, int attempts) {
    // Draws are checked one by one while the catalogue is sparse; only when they keep
    // hitting stored codes is the whole range read.
    for (int i = 0; i < attempts; ++i) {
        const QString code = ReagentBarcodeOf(DrawNumber(random));
        if (!CodeStored(db, code)) return {code.left(12), {}};
    }
    // A suggestion only: the save refuses a code that is taken.
    const QString code = CodePool(StoredCodes(db).value).take(random, 0);
    if (!code.isEmpty()) return {code.left(12), {}};
    return {{},
            QStringLiteral("条码号码〖") + kReagentBarcodePrefix + "10000〗至〖" + kReagentBarcodePrefix +
                "99999〗已全部被使用，无法自动生成条码，请手工输入12位条码！"};
}

NewReagentBarcode GenerateNewReagentBarcode(Database& db) { return GenerateNewReagentBarcode(db, ProgramRandom()); }

BarcodeRenumbering AssignBarcodesToReagents(Database& db, const QList<qint64>& ids, QRandomGenerator& random,
                                            int attempts) {
    BarcodeRenumbering result;
    Transaction tx(db);
    if (!tx.ok()) return result;
    // Unread codes would be drawn again: nothing is renumbered.
    ValueRead<QSet<QString>> taken = StoredCodes(db);
    if (!taken.ok()) return result;
    CodePool pool(std::move(taken.value));
    for (qint64 id : ids) {
        const QString code = pool.take(random, attempts);
        if (code.isEmpty()) {
            result.codes.append(QString());
            ++result.skipped;
            continue;
        }
        // A code stored by someone else since the range was read fails on the unique index.
        if (!db.execute("UPDATE 试剂信息表 SET 条形码 = ? WHERE 试剂ID = ?", {code, id}) || db.rowsAffected() != 1) {
            result.codes.append(QString());
            ++result.skipped;
            continue;
        }
        result.codes.append(code);
        ++result.renumbered;
    }
    if (!WriteUsageLog(db, QStringLiteral("试剂编辑"), QStringLiteral("批量定义试剂条码信息")) || !tx.commit()) {
        return BarcodeRenumbering{false, 0, int(ids.size()), QStringList(ids.size(), QString())};
    }
    result.ok = true;
    return result;
}
