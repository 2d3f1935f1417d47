#include "status/reagent_overview_window.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QPainter>

#include "app/globals.h"
#include "platform/clickable_label.h"
#include "platform/database.h"
#include "platform/program_folder.h"
#include "platform/title_strip.h"
#include "status/alert_window.h"
#include "ui/window_parts.h"

namespace {

constexpr int kClientWidth = 704;
constexpr int kClientHeight = 532;

struct FigurePlace {
    const char* caption;
    QRect place;
};

// Captions and places of the twenty-three figures, in the order of OverviewFigure.
const FigurePlace kFigurePlaces[kOverviewFigureCount] = {
    {"所有入库", {224, 63, 88, 16}},    {"今年入库", {224, 83, 88, 16}},    {"本季入库", {224, 105, 88, 16}},
    {"本月入库", {224, 128, 88, 16}},   {"今日入库", {224, 147, 88, 16}},   {"所有出库", {572, 62, 88, 16}},
    {"今年出库", {572, 83, 88, 16}},    {"本季出库", {572, 105, 88, 16}},   {"本月出库", {573, 127, 88, 16}},
    {"今日出库", {573, 148, 88, 16}},   {"所有报损", {226, 224, 88, 16}},   {"今年报损", {226, 244, 88, 16}},
    {"本季报损", {226, 266, 88, 16}},   {"本月报损", {225, 288, 88, 16}},   {"今日报损", {225, 308, 88, 16}},
    {"所有库存", {587, 224, 75, 16}},   {"已失效库存", {594, 247, 68, 16}}, {"将过期库存", {592, 268, 70, 16}},
    {"超上限库存", {592, 288, 70, 16}}, {"超下限库存", {592, 309, 70, 16}}, {"全部试剂", {224, 424, 65, 16}},
    {"在用试剂", {223, 469, 65, 16}},   {"停用试剂", {224, 446, 65, 16}},
};

// The amounts take more room than the blank line the picture leaves them: thirteen
// significant digits, a point and a sign ("-3134166275.318") at the label's type. Their
// labels reach further left, and their captions move along.
constexpr int kAmountRoom = 20;

QRect FigureRect(int i) {
    QRect place = kFigurePlaces[i].place;
    if (i < int(OverviewFigure::KindsAll)) place.setLeft(place.left() - kAmountRoom);
    return place;
}

struct WarningPlace {
    const char* name;
    const char* caption;
    QRect place;
};

// In the order of OverviewWarnings.
const WarningPlace kWarningPlaces[] = {
    {"透明标签_已过期", "已过期试剂", {593, 386, 48, 16}}, {"透明标签_将过期", "将过期试剂", {593, 407, 48, 16}},
    {"透明标签_超高", "超高限试剂", {593, 432, 48, 16}},   {"透明标签_超低", "超低限试剂", {593, 452, 48, 16}},
    {"透明标签_零库存", "零库存试剂", {593, 473, 48, 16}},
};

struct Block {
    const char* heading;
    QRect area;
};
const Block kBlocks[] = {
    {"试剂入库", {16, 50, 330, 124}},   {"试剂出库", {360, 50, 330, 124}}, {"试剂报损", {16, 212, 330, 124}},
    {"库存信息", {360, 212, 330, 124}}, {"试剂信息", {16, 374, 330, 124}}, {"警示信息", {360, 374, 330, 124}},
};

const QColor kStrip(40, 96, 168);
const QColor kBlockLine(150, 180, 215);

// The picture behind the figures: the title strip with its close sign, and the six blocks
// with their vertical headings, captions and units.
class OverviewBackground : public QWidget {
public:
    explicit OverviewBackground(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("OverviewBackground"));
        setGeometry(0, 0, kClientWidth, 510);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(0, 0, kClientWidth, 32, kStrip);
        p.setPen(Qt::white);
        p.drawText(QRect(678, 0, 20, 20), Qt::AlignCenter, QStringLiteral("×"));
        for (const Block& b : kBlocks) DrawBlock(p, b);
        for (int i = 0; i < kOverviewFigureCount; ++i) {
            DrawCaption(p, kFigurePlaces[i].caption, FigureRect(i), i >= int(OverviewFigure::KindsAll) ? "种" : "元",
                        Qt::black);
        }
        for (const WarningPlace& w : kWarningPlaces) DrawCaption(p, w.caption, w.place, "种", Qt::red);
    }

private:
    static void DrawBlock(QPainter& p, const Block& b) {
        p.setPen(kBlockLine);
        p.drawRoundedRect(b.area, 6, 6);
        p.fillRect(QRect(b.area.left() + 1, b.area.top() + 1, 34, b.area.height() - 1), QColor(228, 238, 250));
        p.setPen(kStrip);
        QString vertical;
        for (QChar c : QString::fromUtf8(b.heading)) vertical += QString(c) + "\n";
        p.drawText(QRect(b.area.left(), b.area.top(), 36, b.area.height()), Qt::AlignCenter, vertical.trimmed());
    }
    static void DrawCaption(QPainter& p, const char* caption, const QRect& label, const char* unit,
                            const QColor& colour) {
        p.setPen(colour);
        p.drawText(QRect(label.left() - 110, label.top(), 104, label.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(caption) + "：");
        p.setPen(Qt::black);
        p.drawText(QRect(label.right() + 4, label.top(), 24, label.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(unit));
    }
};

// `blank` is the line the picture leaves the figure, `place` where its label stands.
QLabel* FigureLabel(QWidget* parent, const QString& name, const QRect& blank, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setStyleSheet(QStringLiteral("border-bottom: 1px solid #8fa8c8; color: #1a3c78;"));
    // The narrow stock figures keep room for eleven digits and a point.
    if (blank.width() < 80) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.85);
        label->setFont(font);
    }
    return label;
}

