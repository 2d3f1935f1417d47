#include "ui/window_parts.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QWheelEvent>
#include <QVBoxLayout>

#include "app/globals.h"
#include "platform/item_combo_box.h"
#include "platform/message_box.h"

namespace {

// The frame a desktop puts round a window that has not been shown yet: a title bar and
// thin edges, as the common desktops draw them.
const QMargins kUnknownFrame(8, 32, 8, 8);

QScreen* ScreenOf(const QWidget& window) {
    if (const QWidget* opener = window.parentWidget()) return opener->window()->screen();
    if (QScreen* screen = QGuiApplication::screenAt(window.geometry().center())) return screen;
    return QGuiApplication::primaryScreen();
}

// What the window's frame adds round its inside.
QMargins FrameOf(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    if (window.isVisible()) {
        const QRect inner = window.geometry();
        const QRect outer = window.frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    }
    return kUnknownFrame;
}

QScrollArea* BareScrollArea(QWidget* content) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Only a holder: Tab passes it by to the controls it holds, which it scrolls into view as
    // they take the focus. As a stop of its own it would hold the focus and show nothing.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    return area;
}

// Moves the window's layout, with the controls it holds, onto a page in a scroll area that
// becomes the window's only content.
void ScrollWindowContent(QWidget& window) {
    auto* content = new QWidget;
    content->setLayout(window.layout());  // takes the layout and its controls off the window
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(BareScrollArea(content));
}

// `frame` moved by the least distance that puts it inside `area` where it can.
QPoint KeptInside(const QRect& frame, const QRect& area) {
    const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    return QPoint(x, y);
}

// How a heading looks, as style sheet declarations.
const char* const kHeadingLook = "font-size: 16pt; font-weight: bold; color: #184d8f;";

void StyleAsHeading(QLabel& label, const QString& look) {
    label.setObjectName(QStringLiteral("标签_主标题"));
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet(look);
}

}  // namespace

QLabel* MakeHeadingLabel(QWidget* parent, const QString& text, int height) {
    auto* label = new QLabel(text, parent);
    StyleAsHeading(*label, QString::fromLatin1(kHeadingLook));
    label->setFixedHeight(height);
    return label;
}

void FitWindowToScreen(QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FrameOf(window);
    const QSize room = area.size().shrunkBy(frame);

    QSize wanted = window.testAttribute(Qt::WA_Resized) ? window.size() : window.sizeHint();
    if (const QLayout* layout = window.layout()) {
        const QSize needed = layout->totalMinimumSize();
        wanted = wanted.expandedTo(needed);  // as much of the content as the screen shows
        if (needed.width() > room.width() || needed.height() > room.height()) ScrollWindowContent(window);
    }
    window.setMinimumSize(window.minimumSize().boundedTo(room));
    const QSize size = wanted.boundedTo(room);
    window.resize(size);

    // A dialog nobody placed is centred over its opener when shown, inside the area.
    if (!window.testAttribute(Qt::WA_Moved) && qobject_cast<QDialog*>(&window)) return;
    QRect outer(window.pos(), size.grownBy(frame));
    if (!window.testAttribute(Qt::WA_Moved)) outer.moveCenter(area.center());
    window.move(KeptInside(outer, area));
}

QScrollArea* ScrollablePage(QWidget* page) { return BareScrollArea(page); }

void ArrangePanelBesideGrid(QWidget& view, QWidget* panel, QLabel* caption, QWidget* grid) {
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(caption);
    right->addWidget(grid, 1);
    auto* layout = new QHBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addLayout(right, 1);
}

QString FillPickList(ItemComboBox* box, const RowsRead<KeyedText>& items) {
    box->clear();
    for (const KeyedText& item : items) box->addItemWithValue(item.text, item.key);
    box->setCurrentIndexQuietly(-1);
    return items.failure;
}

void WriteDocumentNumber(QLineEdit* box, const QString& number, const std::function<void()>& load) {
    if (box->text() == number)
        load();
    else
        box->setText(number);
}

