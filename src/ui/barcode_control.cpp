#include "ui/barcode_control.h"

#include "catalog/ean13.h"

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QScopeGuard>
#include <QWidget>

#include <zint.h>

#include <algorithm>

namespace {

constexpr char kDigitFont[] = "Noto Sans CJK SC";
// Digits are shaped at this pixel size and scaled to the size the target calls for, so
// they keep their proportions at any resolution.
constexpr double kReferencePixels = 100.0;

bool IsAllDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The 13 digits a text stands for, or empty text when it must draw nothing.
QString SymbolDigitsOf(const QString& text) {
    if (!IsAllDigits(text)) return QString();
    if (text.size() == 12) return text + QString::number(ComputeEan13CheckDigit(text));
    if (text.size() == 13 && IsValidEan13(text)) return text;
    return QString();
}

// The window the control shows on its board: it only paints the control's symbol.
class BarcodeWindow final : public QWidget {
public:
    BarcodeWindow(const BarcodeControl* control, QWidget* board) : QWidget(board), control_(control) {
        setObjectName(QStringLiteral("barcodeControl"));
        setAttribute(Qt::WA_OpaquePaintEvent);  // paint() covers every pixel
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        control_->paint(painter, QRectF(rect()));
    }

private:
    const BarcodeControl* control_;
};

}  // namespace

// The symbol as zint lays it out, in zint's vector units (two per module), quiet zones included.
struct BarcodeControl::Symbol {
    struct Bar {
        double left, top, right, bottom;
    };
    struct Digits {
        QString text;
        double x, baseline;
        int align;  // zint's: 0 centred on x, 1 starting at x, 2 ending at x
    };

    QString digits;
    double width = 0, height = 0;
    double shortBarBottom = 0;  // the bottom of the ordinary bars; the guard bars reach lower
    double fontSize = 0;
    QList<Bar> bars;
    QList<Digits> texts;

    static std::unique_ptr<Symbol> Encode(const QString& digits);
    void paint(QPainter& painter, const QRectF& target) const;

private:
    double roomFor(const Digits& digits) const;
};

std::unique_ptr<BarcodeControl::Symbol> BarcodeControl::Symbol::Encode(const QString& digits) {
    zint_symbol* z = ZBarcode_Create();
    if (!z) return nullptr;
    const auto cleanup = qScopeGuard([z] { ZBarcode_Delete(z); });
    z->symbology = BARCODE_EANX;
    z->output_options = BARCODE_QUIET_ZONES;
    const QByteArray data = digits.toLatin1();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(z, reinterpret_cast<const unsigned char*>(data.constData()),
                                                     int(data.size()), 0);
    // zint checks the check digit on its own; it must agree with ours and take all 13 digits.
    if (rc >= ZINT_ERROR || !z->vector || QString::fromUtf8(reinterpret_cast<const char*>(z->text)) != digits)
        return nullptr;

    auto symbol = std::make_unique<Symbol>();
    symbol->digits = digits;
    symbol->width = z->vector->width;
    symbol->height = z->vector->height;
    symbol->shortBarBottom = symbol->height;
    for (const zint_vector_rect* r = z->vector->rectangles; r; r = r->next) {
        if (r->colour != -1)  // only foreground rectangles are bars
            continue;
        symbol->bars.append({r->x, r->y, double(r->x) + r->width, double(r->y) + r->height});
        symbol->shortBarBottom = std::min(symbol->shortBarBottom, double(r->y) + r->height);
    }
    for (const zint_vector_string* s = z->vector->strings; s; s = s->next) {
        symbol->texts.append(
            {QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length), s->x, s->y, s->halign});
        symbol->fontSize = std::max(symbol->fontSize, double(s->fsize));
    }
    if (symbol->bars.isEmpty() || symbol->width <= 0 || symbol->height <= 0) return nullptr;
    return symbol;
}

// The width a digit group may take without running into a guard bar or off the symbol.
double BarcodeControl::Symbol::roomFor(const Digits& digits) const {
    double leftLimit = 0, rightLimit = width;
    for (const Bar& bar : bars) {
        if (bar.bottom <= shortBarBottom) continue;  // only the guard bars reach down beside the digits
        if (bar.right <= digits.x)
            leftLimit = std::max(leftLimit, bar.right);
        else if (bar.left >= digits.x)
            rightLimit = std::min(rightLimit, bar.left);
    }
    switch (digits.align) {
        case 1:
            return rightLimit - digits.x;
        case 2:
            return digits.x - leftLimit;
        default:
            return 2 * std::min(digits.x - leftLimit, rightLimit - digits.x);
    }
}

