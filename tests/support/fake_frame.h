#pragma once

#include "app/main_frame.h"
#include "platform/database.h"

// The main window as far as a work page sees it: its own connection to the given
// database file, and a record of what the page highlighted and selected.
class FakeFrame : public MainFrame {
public:
    explicit FakeFrame(const QString& databaseFile) { db_.open(databaseFile); }
    Database& database() override { return db_; }
    void ResetNavigationLabels() override {}
    void HighlightNavigationLabel(int tag) override { highlighted = tag; }
    void SelectPage(int page) override { selected = page; }
    QWidget* frameWindow() override { return nullptr; }

    int highlighted = 0;
    int selected = -1;

private:
    Database db_;
};
