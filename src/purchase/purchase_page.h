/*
 * Declares the purchasing work page widget, which keeps its MainFrame by reference.
 */
#pragma once

#include <QWidget>

class MainFrame;

// The purchasing work page.
class PurchasePage : public QWidget {
    Q_OBJECT
public:
    PurchasePage(MainFrame& frame, QWidget* parent = nullptr);

    void ShowPurchasePage();

private:
    MainFrame& frame_;
};