void BarcodeControl::Symbol::paint(QPainter& painter, const QRectF& target) const {
    // Across, the symbol fills the target. Down, the digits and the stretch of the guard bars
    // keep their size relative to the bars' width (smaller when the target is low), and the
    // ordinary bars take the rest of the height.
    const double sx = target.width() / width;
    const double unit = std::min(sx, target.height() / height);
    const double below = (height - shortBarBottom) * unit;
    const double barScale = (target.height() - below) / shortBarBottom;
    const auto mapX = [&](double x) { return target.left() + x * sx; };
    const auto mapY = [&](double y) {
        return y <= shortBarBottom ? target.top() + y * barScale : target.bottom() - (height - y) * unit;
    };

    // Unsmoothed, a raster device gets whole pixels of black and white, with each edge on the
    // pixel nearest to it; printers and pictures keep the exact edges.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Bar& bar : bars)
        painter.fillRect(QRectF(QPointF(mapX(bar.left), mapY(bar.top)), QPointF(mapX(bar.right), mapY(bar.bottom))),
                         Qt::black);

    if (texts.isEmpty() || fontSize <= 0) return;
    QFont font(QString::fromLatin1(kDigitFont));
    font.setPixelSize(int(kReferencePixels));
    const QFontMetricsF metrics(font, painter.device());
    double scale = fontSize * unit / kReferencePixels;
    for (const Digits& d : texts) {
        const double advance = metrics.horizontalAdvance(d.text);
        if (advance > 0) scale = std::min(scale, 0.92 * roomFor(d) * sx / advance);
    }
    if (scale <= 0) return;
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Digits& d : texts) {
        const double advance = metrics.horizontalAdvance(d.text);
        const double start = d.align == 1 ? 0 : d.align == 2 ? -advance : -advance / 2;
        painter.save();
        painter.translate(mapX(d.x), mapY(d.baseline));
        painter.scale(scale, scale);
        painter.drawText(QPointF(start, 0), d.text);
        painter.restore();
    }
}

BarcodeControl::BarcodeControl() = default;

BarcodeControl::~BarcodeControl() { release(); }

void BarcodeControl::host(QWidget* board, int left, int top, int width, int height) {
    release();
    geometry_ = QRect(left, top, width, height);
    if (!board) return;
    widget_ = new BarcodeWindow(this, board);
    widget_->setGeometry(geometry_);
    widget_->show();
}

void BarcodeControl::place(int left, int top, int width, int height) {
    geometry_ = QRect(left, top, width, height);
    if (widget_) widget_->setGeometry(geometry_);
}

void BarcodeControl::setText(const QString& text) {
    text_ = text;
    const QString digits = SymbolDigitsOf(text.trimmed());
    if (digits.isEmpty())
        symbol_.reset();
    else if (!symbol_ || symbol_->digits != digits)
        symbol_ = Symbol::Encode(digits);
    if (widget_) widget_->update();
}

QString BarcodeControl::checkCharacter() const {
    const QString text = text_.trimmed();
    if ((text.size() != 12 && text.size() != 13) || !IsAllDigits(text)) return QString();
    return QString::number(ComputeEan13CheckDigit(text.left(12)));
}

QString BarcodeControl::symbolDigits() const { return symbol_ ? symbol_->digits : QString(); }

bool BarcodeControl::hasSymbol() const { return symbol_ != nullptr; }

void BarcodeControl::redraw() {
    if (widget_) widget_->update();
}

void BarcodeControl::paint(QPainter& painter, const QRectF& target) const {
    if (target.width() <= 0 || target.height() <= 0) return;
    painter.save();
    painter.fillRect(target, Qt::white);
    if (symbol_) symbol_->paint(painter, target);
    painter.restore();
}

QWidget* BarcodeControl::widget() const { return widget_.data(); }

void BarcodeControl::release() {
    delete widget_.data();  // null when never hosted or when the board took it along
    widget_ = nullptr;
}

namespace {

std::unique_ptr<BarcodeControl>& MainControlSlot() {
    static std::unique_ptr<BarcodeControl> control;
    return control;
}

std::unique_ptr<BarcodeControl>& ReagentControlSlot() {
    static std::unique_ptr<BarcodeControl> control;
    return control;
}

}  // namespace

BarcodeControl* MainBarcodeControl() { return MainControlSlot().get(); }

BarcodeControl* ReagentBarcodeControl() { return ReagentControlSlot().get(); }

void CreateBarcodeControls() {
    for (auto* slot : {&MainControlSlot(), &ReagentControlSlot()}) {
        if (!*slot) *slot = std::make_unique<BarcodeControl>();
    }
}

void ReleaseBarcodeControls() {
    for (auto* slot : {&MainControlSlot(), &ReagentControlSlot()})
        slot->reset();  // the destructor destroys a hosted window
}
