#pragma once

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPrinter>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidgetItem>

#include "app/globals.h"
#include "app/main_frame.h"
#include "platform/database.h"
#include "platform/program_folder.h"
#include "ui/report_printer.h"

// The main window as the benchmarked pages see it: its own connection to the program
// folder's database, nothing else.
class BenchFrame : public MainFrame {
public:
    BenchFrame() : BenchFrame(DatabaseFilePath()) {}
    explicit BenchFrame(const QString& file) { db_.open(file); }
    Database& database() override { return db_; }
    void ResetNavigationLabels() override {}
    void HighlightNavigationLabel(int) override {}
    void SelectPage(int) override {}
    QWidget* frameWindow() override { return nullptr; }

private:
    Database db_;
};

// Times expanding a tree node again and again (each expansion reloads its children).
inline void TimeExpansion(benchmark::State& state, QTreeWidgetItem* node) {
    for (auto _ : state) {
        state.PauseTiming();
        node->setExpanded(false);
        state.ResumeTiming();
        node->setExpanded(true);
    }
    state.counters["children"] = node->childCount();
}

// Times typing `text` into a search box whose text change runs the search and fills the
// grid; before each round the box quietly holds other text.
inline void TimeTyping(benchmark::State& state, QLineEdit* box, const QString& text) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            const QSignalBlocker quiet(box);
            box->setText(QStringLiteral("#"));
        }
        state.ResumeTiming();
        box->setText(text);
    }
    state.SetLabel(text.isEmpty() ? "(empty: all)" : text.toStdString());
}

// Times laying a built sheet out on A4 as a PDF print does (its columns fitted to the figures,
// its rows to the type and held to the page) and cutting it into pages.
inline void TimePagination(benchmark::State& state, const ReportGrid& sheet) {
    const ReportPrinter printer(sheet);
    QPrinter probe(QPrinter::HighResolution);
    printer.configurePrinter(probe);
    probe.setOutputFormat(QPrinter::PdfFormat);
    size_t pages = 0;
    for (auto _ : state) pages = printer.paginate(probe).size();
    state.counters["pages"] = double(pages);
}

// The administrator logged in with every right, as the booking pages expect.
inline void LogInBenchUser() {
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserId = QStringLiteral("1");
    CurrentUserRights = QString(33, '1');
}

// Steps through every row and column of one statement as SQLite gives them, the way the
// logic's reads do, and returns the number of rows: the "bare query" of the benchmarks.
inline qsizetype StepStatement(Database& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db.handle());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& value : params) q.addBindValue(value);
    q.exec();
    const int columns = q.record().count();
    qsizetype rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

// The same through the program's own row reader (Database::eachRow): every column of every
// row read once as a value, nothing kept.
inline qsizetype StepStatementDirect(Database& db, const QString& sql, const QVariantList& params) {
    qsizetype rows = 0;
    db.eachRow(sql, params, [&rows](const RowCursor& row) {
        for (int c = 1, columns = row.columnCount(); c <= columns; ++c) benchmark::DoNotOptimize(row.value(c));
        ++rows;
    });
    return rows;
}
