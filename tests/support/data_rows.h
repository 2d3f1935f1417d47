#pragma once

#include <QString>
#include <QTest>
#include <initializer_list>

// Adds the text columns `first` and `second` to the test's table and one row for each pair of
// their values, named "first, second".
inline void AddRowsForEachPair(const char* first, std::initializer_list<const char*> firsts, const char* second,
                               std::initializer_list<const char*> seconds) {
    QTest::addColumn<QString>(first);
    QTest::addColumn<QString>(second);
    for (const char* a : firsts)
        for (const char* b : seconds)
            QTest::newRow(qPrintable(QString("%1, %2").arg(a, b))) << QString(a) << QString(b);
}
