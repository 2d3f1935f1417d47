#include "ui/report_preview.h"

#include <QAbstractScrollArea>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "app/globals.h"
#include "platform/message_box.h"
#include "platform/progress_dialog.h"
#include "ui/report_printer.h"

// A sheet laid out on a paper: the preview's copy of the grid, the printer that lays it out and
// paints it, and its pages once laid out. Made on the window's thread, laid out on a worker,
// then painted on the window's thread again; nothing in it changes once it is laid out.
struct LaidOutSheet {
    std::shared_ptr<const ReportGrid> sheet;
    std::unique_ptr<ReportPrinter> printer;  // over *sheet
    ReportPaper paper;
    std::atomic<bool> stop{false};
    std::unique_ptr<ReportPrinter::Pages> pages;  // null until laid out, or when stopped
};

namespace {

constexpr double kZoomStep = 1.1;
constexpr double kLeastZoom = 0.01, kMostZoom = 10;
// In the overview a page is never smaller on screen than a file manager's thumbnail, this many
// logical pixels on its longer side: a sheet of thousands of pages shows as thumbnails the user
// scrolls through, painted as they come into view, not as specks all painted at once.
constexpr double kLeastThumbnail = 128;
// A page is painted a slice at a time: after this long the window's events come first.
constexpr qint64 kSliceMs = 30;
// Painted pages are kept up to this many bytes, those in view always.
constexpr qint64 kKeptBytes = 160LL * 1024 * 1024;
// A page larger than this on screen is painted only around the view, not whole.
constexpr qint64 kWholePagePixels = 4096LL * 4096;
constexpr int kShowBusyAfterMs = 300;

}  // namespace

// The pages of a laid-out sheet in a scrolling view, one column of them, facing pairs, or all
// of them in a grid, each on grey with its shadow as on a desk. A page is painted only once it
// comes into view, and again at a new zoom; until then its paper shows blank, or its painting
// at the former zoom, stretched.
class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };
    enum class Mode { Single, Facing, All };

    explicit PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent) {
        setObjectName(QStringLiteral("区域_预览页面"));
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setCursor(Qt::OpenHandCursor);
        renderTimer_.setSingleShot(true);
        renderTimer_.setInterval(0);
        connect(&renderTimer_, &QTimer::timeout, this, &PreviewPageView::paintSome);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewPageView::followScroll);
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PreviewPageView::followScroll);
    }

    // The pages of a laid-out sheet, or none while one is laid out. The page that prints body
    // row `keepRow` becomes current and shows as paging to it shows it, the row in view; without
    // that row the current page stays where the new sheet has it.
    void setSheet(std::shared_ptr<const LaidOutSheet> sheet, int keepRow = 0) {
        sheet_ = std::move(sheet);
        painted_.clear();
        const int holding = pages() && keepRow > 0 ? pages()->pageOfRow(keepRow) : -1;
        if (holding >= 0)
            current_ = holding + 1;
        else if (pageCount() > 0)
            current_ = std::clamp(current_, 1, pageCount());
        if (mode_ == Mode::All) fitAll();
        relayout(true);
        if (holding >= 0) showRowFirst(holding, keepRow);
        emit currentPageChanged();
    }
    const LaidOutSheet* sheet() const { return sheet_.get(); }
    int pageCount() const { return pages() ? pages()->count() : 0; }
    int currentPage() const { return current_; }
    Fit fit() const { return fit_; }
    Mode mode() const { return mode_; }
    double zoom() const { return zoom_; }

    void setFit(Fit fit) {
        fit_ = fit;
        relayout(true);
    }
    // A zoom keeps the current page in view and current: the point of it at the viewport's
    // centre stays there, or where the centre is off the page, the point of it nearest.
    void setZoom(double zoom) {
        fit_ = Fit::None;
        const Anchor anchor = anchorOnCurrentPage();
        zoom_ = std::clamp(zoom, leastZoom(), kMostZoom);
        relayout(false);
        const QScopedValueRollback<bool> settling(settling_, true);
        keepAnchor(anchor);
    }
    void setMode(Mode mode) {
        mode_ = mode;
        if (mode == Mode::All) {
            fit_ = Fit::None;
            fitAll();
        } else if (fit_ == Fit::None) {
            fit_ = Fit::Page;
        }
        relayout(true);
    }
    void setCurrentPage(int page) {
        if (page < 1 || page > pageCount()) return;
        const bool moved = page != current_;
        current_ = page;
        if (fit_ != Fit::None)
            relayout(true);
        else if (moved)
            showPageCorner(page);
        emit currentPageChanged();
    }

    // The scale pages are painted at: image pixels to a printer's device pixel.
    double scale() const { return pages() ? zoom_ * logicalDpiY() / resolution() : 0; }

    QList<int> pagesInView() const {
        QList<int> inView;
        forPagesInView([&](int index, const QRect&) { inView.append(index + 1); });
        return inView;
    }
    // The body rows (grid rows) that show, page by page as the pages lie in the view, each
    // page's top to bottom.
    QList<int> rowsInView() const {
        QList<int> rows;
        forRowsInView([&](int, int row) {
            rows.append(row);
            return true;
        });
        return rows;
    }
    // The row that keeps the user's place while the sheet is laid out anew: where pages show
    // whole, as fitted to the window or in the overview, the current page's first body row (a
    // sliver of the pages beside it may show too); where they show in part, the first body row
    // in view, the one read first. 0 for none.
    int placeRow() const {
        if (!pages()) return 0;
        if (mode_ == Mode::All || pageSize().height() <= viewport()->height()) {
            const std::vector<ReportPrinter::PlacedRow> rows = pages()->bodyRows(current_ - 1);
            return rows.empty() ? 0 : rows.front().row;
        }
        int first = 0;
        forRowsInView([&](int, int row) {
            first = row;
            return false;
        });
        return first;
    }
    QList<int> paintedPages() const {
        QList<int> pages;
        for (const auto& [index, page] : painted_) pages.append(index + 1);
        return pages;
    }
    QImage paintedPage(int page) const {
        auto it = painted_.find(page - 1);
        if (it == painted_.end() || it->second.scale != scale() || it->second.part != QRect(QPoint(), pageSize()))
            return {};
        return it->second.image;
    }

