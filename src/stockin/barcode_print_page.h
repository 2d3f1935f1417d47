#pragma once

#include <QWidget>

class MainFrame;

// The barcode-label work page. Its drawing board 画板1 hosts the main barcode control.
class BarcodePrintPage : public QWidget {
    Q_OBJECT
public:
    BarcodePrintPage(MainFrame& frame, QWidget* parent = nullptr);

    void ShowBarcodePrintPage();

    QWidget* board() const { return board_; }

private:
    MainFrame& frame_;
    QWidget* board_;
};
