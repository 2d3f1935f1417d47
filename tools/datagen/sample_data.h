#pragma once

#include <QDate>
#include <QString>

class Database;

// What the sample data generator makes. The same plan with the same seed gives the
// same data, row for row, on a new database.
struct SampleDataSpec {
    int reagents = 5000;
    int suppliers = 60;
    int manufacturers = 120;
    int itemsPerCategory = 12;  // departments, reagent groups, units and storage places
    int persons = 40;           // receiving persons (lookup category 2)
    qint64 movements = 1000000;
    int years = 10;  // the movements span this many years up to lastDate
    QDate lastDate = QDate::currentDate();
    quint32 seed = 20261214;
    bool usageLog = true;    // one usage-log row per booked document
    int ordersPerMonth = 4;  // purchase orders, about this many a month; 0 makes none
};

// Fills a database made by EnsureDatabaseFile with lookup items, suppliers,
// manufacturers, reagents, `plan.movements` movement rows in date order, the stock
// rows that follow from them, (optionally) usage-log rows, and a few purchase modules
// with purchase orders of every kind over the same years, all in one transaction.
// Refuses a database that already holds movements or stock. Items, names and barcodes
// already present are kept and not made twice.
bool FillSampleData(Database& db, const SampleDataSpec& plan, QString* error = nullptr);