bool ShowReadFailure(const QString& failure, QWidget* parent) {
    if (failure.isEmpty()) return false;
    ShowMessage(failure, kTipTitle, Mb::IconError, parent);
    return true;
}

namespace {

// The text on one line: each line break, CR LF counted as one, becomes a blank.
QString OnOneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak :
         {QChar(u'\n'), QChar(u'\r'), QChar(u'\v'), QChar(u'\f'), QChar(0x0085), QChar(0x2028), QChar(0x2029)})
        text.replace(lineBreak, QLatin1Char(' '));
    return text;
}

}  // namespace

HiddenTabsWidget::HiddenTabsWidget(QWidget* parent) : QTabWidget(parent) {
    tabBar()->hide();
    // The widget hands the focus on to its row of tabs: hidden, the row would take Tab and keep it.
    tabBar()->setFocusPolicy(Qt::NoFocus);
}

QSize HiddenTabsWidget::minimumSizeHint() const {
    QSize needed(0, 0);
    for (int i = 0; i < count(); ++i)
        needed = needed.expandedTo(widget(i)->minimumSizeHint()).expandedTo(widget(i)->minimumSize());
    return needed;
}

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void OneLineLabel::setWholeText(const QString& text, const QString& kept) {
    whole_ = text;
    keptLength_ = text.endsWith(kept) ? kept.size() : 0;
    FitText();
    updateGeometry();
}

QSize OneLineLabel::HintFor(const QString& text) const {
    const QMargins edges = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(text) + edges.left() + edges.right() + 2 * margin(),
                 fontMetrics().height() + edges.top() + edges.bottom() + 2 * margin());
}

QSize OneLineLabel::sizeHint() const { return HintFor(OnOneLine(whole_)); }

QSize OneLineLabel::minimumSizeHint() const { return HintFor(QStringLiteral("…")); }

void OneLineLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    FitText();
}

void OneLineLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitText();
        updateGeometry();
    }
}

void OneLineLabel::FitText() {
    const QFontMetrics metrics = fontMetrics();
    const int room = std::max(0, contentsRect().width() - 2 * margin());
    const QString lead = OnOneLine(whole_.chopped(keptLength_));
    const QString kept = OnOneLine(whole_.right(keptLength_));
    QString shown = lead + kept;
    if (metrics.horizontalAdvance(shown) > room && kept.isEmpty()) {
        shown = metrics.elidedText(shown, Qt::ElideRight, room);
    } else if (metrics.horizontalAdvance(shown) > room) {
        // The lead gives way to the kept end; where the kept end alone fills the room, the
        // lead goes altogether and the kept end is cut in its turn, keeping its start (the count).
        QString cut = metrics.elidedText(lead, Qt::ElideRight, room - metrics.horizontalAdvance(kept));
        if (cut.isEmpty()) cut = QStringLiteral("…");
        shown =
            metrics.horizontalAdvance(cut + kept) <= room ? cut + kept : metrics.elidedText(kept, Qt::ElideRight, room);
    }
    QLabel::setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
}

