#pragma once

#include <QWidget>

class MainFrame;

// The stock-out work page.
class StockOutPage : public QWidget {
    Q_OBJECT
public:
    StockOutPage(MainFrame& frame, QWidget* parent = nullptr);

    void ShowStockOutPage();

private:
    MainFrame& frame_;
};

// The write-off work page.
class WriteOffPage : public QWidget {
    Q_OBJECT
public:
    WriteOffPage(MainFrame& frame, QWidget* parent = nullptr);

    void ShowWriteOffPage();

private:
    MainFrame& frame_;
};