signals:
    void currentPageChanged();
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), Qt::gray);
        bool wanted = false;
        forPagesInView([&](int index, const QRect& page) {
            wanted = wanted || !paintedWell(index, page);
            if (!event->rect().intersects(page.adjusted(0, 0, border(), border()))) return;
            PaintShadow(painter, page);
            painter.fillRect(page, Qt::white);
            auto it = painted_.find(index);
            if (it != painted_.end()) {
                Painted& p = it->second;
                p.used = ++uses_;
                const double stretch = scale() / p.scale;
                const QRectF part(QPointF(page.topLeft()) + QPointF(p.part.topLeft()) * stretch,
                                  QSizeF(p.part.size()) * stretch);
                painter.save();
                painter.setClipRect(page);
                painter.setRenderHint(QPainter::SmoothPixmapTransform, stretch != 1);
                painter.drawImage(part, p.image);
                painter.restore();
            }
        });
        if (wanted && !renderTimer_.isActive()) renderTimer_.start();
    }

    // The overview wraps its thumbnails anew at the new width, the current page among them.
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        relayout(fit_ != Fit::None || (mode_ == Mode::All && !pagesInView().contains(current_)));
    }

    void scrollContentsBy(int, int) override { viewport()->update(); }

    void wheelEvent(QWheelEvent* event) override {
        if (event->modifiers() & Qt::ControlModifier) {
            const int notches = event->angleDelta().y() / 120;
            if (notches != 0) {
                setZoom(zoom_ * std::pow(kZoomStep, notches));
                emit zoomChanged();
            }
            event->accept();
            return;
        }
        QAbstractScrollArea::wheelEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
            setCurrentPage(event->key() == Qt::Key_Home ? 1 : pageCount());
            event->accept();
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
    }

    // The paper is dragged with the mouse, as it is on a desk.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
        dragFrom_ = event->position().toPoint();
        dragging_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!dragging_) return QAbstractScrollArea::mouseMoveEvent(event);
        const QPoint moved = event->position().toPoint() - dragFrom_;
        dragFrom_ = event->position().toPoint();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
        dragging_ = false;
        viewport()->setCursor(Qt::OpenHandCursor);
    }