DataHeadingLabel::DataHeadingLabel(QWidget* parent, const QString& text, int height)
    : QLabel(text, parent), designedHeight_(height), scroller_(new QScrollBar(Qt::Vertical, this)) {
    // Named by its class, the look stays off the scroll bar, which a bare declaration would
    // give the heading's large type too.
    StyleAsHeading(*this, QStringLiteral("DataHeadingLabel { %1 }").arg(QString::fromLatin1(kHeadingLook)));
    setTextFormat(Qt::PlainText);
    setMinimumHeight(height);
    scroller_->setSingleStep(1);
    scroller_->setPageStep(kMostLines);
    scroller_->hide();
    connect(scroller_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    FitScroller();
}

void DataHeadingLabel::setText(const QString& text) {
    QLabel::setText(text);
    scroller_->setValue(0);
    FitScroller();
    updateGeometry();
}

int DataHeadingLabel::TextWidth(int labelWidth) const {
    const QMargins edges = contentsMargins();
    return std::max(0, labelWidth - edges.left() - edges.right() - 2 * margin());
}

QStringList DataHeadingLabel::LinesAt(const QString& shown, int textWidth) const {
    QStringList lines;
    QTextLayout layout(shown, font(), this);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(textWidth);
        lines << shown.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

const QStringList& DataHeadingLabel::LinesIn(int labelWidth) const {
    ensurePolished();  // the heading's type comes with its style sheet
    const QString shown = OnOneLine(text());
    if (shown == laidText_ && labelWidth == laidWidth_ && font() == laidFont_) return laidLines_;
    laidText_ = shown;
    laidWidth_ = labelWidth;
    laidFont_ = font();
    const int width = TextWidth(labelWidth);
    laidLines_ = LinesAt(shown, width);
    if (laidLines_.size() > kMostLines) laidLines_ = LinesAt(shown, std::max(0, width - ScrollerWidth()));
    return laidLines_;
}

int DataHeadingLabel::ScrollerWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

int DataHeadingLabel::ShownLineCount(int labelWidth) const {
    return int(std::clamp<qsizetype>(LinesIn(labelWidth).size(), 1, kMostLines));
}

QRect DataHeadingLabel::LinesRect() const {
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const int high = ShownLineCount(width()) * fontMetrics().lineSpacing();
    return QRect(room.left(), room.top() + (room.height() - high) / 2, room.width(), high);
}

void DataHeadingLabel::FitScroller() {
    const qsizetype lines = LinesIn(width()).size();
    scroller_->setRange(0, int(std::max<qsizetype>(0, lines - kMostLines)));
    scroller_->setVisible(lines > kMostLines);
    const QRect place = LinesRect();
    scroller_->setGeometry(place.right() + 1 - ScrollerWidth(), place.top(), ScrollerWidth(), place.height());
}

QStringList DataHeadingLabel::shownLines() const {
    return LinesIn(width()).mid(scroller_->isVisible() ? scroller_->value() : 0, kMostLines);
}

int DataHeadingLabel::heightForWidth(int width) const {
    return designedHeight_ + (ShownLineCount(width) - 1) * fontMetrics().lineSpacing();
}

QSize DataHeadingLabel::sizeHint() const {
    ensurePolished();
    const QMargins edges = contentsMargins();
    return QSize(fontMetrics().horizontalAdvance(OnOneLine(text())) + edges.left() + edges.right() + 2 * margin(),
                 designedHeight_);
}

QSize DataHeadingLabel::minimumSizeHint() const {
    ensurePolished();
    const QMargins edges = contentsMargins();
    // Room for a character a line beside the scroll bar: the text wraps, so it never holds
    // its window wider.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("〖")) + ScrollerWidth() + edges.left() +
                     edges.right() + 2 * margin(),
                 designedHeight_);
}

void DataHeadingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    FitScroller();
}

void DataHeadingLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        FitScroller();
        updateGeometry();
    }
}

void DataHeadingLabel::wheelEvent(QWheelEvent* event) {
    if (scroller_->isVisible())
        QApplication::sendEvent(scroller_, event);
    else
        QLabel::wheelEvent(event);
}

void DataHeadingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    const QStringList lines = shownLines();
    QRect place = LinesRect();
    if (scroller_->isVisible()) place.setRight(place.right() - ScrollerWidth());
    const int step = fontMetrics().lineSpacing();
    if (lines.size() <= 1) {  // as a fixed heading draws its one line
        painter.drawText(contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin())),
                         Qt::AlignCenter, lines.value(0));
        return;
    }
    for (QString line : lines) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);  // a blank the line broke after
        painter.drawText(QRect(place.left(), place.top(), place.width(), step), Qt::AlignCenter, line);
        place.translate(0, step);
    }
}
