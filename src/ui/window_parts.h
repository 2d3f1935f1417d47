#pragma once

#include <QLabel>
#include <QString>
#include <QTabWidget>
#include <functional>

#include "platform/query_rows.h"

class ItemComboBox;
class QLineEdit;
class QScrollBar;
class QScrollArea;
class QWidget;

// Shows the failure of a read (RowsRead::failure and the outcomes that carry it) when there
// is one, as an error; true when there was one.
bool ShowReadFailure(const QString& failure, QWidget* parent);

// Fills a pick list with the items read, none chosen; a list that could not be read stays
// empty, and its failure is returned for the window to show.
QString FillPickList(ItemComboBox* box, const RowsRead<KeyedText>& items);

// Writes a document number into a number box whose every change loads the document it names,
// and has `load` load it when the box holds that number already: the same text raises no
// change, yet the list below may show other lines by then (a node of the history tree, or
// none once the expand button emptied it). Every number a page writes into such a box goes
// through here, so that the list follows the box as it does while the user types.
void WriteDocumentNumber(QLineEdit* box, const QString& number, const std::function<void()>& load);

// The heading along the top of a window (标签_主标题): one line of fixed text, centred in
// large type, `height` high.
QLabel* MakeHeadingLabel(QWidget* parent, const QString& text, int height);

// A heading that names data (a reagent, a certificate's owner), which may be longer than its
// window is wide. It looks as MakeHeadingLabel's while its text fits on one line; a longer
// text wraps onto further lines, between words where it can and anywhere in a word longer
// than a line, and the heading grows by a line's height for each: heightForWidth, so that a
// layout makes room, and a window that places it by hand asks it the same. It grows to
// kMostLines lines at most, so that a name of any length leaves its window on the screen; a
// text that needs more shows kMostLines of its lines at a time beside a scroll bar, which the
// mouse wheel over the heading turns too. Nothing of the text is ever left out. Line breaks
// in the text show as blanks.
class DataHeadingLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kMostLines = 4;

    DataHeadingLabel(QWidget* parent, const QString& text, int height);

    // Shows `text` from its first line (QLabel::setText would leave the scroll bar unfitted).
    void setText(const QString& text);

    // The lines shown at the label's present width and scroll position.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int TextWidth(int labelWidth) const;
    int ScrollerWidth() const;
    QStringList LinesAt(const QString& shown, int textWidth) const;
    // Every line of the text in a label `labelWidth` wide, beside the scroll bar where needed.
    // The last answer is kept, as painting and the layout ask for it again and again.
    const QStringList& LinesIn(int labelWidth) const;
    int ShownLineCount(int labelWidth) const;
    // Where the lines shown stand, centred in the label as a one-line heading's text is.
    QRect LinesRect() const;
    void FitScroller();

    int designedHeight_;
    QScrollBar* scroller_;
    mutable QString laidText_;
    mutable int laidWidth_ = -1;
    mutable QFont laidFont_;
    mutable QStringList laidLines_;
};

// The report views' arrangement: `panel` at the left edge, full height; `caption` along the
// top of the rest, `grid` below it down to the bottom.
void ArrangePanelBesideGrid(QWidget& view, QWidget* panel, QLabel* caption, QWidget* grid);

// Fits a window to the screen it opens on, so that every control stays reachable on a
// screen as small as 1366 x 768 less its taskbar: the window's outer size is at most the
// screen's available area (QScreen::availableGeometry), its laid-out content moves into a
// scroll area when the layout cannot shrink that far, and a window placed by its code is
// moved back onto that area (a dialog left unplaced is centred over its opener by Qt, which
// keeps it on the area too).
//
// Every window calls it once, last in its constructor, after its layout is complete:
//     FitWindowToScreen(*this);
// A window whose layout already fits is left as it is. Work pages of the main window do
// not call it: the main window shows each page in a ScrollablePage.
void FitWindowToScreen(QWidget& window);

// A scroll area showing `page` at the area's size, or at the page's minimum size with
// scroll bars where the area is smaller. Laid-out pages need nothing more; a page that
// places its controls by hand (in resizeEvent) sets the minimum size its controls need,
// so that the area scrolls instead of cutting them off. Tab never stops on the area itself,
// only on the page's controls, each scrolled into view as it takes the focus.
QScrollArea* ScrollablePage(QWidget* page);

// A page control whose row of tabs stays hidden, its pages turned by the program. It asks
// for the room its pages need and no more: a QTabWidget counts its tab row even while the
// row is hidden, which would make a window at its smallest size scroll for nothing. Tab
// passes it by to the controls of its page (a QTabWidget with its row merely hidden takes
// Tab and keeps it, so the focus goes no further).
class HiddenTabsWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit HiddenTabsWidget(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
};

// A label that keeps a value to one line in whatever width its layout gives it: the whole
// text while it fits, otherwise cut short with "…" and whole in the tooltip. Line breaks
// stored in the text (CR, LF, U+2028...) show as blanks; the tooltip holds the stored text
// whenever the shown one differs from it. `kept`, the end of the text (a caption's count and
// total), stays whole while the label has room for it: the text before it gives way first.
// In a label narrower than `kept`, what shows is as much of `kept` as fits, never the text
// before it.
// It fits the text again whenever its width or font changes. It asks for the room of the
// whole text but makes do with the width of "…": a long value never forces its window wider
// or taller. The text is shown as plain text.
class OneLineLabel : public QLabel {
    Q_OBJECT
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    void setWholeText(const QString& text, const QString& kept = QString());
    const QString& wholeText() const { return whole_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitText();
    QSize HintFor(const QString& text) const;

    QString whole_;
    qsizetype keptLength_ = 0;  // of whole_'s end, kept whole
};