private:
    struct Painted {
        double scale;
        QRect part;  // of the page, in its pixels at `scale`
        QImage image;
        quint64 used;
    };

    const ReportPrinter::Pages* pages() const { return sheet_ ? sheet_->pages.get() : nullptr; }
    double resolution() const { return sheet_->paper.resolution; }

    QSize pageSize() const {
        if (!pages()) return {};
        const QSizeF paper = pages()->paperPixels() * scale();
        return QSize(std::max(1, qRound(paper.width())), std::max(1, qRound(paper.height())));
    }
    // Around each page, a border of a twenty-fifth of its larger side, as on a desk.
    int border() const {
        const QSize page = pageSize();
        return qRound(std::max(page.width(), page.height()) / 25.0);
    }
    QSize slotSize() const { return pageSize() + QSize(2, 2) * border(); }

    int columns() const {
        switch (mode_) {
            case Mode::Single:
                return 1;
            case Mode::Facing:
                return 2;
            case Mode::All:
                // Wrapped at the viewport's width where the square does not fit in it, as a
                // list of thumbnails is.
                return std::clamp(viewport()->width() / std::max(1, slotSize().width()), 1, squareColumns());
        }
        return 1;
    }
    // The columns that lay every page out as near a square as the paper allows.
    int squareColumns() const {
        const double root = std::sqrt(double(std::max(pageCount(), 1)));
        const QSizeF paper = pages() ? pages()->paperPixels() : QSizeF(1, 1);
        int columns = paper.height() >= paper.width() ? int(std::ceil(root)) : int(std::floor(root));
        columns = std::max(columns, 1);
        return columns + columns % 2;
    }
    // The place of a page (from 0) among the slots: facing pages leave the first slot empty,
    // so the first page stands alone on the right.
    int slotOf(int index) const { return mode_ == Mode::Facing ? index + 1 : index; }
    int slotRows() const { return (slotOf(pageCount() - 1) + columns()) / columns(); }
    QSize sceneSize() const {
        if (pageCount() == 0) return {};
        const QSize slot = slotSize();
        return QSize(slot.width() * columns(), slot.height() * slotRows());
    }
    // Where the scene starts in the viewport: centred where it is smaller, else scrolled.
    QPoint origin() const {
        const QSize scene = sceneSize();
        const QSize view = viewport()->size();
        const int x =
            scene.width() < view.width() ? (view.width() - scene.width()) / 2 : -horizontalScrollBar()->value();
        const int y =
            scene.height() < view.height() ? (view.height() - scene.height()) / 2 : -verticalScrollBar()->value();
        return QPoint(x, y);
    }
    QRect slotRect(int index) const {
        const int slot = slotOf(index);
        const QSize size = slotSize();
        return QRect(QPoint((slot % columns()) * size.width(), (slot / columns()) * size.height()), size);
    }
    QRect pageRect(int index) const {  // in the scene
        return QRect(slotRect(index).topLeft() + QPoint(border(), border()), pageSize());
    }

    // The pages that show in the viewport, each with its place there.
    template <typename Visit>
    void forPagesInView(Visit visit) const {
        if (pageCount() == 0) return;
        const QSize slot = slotSize();
        const QRect view = viewport()->rect().translated(-origin());  // in the scene
        const int firstRow = std::max(0, view.top() / slot.height());
        const int lastRow = std::min(slotRows() - 1, view.bottom() / slot.height());
        const int firstColumn = std::max(0, view.left() / slot.width());
        const int lastColumn = std::min(columns() - 1, view.right() / slot.width());
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int column = firstColumn; column <= lastColumn; ++column) {
                const int index = row * columns() + column - (mode_ == Mode::Facing ? 1 : 0);
                if (index < 0 || index >= pageCount()) continue;
                const QRect page = pageRect(index);
                if (page.intersects(view)) visit(index, page.translated(origin()));
            }
        }
    }

    // The body rows that show (more than a pixel of them), as visit(page index, grid row) on
    // the pages in view in turn, while it answers true.
    template <typename Visit>
    void forRowsInView(Visit visit) const {
        bool going = true;
        forPagesInView([&](int index, const QRect& page) {
            if (!going) return;
            for (const ReportPrinter::PlacedRow& row : pages()->bodyRows(index)) {
                const double top = page.top() + row.top * scale(), bottom = top + row.height * scale();
                if (bottom > 1 && top < viewport()->height() - 1 && !(going = visit(index, row.row))) return;
            }
        });
    }

    // A page that shows only in part (fitted to the width, or zoomed) is scrolled to put body
    // row `row` of it at the top of the view, unless the row shows whole as its first body row
    // already; a page that shows whole, or the overview, stays as paging to it shows it.
    void showRowFirst(int index, int row) {
        if (mode_ == Mode::All || pageSize().height() <= viewport()->height()) return;
        const std::vector<ReportPrinter::PlacedRow> rows = pages()->bodyRows(index);
        const auto placed = std::find_if(rows.begin(), rows.end(), [row](const auto& r) { return r.row == row; });
        if (placed == rows.end()) return;
        const int page = pageRect(index).top();
        const int top = page + qRound(placed->top * scale());
        const int bottom = page + qRound((placed->top + placed->height) * scale());
        const int viewTop = verticalScrollBar()->value();
        if (placed == rows.begin() && top >= viewTop && bottom <= viewTop + viewport()->height()) return;
        const QScopedValueRollback<bool> settling(settling_, true);
        verticalScrollBar()->setValue(top);
    }

    // The part of a page to paint: whole, or where it is too large for that, the part in view
    // and a viewport's size around it.
    QRect partToPaint(const QRect& pageInView) const {
        const QRect whole(QPoint(), pageInView.size());
        if (qint64(whole.width()) * whole.height() <= kWholePagePixels) return whole;
        const QRect around = viewport()->rect().adjusted(-viewport()->width(), -viewport()->height(),
                                                         viewport()->width(), viewport()->height());
        return around.translated(-pageInView.topLeft()) & whole;
    }
    // Whether the page is painted at the current scale where it shows.
    bool paintedWell(int index, const QRect& pageInView) const {
        auto it = painted_.find(index);
        if (it == painted_.end() || it->second.scale != scale()) return false;
        const QRect shown = (viewport()->rect() & pageInView).translated(-pageInView.topLeft());
        return it->second.part.contains(shown);
    }

    // Paints pages that show and are not painted well, the current page first, until a slice
    // of time is spent; then the pages next to the view, so that paging on finds them ready.
    void paintSome() {
        if (!pages()) return;
        QElapsedTimer slice;
        slice.start();
        while (slice.elapsed() < kSliceMs) {
            int wanted = -1;
            QRect where;
            forPagesInView([&](int index, const QRect& page) {
                if (paintedWell(index, page)) return;
                if (wanted < 0 || index == current_ - 1) {
                    wanted = index;
                    where = page;
                }
            });
            if (wanted < 0 && mode_ != Mode::All) {
                for (int index : {lastInView() + 1, firstInView() - 1}) {
                    if (index < 0 || index >= pageCount() || painted_.count(index)) continue;
                    const QRect page = pageRect(index).translated(origin());
                    if (qint64(page.width()) * page.height() > kWholePagePixels) continue;
                    wanted = index;
                    where = page;
                    break;
                }
            }
            if (wanted < 0) return;
            const QRect part = partToPaint(where);
            painted_[wanted] = {scale(), part, pages()->image(wanted, scale(), part), ++uses_};
            keepWithinBytes();
            viewport()->update(where);
        }
        renderTimer_.start();
    }

    int firstInView() const {
        int first = -1;
        forPagesInView([&](int index, const QRect&) {
            if (first < 0) first = index;
        });
        return first;
    }
    int lastInView() const {
        int last = -1;
        forPagesInView([&](int index, const QRect&) { last = index; });
        return last;
    }

    void keepWithinBytes() {
        qint64 bytes = 0;
        for (const auto& [index, page] : painted_) bytes += page.image.sizeInBytes();
        if (bytes <= kKeptBytes) return;
        QList<int> inView;
        forPagesInView([&](int index, const QRect&) { inView.append(index); });
        std::vector<std::pair<quint64, int>> byUse;
        for (const auto& [index, page] : painted_)
            if (!inView.contains(index)) byUse.emplace_back(page.used, index);
        std::sort(byUse.begin(), byUse.end());
        for (const auto& [used, index] : byUse) {
            if (bytes <= kKeptBytes) break;
            bytes -= painted_[index].image.sizeInBytes();
            painted_.erase(index);
        }
    }

    // The scene's size, the scroll bars and the zoom a fit asks for; `follow` brings the
    // current page into view as the fit places it.
    void relayout(bool follow) {
        // While the sheet is laid out anew the scroll bars stay as they are: the viewport keeps
        // its size, and a bar shown again would refit the new sheet after its place was found.
        if (!pages()) {
            viewport()->update();
            return;
        }
        // The bars' new ranges move them: the current page stays the one being fitted.
        const QScopedValueRollback<bool> settling(settling_, true);
        if (fit_ != Fit::None) fitCurrent();
        const QSize scene = sceneSize();
        const QSize view = viewport()->size();
        const QSize slot = slotSize();
        horizontalScrollBar()->setRange(0, std::max(0, scene.width() - view.width()));
        verticalScrollBar()->setRange(0, std::max(0, scene.height() - view.height()));
        horizontalScrollBar()->setPageStep(view.width());
        horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
        // Fitted to the window, a step of the scroll bar or the wheel is a page.
        const bool pageSteps = fit_ == Fit::Page && mode_ != Mode::All;
        verticalScrollBar()->setPageStep(pageSteps ? slot.height() : view.height());
        verticalScrollBar()->setSingleStep(pageSteps ? slot.height() : std::max(1, view.height() / 20));
        if (follow && (fit_ != Fit::None || mode_ == Mode::All)) {
            const QRect target = mode_ == Mode::All ? slotRect(current_ - 1) : fitTarget();
            horizontalScrollBar()->setValue(target.center().x() - view.width() / 2);
            verticalScrollBar()->setValue(fit_ == Fit::Width ? target.top() : target.center().y() - view.height() / 2);
        } else if (follow) {
            showPageCorner(current_);
        }
        emit zoomChanged();
        viewport()->update();
    }

    // The slots a fit shows: the current page's, with its facing page.
    QRect fitTarget() const {
        QRect target = slotRect(current_ - 1);
        if (mode_ == Mode::Facing) {
            if (slotOf(current_ - 1) % 2 == 0)
                target.setRight(target.right() + target.width());
            else
                target.setLeft(target.left() - target.width());
        }
        return target;
    }

    // The zoom at which the fit's target fills the viewport's width, or the viewport.
    void fitCurrent() {
        const QSizeF paper = pages()->paperPixels();
        const double side = std::max(paper.width(), paper.height()) / 25;
        const int across = mode_ == Mode::Facing ? 2 : 1;
        const QSizeF target((paper.width() + 2 * side) * across, paper.height() + 2 * side);  // device pixels
        const QSize view = viewport()->size();
        double scale = view.width() / target.width();
        if (fit_ == Fit::Page) scale = std::min(scale, view.height() / target.height());
        zoom_ = std::clamp(scale * resolution() / logicalDpiY(), kLeastZoom, kMostZoom);
        // Pages and borders are whole pixels, a hair larger than the fit may make them: the zoom
        // gives way until they fit, so that no scroll bar comes for a pixel (and, coming, moves
        // the view).
        auto over = [&] {
            const QSize slot = slotSize();
            return slot.width() * across > view.width() || (fit_ == Fit::Page && slot.height() > view.height());
        };
        while (zoom_ > kLeastZoom && over()) zoom_ = std::max(kLeastZoom, zoom_ * 0.999);
    }

    // Every page in the viewport, as the overview first shows them, where they are not smaller
    // than thumbnails; else thumbnails, the current page among them.
    void fitAll() {
        if (!pages()) return;
        const QSizeF paper = pages()->paperPixels();
        const double side = std::max(paper.width(), paper.height()) / 25;
        const int columns = squareColumns();
        const int rows = (pageCount() + columns - 1) / columns;
        const QSizeF scene((paper.width() + 2 * side) * columns, (paper.height() + 2 * side) * rows);
        const QSize view = viewport()->size();
        const double scale = std::min(view.width() / scene.width(), view.height() / scene.height());
        const double least = leastZoom();
        zoom_ = std::clamp(scale * resolution() / logicalDpiY(), least, kMostZoom);
        // Pages and borders are whole pixels, a hair larger than the fit may make them: the
        // zoom gives way until every page shows.
        while (zoom_ > least && (this->columns() < columns || sceneSize().height() > view.height()))
            zoom_ = std::max(least, zoom_ * 0.99);
    }
    // How far the view zooms out: in the overview, to thumbnails and no further.
    double leastZoom() const {
        if (mode_ != Mode::All || !pages()) return kLeastZoom;
        const QSizeF paper = pages()->paperPixels();
        const double longer = std::max(paper.width(), paper.height());
        return std::clamp(kLeastThumbnail * resolution() / (longer * logicalDpiY()), kLeastZoom, kMostZoom);
    }

    // A point of the current page's slot, as a share of the slot's size, and where it shows in
    // the viewport. Slots are whole pixels at every zoom, so a share keeps to the page where a
    // point scaled with the zoom would stray by the pixels rounded off every slot before it.
    struct Anchor {
        QPointF share;
        QPointF at;
    };
    Anchor anchorOnCurrentPage() const {
        if (!pages()) return {};
        const QRect slot = slotRect(current_ - 1).translated(origin());
        const QRect page = pageRect(current_ - 1).translated(origin());
        const QPoint centre = viewport()->rect().center();
        const QPointF at(std::clamp(centre.x(), page.left(), page.right()),
                         std::clamp(centre.y(), page.top(), page.bottom()));
        return {QPointF((at.x() - slot.left()) / slot.width(), (at.y() - slot.top()) / slot.height()), at};
    }
    void keepAnchor(const Anchor& anchor) {
        if (!pages()) return;
        const QRect slot = slotRect(current_ - 1);
        const QPointF point =
            slot.topLeft() + QPointF(anchor.share.x() * slot.width(), anchor.share.y() * slot.height());
        horizontalScrollBar()->setValue(qRound(point.x() - anchor.at.x()));
        verticalScrollBar()->setValue(qRound(point.y() - anchor.at.y()));
    }
    void showPageCorner(int page) {
        const QRect rect = pageRect(page - 1);
        horizontalScrollBar()->setValue(rect.left() - 10);
        verticalScrollBar()->setValue(rect.top() - 10);
    }

    // The current page is the one that shows most; among pages that show as much, the current
    // page stays, so that in the overview or zoomed out it is the page the user was on.
    void followScroll() {
        viewport()->update();
        if (settling_) return;
        int best = current_;
        qint64 most = -1;
        forPagesInView([&](int index, const QRect& page) {
            const QRect shown = page & viewport()->rect();
            const qint64 area = qint64(shown.width()) * shown.height();
            if (area > most || (area == most && index + 1 == current_)) {
                most = area;
                best = index + 1;
            }
        });
        if (best != current_) {
            current_ = best;
            emit currentPageChanged();
        }
    }

    static void PaintShadow(QPainter& painter, const QRect& page) {
        const double width = page.width() / 100.0;
        const QRectF right(page.topRight() + QPointF(1, width), page.bottomRight() + QPointF(1 + width, 1));
        QLinearGradient across(right.topLeft(), right.topRight());
        across.setColorAt(0, QColor(0, 0, 0, 255));
        across.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(right, across);
        const QRectF below(page.bottomLeft() + QPointF(width, 1), page.bottomRight() + QPointF(1, 1 + width));
        QLinearGradient down(below.topLeft(), below.bottomLeft());
        down.setColorAt(0, QColor(0, 0, 0, 255));
        down.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(below, down);
        const QRectF corner(page.bottomRight() + QPointF(1, 1), QSizeF(width, width));
        QRadialGradient round(corner.topLeft(), width, corner.topLeft());
        round.setColorAt(0, QColor(0, 0, 0, 255));
        round.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(corner, round);
    }

    std::shared_ptr<const LaidOutSheet> sheet_;
    std::map<int, Painted> painted_;  // by page, from 0
    quint64 uses_ = 0;
    QTimer renderTimer_;
    Fit fit_ = Fit::Page;
    Mode mode_ = Mode::Single;
    double zoom_ = 1;
    int current_ = 1;
    bool dragging_ = false;
    bool settling_ = false;  // the view is laid out anew
    QPoint dragFrom_;
};

