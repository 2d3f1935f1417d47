/*
 * Keeps the one KZXX row with ID 1, storing each of its six text columns enciphered under
 * SettingsTextKey(). ReadControlInfo deciphers the whole row, ReadControlValue deciphers one
 * column, and WriteControlInfo replaces the row in a transaction; ReminderDaysFromText turns the
 * reminder text into an int.
 */
#include "data/control_info.h"

#include <cmath>
#include <limits>

#include "platform/built_in_settings.h"
#include "platform/cipher.h"
#include "platform/database.h"
#include "platform/query_rows.h"

ControlInfoRecord NewDatabaseControlInfo() {
    return {QStringLiteral("30"),       QStringLiteral("检验科"), {}, {},
            QStringLiteral("加载窗口"), QStringLiteral("检验科")};
}

ControlInfoRecord ReadControlInfo(Database& db, QString* failure) {
    ControlInfoRecord info;
    // Set before the query, so a failed query or a missing row still returns it; only a failed
    // query fills failure.
    info.JSCK = QStringLiteral("不加载窗口");
    Recordset rs = db.query("SELECT TXTS, DWMC, DWJC, BFCK, JSCK, YJDM FROM KZXX WHERE ID = 1");
    if (!rs.ok() && failure) *failure = ReadFailureMessage(db);
    if (!rs.ok() || rs.atEnd()) return info;
    const QString key = SettingsTextKey();
    info.TXTS = DecipherText(rs.text(1), key);
    info.DWMC = DecipherText(rs.text(2), key);
    info.DWJC = DecipherText(rs.text(3), key);
    info.BFCK = DecipherText(rs.text(4), key);
    info.JSCK = DecipherText(rs.text(5), key);
    info.YJDM = DecipherText(rs.text(6), key);
    return info;
}

// column is pasted into the SQL text; a failed query, like a missing row, gives fallback.
QString ReadControlValue(Database& db, const QString& column, const QString& fallback) {
    Recordset rs = db.query("SELECT " + column + " FROM KZXX WHERE ID = 1");
    if (!rs.ok() || rs.atEnd()) return fallback;
    return DecipherText(rs.text(1), SettingsTextKey());
}

bool WriteControlInfo(Database& db, const ControlInfoRecord& info) {
    const QString key = SettingsTextKey();
    const QVariantList values = {EncipherText(info.TXTS, key), EncipherText(info.DWMC, key),
                                 EncipherText(info.DWJC, key), EncipherText(info.BFCK, key),
                                 EncipherText(info.JSCK, key), EncipherText(info.YJDM, key)};
    Transaction tx(db);
    // Delete, then insert, in one transaction; an early return leaves tx uncommitted.
    if (!tx.ok() || !db.execute("DELETE FROM KZXX WHERE ID = 1")) return false;
    if (!db.execute("INSERT INTO KZXX (ID, TXTS, DWMC, DWJC, BFCK, JSCK, YJDM) VALUES (1, ?, ?, ?, ?, ?, ?)", values))
        return false;
    return tx.commit();
}

int ReminderDaysFromText(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Non-numbers, NaN and infinities give 0; floor makes "-2.5" give -3; values beyond int's
    // range clamp to its limits.
    if (!ok || !std::isfinite(value)) return 0;
    const double whole = std::floor(value);
    if (whole > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (whole < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}
