#pragma once

#include <QWidget>

class MainFrame;

// The stock-in work page.
class StockInPage : public QWidget {
    Q_OBJECT
public:
    StockInPage(MainFrame& frame, QWidget* parent = nullptr);

    // Selects the page, highlights its navigation label and lays it out.
    void ShowStockInPage();

private:
    MainFrame& frame_;
};
