#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QWidget;

// Draws the EAN-13 symbol of a reagent barcode: bars, with the human-readable digits under
// them (the leading digit left of the bars, two groups of six between the guard bars).
//
// The object is made without a window; host() gives it a child window on a drawing board,
// and that window paints the symbol, so anything that captures the board (QWidget::grab,
// QWidget::render into a pixmap, an image or a QPicture) gets the bars with it. paint() draws
// the same symbol into any painter -- screen, image, picture or printer page -- from vector
// geometry, at the resolution of that device. For print, a board recorded into a QPicture
// (QWidget::render through a QPainter on the picture) keeps the bars as vectors; note that
// QPainter::drawPicture on a printer scales the picture by printer dpi / picture dpi on its own.
//
// Accepted text: a 12-digit body (the check digit is added) or a 13-digit code whose check
// digit is right. Any other text -- other lengths, non-digits, a wrong check digit -- draws
// no bars at all, only the white background: a label that scans as a different number would
// be worse than none. Leading and trailing spaces are ignored.
class BarcodeControl {
public:
    BarcodeControl();
    ~BarcodeControl();
    BarcodeControl(const BarcodeControl&) = delete;
    BarcodeControl& operator=(const BarcodeControl&) = delete;

    // Makes the control's window a child of `board` at that rectangle (pixels of the board).
    // A window hosted before is destroyed first.
    void host(QWidget* board, int left, int top, int width, int height);
    // Moves the window back to that rectangle; remembered when there is no window yet.
    void place(int left, int top, int width, int height);

    // A 12-digit body or a stored 13-digit code; see the class comment for what draws.
    void setText(const QString& text);
    QString text() const { return text_; }

    // The check digit of the 12-digit body as one character, by this system's own rule
    // (ComputeEan13CheckDigit). For a 13-digit text it is the check digit its first 12 digits
    // call for, whatever the 13th is. Text that is not 12 or 13 digits has no check
    // character: the result is empty.
    QString checkCharacter() const;

    // The 13 digits the symbol encodes, or empty text when the text draws no bars.
    QString symbolDigits() const;
    bool hasSymbol() const;

    // Invalidates the whole window; it is erased and repaints with the current symbol.
    void redraw();

    // Draws the symbol scaled to `target` (the painter's coordinates): a white background,
    // then the bars and digits. The bars keep the full width of the target; the digits take
    // the height their size leaves below the bars.
    void paint(QPainter& painter, const QRectF& target) const;

    // Destroys the hosted window; the object can be hosted again.
    void release();

    // The hosted window, or null when there is none (never hosted, released, or its board
    // has been destroyed).
    QWidget* widget() const;
    QRect geometry() const { return geometry_; }

private:
    struct Symbol;

    QString text_;
    std::unique_ptr<Symbol> symbol_;
    QPointer<QWidget> widget_;
    QRect geometry_;
};

// The program's two controls: MainBarcodeControl draws the labels on the main window's board,
// ReagentBarcodeControl the preview on the reagent editor's board. Both are null until
// CreateBarcodeControls() runs at start-up and again after ReleaseBarcodeControls() at exit.
BarcodeControl* MainBarcodeControl();
BarcodeControl* ReagentBarcodeControl();
void CreateBarcodeControls();
void ReleaseBarcodeControls();