namespace {

QAction* AddAction(QToolBar* bar, const QString& text, const QString& name, const QString& tip = {}) {
    QAction* action = bar->addAction(text);
    action->setObjectName(name);
    action->setToolTip(tip.isEmpty() ? text : tip);
    if (QWidget* button = bar->widgetForAction(action)) button->setObjectName(name);
    return action;
}

// The page box's numbers, 1 to the page count. Entered, a number beyond them is brought to the
// first or last page, and a box holding no number names the page in view again.
class PageNumbers : public QIntValidator {
public:
    PageNumbers(std::function<int()> pageInView, QObject* parent)
        : QIntValidator(1, 1, parent), pageInView_(std::move(pageInView)) {}

    void fixup(QString& input) const override {
        bool isNumber = false;
        const qlonglong page = locale().toLongLong(input, &isNumber);
        input = QString::number(isNumber ? std::clamp<qlonglong>(page, bottom(), top()) : pageInView_());
    }

private:
    std::function<int()> pageInView_;
};

// Actions of which one at a time is checked.
QActionGroup* CheckedOneOf(QObject* owner, std::initializer_list<QAction*> actions) {
    auto* group = new QActionGroup(owner);
    for (QAction* action : actions) {
        action->setCheckable(true);
        group->addAction(action);
    }
    return group;
}

}  // namespace

