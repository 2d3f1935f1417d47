#pragma once

#include "app/main_frame.h"
#include "platform/database.h"
#include "platform/program_folder.h"

// The main window as a page benchmark needs it: its own connection to the program
// folder's database, and nothing to highlight or select.
class BenchFrame : public MainFrame {
public:
    BenchFrame() { db_.open(DatabaseFilePath()); }
    Database& database() override { return db_; }
    void ResetNavigationLabels() override {}
    void HighlightNavigationLabel(int) override {}
    void SelectPage(int) override {}
    QWidget* frameWindow() override { return nullptr; }

private:
    Database db_;
};