// A figure beyond what its label holds (a remainder in exponent form, a total of more than
// ten digits) is shown whole in a smaller type rather than cut.
void ShowWhole(QLabel* label, const QString& text) {
    label->setText(text);
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(text) > label->contentsRect().width() && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
}

}  // namespace

ReagentOverviewWindow::ReagentOverviewWindow(QWidget* parent)
    : QDialog(parent), db_(std::make_unique<Database>()), day_{QDate::currentDate(), ExpiryReminderDays} {
    setObjectName(QStringLiteral("ReagentOverviewWindow"));
    setWindowTitle(QStringLiteral("试剂使用信息一览表"));
    setFixedSize(kClientWidth, kClientHeight);
    setStyleSheet(QStringLiteral("#ReagentOverviewWindow { background: white; }"));
    new OverviewBackground(this);

    auto* title = new QLabel(QStringLiteral("试剂使用信息一览表"), this);
    title->setObjectName(QStringLiteral("标签_主标题"));
    title->setGeometry(-8, 0, kClientWidth, 48);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setContentsMargins(0, 7, 0, 0);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    auto* drag = new TitleStrip(QString(), this);
    drag->setObjectName(QStringLiteral("透明标签2"));
    drag->setGeometry(0, 0, 672, 32);
    auto* close = new ClickableLabel(QString(), this);
    close->setObjectName(QStringLiteral("透明标签1"));
    // Designed 2 px above the window's top, where nothing is shown or clicked: the label
    // covers the part of the close sign inside the window.
    close->setGeometry(678, 0, 20, 18);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &ClickableLabel::pressed, this, &QDialog::close);
    auto* hint = new QLabel(QStringLiteral("友情提示：鼠标悬停在相应金额标签栏将统计显示各组别试剂使用数量。"), this);
    hint->setObjectName(QStringLiteral("标签5"));
    hint->setGeometry(0, 505, kClientWidth, 27);
    hint->setAlignment(Qt::AlignCenter);

    BuildFigureLabels();
    BuildWarningLabels();
    // A failed open shows nothing: every figure then stays empty.
    db_->open(DatabaseFilePath());
    FillFigures();
    FitWindowToScreen(*this);
}

ReagentOverviewWindow::~ReagentOverviewWindow() = default;

void ReagentOverviewWindow::BuildFigureLabels() {
    for (int i = 0; i < kOverviewFigureCount; ++i) {
        QLabel* label =
            FigureLabel(this, OverviewFigureLabel(OverviewFigure(i)), kFigurePlaces[i].place, FigureRect(i));
        label->setMouseTracking(true);
        label->installEventFilter(this);
        figures_.append(label);
    }
}

void ReagentOverviewWindow::BuildWarningLabels() {
    auto* block = new ClickableLabel(QString(), this);
    block->setObjectName(QStringLiteral("透明标签_警示总标签"));
    block->setGeometry(504, 392, 168, 104);
    block->setCursor(Qt::PointingHandCursor);
    connect(block, &ClickableLabel::pressed, this, &ReagentOverviewWindow::OnOverviewAlertLabelClicked);
    for (const WarningPlace& w : kWarningPlaces) {
        QLabel* label = FigureLabel(this, QString::fromUtf8(w.name), w.place, w.place);
        label->setStyleSheet(QStringLiteral("color: red;"));
        // A press on a count belongs to the block beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        warnings_.append(label);
    }
}

void ReagentOverviewWindow::FillFigures() {
    const OverviewFigures figures = ComputeOverviewFigures(*db_, day_);
    for (int i = 0; i < kOverviewFigureCount; ++i) ShowWhole(figures_[i], figures.texts.at(i));
    const OverviewWarnings& w = figures.warnings;
    const int counts[] = {w.expired, w.nearExpiry, w.aboveUpper, w.belowLower, w.zeroStock};
    const bool read = figures.failure.isEmpty();
    for (int i = 0; i < warnings_.size(); ++i) ShowWhole(warnings_[i], read ? QString::number(counts[i]) : QString());
    ShowReadFailure(figures.failure, this);
}

bool ReagentOverviewWindow::eventFilter(QObject* watched, QEvent* event) {
    const int index = int(figures_.indexOf(static_cast<QLabel*>(watched)));
    // The split is read on the first move after the pointer comes onto a figure, not again at
    // every move within it: on a large history one split takes a noticeable moment.
    if (index >= 0 && event->type() == QEvent::MouseMove && index != hovered_) {
        hovered_ = index;
        OnFigureLabelHovered(OverviewFigure(index));
    }
    if (index >= 0 && event->type() == QEvent::Leave) hovered_ = -1;
    return QDialog::eventFilter(watched, event);
}

void ReagentOverviewWindow::OnFigureLabelHovered(OverviewFigure figure) {
    const OverviewDay now{QDate::currentDate(), ExpiryReminderDays};
    figures_[int(figure)]->setToolTip(OverviewBalloonText(*db_, figure, now));
}

void ReagentOverviewWindow::OnOverviewAlertLabelClicked() { emit alertWindowRequested(); }

namespace {

// The overview opened from the menu or the bottom label; its warning block opens the
// alert window, modal and without an owner, and the figures stay as they are.
void RunOverview(QWidget* owner) {
    ReagentOverviewWindow window(owner);
    QObject::connect(&window, &ReagentOverviewWindow::alertWindowRequested, &window, [] {
        AlertWindow alerts;
        alerts.exec();
    });
    window.exec();
}

}  // namespace

void OnReagentOverviewMenuSelected(QWidget* mainWindow) { RunOverview(mainWindow); }

void OnBottomInfoLabelClicked() { RunOverview(nullptr); }