ReportPreview::ReportPreview(QPrinter* printer, QWidget* parent)
    : QDialog(parent), printer_(printer), view_(new PreviewPageView(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowModality(Qt::NonModal);
    setSizeGripEnabled(false);

    // The view's controls give way into the bar's ">>" on a narrow screen; printing and
    // leaving, on a bar of their own, always show.
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* ends = new QToolBar(this);
    ends->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fitWidth_ = AddAction(bar, QStringLiteral("适应宽度"), QStringLiteral("按钮_适应宽度"));
    fitPage_ = AddAction(bar, QStringLiteral("适应页面"), QStringLiteral("按钮_适应页面"));
    CheckedOneOf(this, {fitWidth_, fitPage_})->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    fitPage_->setChecked(true);
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("组合框_缩放"));
    zoomBox_->setEditable(true);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    zoomBox_->setMinimumContentsLength(7);
    for (const char* factor : {"12.5%", "25%", "50%", "100%", "125%", "150%", "200%", "400%", "800%"})
        zoomBox_->addItem(QString::fromLatin1(factor));
    bar->addWidget(zoomBox_);
    zoomOut_ = AddAction(bar, QStringLiteral("缩小"), QStringLiteral("按钮_缩小"));
    zoomIn_ = AddAction(bar, QStringLiteral("放大"), QStringLiteral("按钮_放大"));
    bar->addSeparator();
    portrait_ = AddAction(bar, QStringLiteral("纵向"), QStringLiteral("按钮_纵向"));
    landscape_ = AddAction(bar, QStringLiteral("横向"), QStringLiteral("按钮_横向"));
    CheckedOneOf(this, {portrait_, landscape_});
    bar->addSeparator();
    first_ = AddAction(bar, QStringLiteral("首页"), QStringLiteral("按钮_第一页"), QStringLiteral("第一页"));
    previous_ = AddAction(bar, QStringLiteral("上页"), QStringLiteral("按钮_上一页"), QStringLiteral("上一页"));
    pageBox_ = new QLineEdit(bar);
    pageBox_->setObjectName(QStringLiteral("编辑框_页码"));
    pageBox_->setAlignment(Qt::AlignRight);
    pageNumbers_ = new PageNumbers([this] { return currentPage(); }, pageBox_);
    pageBox_->setValidator(pageNumbers_);
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(bar);
    pageCountLabel_->setObjectName(QStringLiteral("标签_页数"));
    bar->addWidget(pageCountLabel_);
    next_ = AddAction(bar, QStringLiteral("下页"), QStringLiteral("按钮_下一页"), QStringLiteral("下一页"));
    last_ = AddAction(bar, QStringLiteral("末页"), QStringLiteral("按钮_最后一页"), QStringLiteral("最后一页"));
    bar->addSeparator();
    single_ = AddAction(bar, QStringLiteral("单页"), QStringLiteral("按钮_单页显示"), QStringLiteral("单页显示"));
    facing_ = AddAction(bar, QStringLiteral("对页"), QStringLiteral("按钮_对页显示"), QStringLiteral("对页显示"));
    all_ = AddAction(bar, QStringLiteral("全部"), QStringLiteral("按钮_全部页面"), QStringLiteral("显示全部页面概览"));
    CheckedOneOf(this, {single_, facing_, all_});
    single_->setChecked(true);
    pageSetup_ = AddAction(ends, QStringLiteral("打印设置"), QStringLiteral("按钮_打印设置"));
    print_ = AddAction(ends, QStringLiteral("打印"), QStringLiteral("按钮_打印"));
    // A window covering the screen, maybe without a frame, still shows how to leave it: a
    // 关闭 button on its tool bar, and Escape closes it wherever the keyboard is in it.
    ends->addSeparator();
    QAction* close = AddAction(ends, QStringLiteral("关闭"), QStringLiteral("按钮_关闭"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Laying out a long sheet takes a moment: past a short wait it shows, with a way out.
    busy_ = new QFrame(view_);
    busy_->setObjectName(QStringLiteral("外形框_正在排版"));
    busy_->setFrameShape(QFrame::StyledPanel);
    busy_->setAutoFillBackground(true);
    auto* busyText = new QLabel(QStringLiteral("正在排版，请稍候..."), busy_);
    auto* busyBar = new QProgressBar(busy_);
    busyBar->setObjectName(QStringLiteral("进度条_排版"));
    busyBar->setRange(0, 0);
    auto* cancel = new QPushButton(QStringLiteral("取消"), busy_);
    cancel->setObjectName(QStringLiteral("按钮_取消"));
    auto* busyLayout = new QVBoxLayout(busy_);
    busyLayout->addWidget(busyText);
    busyLayout->addWidget(busyBar);
    busyLayout->addWidget(cancel, 0, Qt::AlignCenter);
    busy_->hide();
    busyDelay_.setSingleShot(true);
    busyDelay_.setInterval(kShowBusyAfterMs);
    connect(&busyDelay_, &QTimer::timeout, this, [this] {
        busy_->adjustSize();
        busy_->move(view_->rect().center() - busy_->rect().center());
        busy_->show();
        busy_->raise();
    });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(bar, 1);
    bars->addWidget(ends);
    layout->addLayout(bars);
    layout->addWidget(view_, 1);

    using Fit = PreviewPageView::Fit;
    using Mode = PreviewPageView::Mode;
    connect(fitWidth_, &QAction::triggered, this, [this] { view_->setFit(Fit::Width); });
    connect(fitPage_, &QAction::triggered, this, [this] { view_->setFit(Fit::Page); });
    connect(zoomIn_, &QAction::triggered, this, [this] { zoomTo(view_->zoom() * kZoomStep); });
    connect(zoomOut_, &QAction::triggered, this, [this] { zoomTo(view_->zoom() / kZoomStep); });
    for (QAction* zoom : {zoomIn_, zoomOut_}) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(zoom))) {
            button->setAutoRepeat(true);
            button->setAutoRepeatDelay(200);
            button->setAutoRepeatInterval(200);
        }
    }
    auto typedZoom = [this] {
        QString text = zoomBox_->currentText();
        bool ok = false;
        const double percent = text.remove(QLatin1Char('%')).trimmed().toDouble(&ok);
        if (ok && percent > 0) zoomTo(percent / 100);
    };
    connect(zoomBox_, &QComboBox::activated, this, typedZoom);
    connect(zoomBox_->lineEdit(), &QLineEdit::returnPressed, this, typedZoom);
    connect(portrait_, &QAction::triggered, this, [this] { turnPaper(false); });
    connect(landscape_, &QAction::triggered, this, [this] { turnPaper(true); });
    connect(first_, &QAction::triggered, this, [this] { setCurrentPage(1); });
    connect(previous_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(next_, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(last_, &QAction::triggered, this, [this] { setCurrentPage(pageCount()); });
    connect(pageBox_, &QLineEdit::returnPressed, this, [this] {
        pageBox_->setModified(false);  // handled: the box follows the page in view again
        setCurrentPage(pageBox_->text().toInt());
    });
    // A number the focus leaves unentered was no request: the box names the page in view again.
    connect(pageBox_, &QLineEdit::editingFinished, this, [this] {
        pageBox_->setModified(false);
        updateControls();
    });
    connect(single_, &QAction::triggered, this, [this] {
        view_->setMode(Mode::Single);
        updateControls();
    });
    connect(facing_, &QAction::triggered, this, [this] {
        view_->setMode(Mode::Facing);
        updateControls();
    });
    connect(all_, &QAction::triggered, this, [this] {
        view_->setMode(Mode::All);
        updateControls();
    });
    // A tool-bar button takes no focus: pressed while a number is typed, it leaves the box all the
    // same, also where the view stays as it was (单页 in the single view).
    for (QToolBar* onBar : {bar, ends})
        connect(onBar, &QToolBar::actionTriggered, this, &ReportPreview::updateControls);
    connect(pageSetup_, &QAction::triggered, this, &ReportPreview::setUpPage);
    connect(print_, &QAction::triggered, this, &ReportPreview::askToPrint);
    connect(view_, &PreviewPageView::currentPageChanged, this, &ReportPreview::updateControls);
    connect(view_, &PreviewPageView::zoomChanged, this, &ReportPreview::updateControls);
    pageSetup_->setEnabled(printer_->isValid());
    view_->setFocus();
    updateControls();
}

ReportPreview::~ReportPreview() { stopLayouts(); }

void ReportPreview::stopLayouts() {
    for (Worker& worker : workers_) worker.sheet->stop = true;
    for (Worker& worker : workers_) {
        worker.thread->wait();
        delete worker.thread;
    }
    workers_.clear();
}

void ReportPreview::showSheet(std::shared_ptr<const ReportGrid> sheet) {
    sheet_ = std::move(sheet);
    keepRow_ = 0;  // another sheet: its rows are not the ones in view
    layOut();
    // Maximised where a window manager does it; without one the window still covers the
    // screen's available area rather than opening at its small default size. It takes the
    // keyboard at once: without a window manager nothing else would give it, and Escape
    // would reach it only after a click on the page.
    if (const QScreen* screen = this->screen()) setGeometry(screen->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

// The place is kept by the first row in view. While a layout is under way nothing shows, and
// the row of the turn before it still holds the place.
void ReportPreview::updatePreview() {
    if (!sheet_) return;
    if (isLaidOut()) keepRow_ = view_->placeRow();
    layOut();
}

// The sheet is laid out on a worker thread from the preview's own copy, with what the
// printer's set-up says now; a layout asked for before it is stopped and its pages dropped.
void ReportPreview::layOut() {
    if (layout_) layout_->stop = true;
    auto sheet = std::make_shared<LaidOutSheet>();
    sheet->sheet = sheet_;
    sheet->printer = std::make_unique<ReportPrinter>(*sheet_);
    sheet->paper = ReportPaper::Of(*printer_);
    layout_ = sheet;
    view_->setSheet(nullptr);
    busyDelay_.start();
    QThread* thread =
        QThread::create([sheet] { sheet->pages = sheet->printer->layOutPages(sheet->paper, &sheet->stop); });
    workers_.push_back({thread, sheet});
    connect(thread, &QThread::finished, this, [this, thread] {
        auto it =
            std::find_if(workers_.begin(), workers_.end(), [thread](const Worker& w) { return w.thread == thread; });
        if (it == workers_.end()) return;
        const std::shared_ptr<LaidOutSheet> done = it->sheet;
        workers_.erase(it);
        thread->deleteLater();
        if (done == layout_) laidOut(done);
    });
    thread->start();
    updateControls();
}

void ReportPreview::laidOut(const std::shared_ptr<LaidOutSheet>& sheet) {
    busyDelay_.stop();
    busy_->hide();
    if (!sheet->pages) return;
    view_->setSheet(sheet, std::exchange(keepRow_, 0));
    updateControls();
}

bool ReportPreview::isLaidOut() const { return view_->sheet() && view_->sheet()->pages; }

int ReportPreview::pageCount() const { return view_->pageCount(); }

int ReportPreview::currentPage() const { return view_->currentPage(); }

void ReportPreview::setCurrentPage(int page) { view_->setCurrentPage(page); }

QList<int> ReportPreview::pagesInView() const { return view_->pagesInView(); }

QList<int> ReportPreview::rowsInView() const { return view_->rowsInView(); }

QList<int> ReportPreview::paintedPages() const { return view_->paintedPages(); }

QImage ReportPreview::paintedPage(int page) const { return view_->paintedPage(page); }

double ReportPreview::pageScale() const { return view_->scale(); }

void ReportPreview::zoomTo(double factor) {
    view_->setZoom(factor);
    fitWidth_->setChecked(false);
    fitPage_->setChecked(false);
    updateControls();
}

void ReportPreview::turnPaper(bool landscape) {
    printer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    updatePreview();
}

void ReportPreview::setUpPage() {
    QPageSetupDialog dialog(printer_, this);
    if (dialog.exec() == QDialog::Accepted) updatePreview();
}

void ReportPreview::askToPrint() {
    QPrintDialog dialog(printer_, this);
    if (pageCount() > 0) dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    // A print the user stopped leaves the preview open, to print again.
    if (printSheet() != PrintOutcome::Cancelled) accept();
}

bool ReportPreview::print() { return printSheet() == PrintOutcome::Printed; }

// Printed on a worker thread behind a progress dialog that counts the pages, so that a long
// sheet never holds the window, and 取消 stops it between two pages.
ReportPreview::PrintOutcome ReportPreview::printSheet() {
    if (!sheet_) return PrintOutcome::NotPrinted;
    const bool toFile = !printer_->outputFileName().isEmpty();
    auto stage = [toFile](qint64 done, qint64 total) -> ProgressStage {
        if (total <= 0) return {QStringLiteral("正在排版，请稍候...")};
        if (done < total) return {QStringLiteral("正在打印第%1页，共%2页...").arg(done + 1).arg(total)};
        return {toFile ? QStringLiteral("正在写入文件，请稍候...") : QStringLiteral("正在送往打印机，请稍候..."),
                false};
    };
    QString told;
    bool printed = false;
    // The sheet shown, not the grid as it may have become since: printed as the preview shows it.
    const std::shared_ptr<const ReportGrid> sheet = sheet_;
    QPrinter* printer = printer_;
    const bool finished = RunWithProgressDialog(this, stage, [&](const ProgressReport& report) {
        printed = ReportPrinter(*sheet).printOn(*printer, &told, report);
    });
    if (!told.isEmpty()) ShowMessage(told, kTipTitle, Mb::IconWarning, this);
    if (printed) return PrintOutcome::Printed;
    return finished ? PrintOutcome::NotPrinted : PrintOutcome::Cancelled;
}

// Page Up and Page Down page through the sheet wherever the keyboard is in the window: in the
// page box, which has no use for them, as in the view.
void ReportPreview::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) && event->modifiers() == Qt::NoModifier &&
        pageBox_->isEnabled()) {
        QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
        QApplication::sendEvent(view_, &forwarded);
        updateControls();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreview::updateControls() {
    const int pages = view_->pageCount();
    const int current = view_->currentPage();
    const bool paging = pages > 0 && view_->mode() != PreviewPageView::Mode::All;
    first_->setEnabled(paging && current > 1);
    previous_->setEnabled(paging && current > 1);
    next_->setEnabled(paging && current < pages);
    last_->setEnabled(paging && current < pages);
    pageBox_->setEnabled(paging);
    fitWidth_->setEnabled(view_->mode() != PreviewPageView::Mode::All);
    fitPage_->setEnabled(view_->mode() != PreviewPageView::Mode::All);
    fitWidth_->setChecked(view_->fit() == PreviewPageView::Fit::Width);
    fitPage_->setChecked(view_->fit() == PreviewPageView::Fit::Page);
    const bool landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    landscape_->setChecked(landscape);
    portrait_->setChecked(!landscape);
    pageNumbers_->setRange(1, std::max(pages, 1));
    // Whatever changed the view, or left the box, a number typed there and not entered was no
    // request: the box names the page in view.
    pageBox_->setText(pages > 0 ? QString::number(current) : QString());
    const QString count = QStringLiteral("/ %1").arg(pages);
    pageCountLabel_->setText(count);
    pageBox_->setFixedWidth(pageBox_->fontMetrics().horizontalAdvance(QString(count.size(), QLatin1Char('8'))) + 12);
    if (!zoomBox_->lineEdit()->hasFocus() && pages > 0)
        zoomBox_->setEditText(QString::asprintf("%.1f%%", view_->zoom() * 100));
}

#include "report_preview.moc"
