#pragma once

// One laboratory for the yearly summary tests. Stock-outs ("2") and write-offs ("3"):
//   2025-12-31 out   生化室  2 @ 1.005
//   2026-01-01 out   生化室  3 @ 2.5
//   2026-01-15 w-off 免疫室  1 @ 3.333
//   2026-01-20 out   免疫室  1 @ 3.333     (January's 免疫室: 3.33 of each kind, 6.66)
//   2026-03-10 out   (NULL)  2 @ 5
//   2026-03-11 w-off ""      1 @ 4         (the missing department, NULL or empty)
//   2026-12-31 out   生化室  1 @ 0.125     (shown 0.13)
//   2027-01-01 out   急诊室  1 @ 100       (a department of another year only)
// and a stock-in of 2026-02-01 that names a department (检验科) no stock-out names.
#include <QString>
#include <QVariant>

#include "platform/database.h"

namespace reports_test {

inline void AddYearlyMovement(Database& db, const char* flag, const char* date, const QVariant& department,
                              double quantity, double price) {
    db.execute("INSERT INTO 试剂变动 (变动标志, 登记日期, 试剂ID, 数量, 单价, 认领部门) VALUES (?, ?, 1, ?, ?, ?)",
               {QString::fromLatin1(flag), QString::fromLatin1(date), quantity, price, department});
}

inline void FillYearlyFixture(Database& db) {
    const QVariant none = QVariant(QMetaType::fromType<QString>());
    AddYearlyMovement(db, "2", "2025-12-31", QStringLiteral("生化室"), 2, 1.005);
    AddYearlyMovement(db, "2", "2026-01-01", QStringLiteral("生化室"), 3, 2.5);
    AddYearlyMovement(db, "3", "2026-01-15", QStringLiteral("免疫室"), 1, 3.333);
    AddYearlyMovement(db, "2", "2026-01-20", QStringLiteral("免疫室"), 1, 3.333);
    AddYearlyMovement(db, "2", "2026-03-10", none, 2, 5);
    AddYearlyMovement(db, "3", "2026-03-11", QString(""), 1, 4);
    AddYearlyMovement(db, "2", "2026-12-31", QStringLiteral("生化室"), 1, 0.125);
    AddYearlyMovement(db, "2", "2027-01-01", QStringLiteral("急诊室"), 1, 100);
    AddYearlyMovement(db, "1", "2026-02-01", QStringLiteral("检验科"), 10, 9);
}

}  // namespace reports_test
