#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QTimer>

#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class QIntValidator;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPrinter;
class QThread;
class ReportGrid;
class PreviewPageView;
struct LaidOutSheet;

// The print preview of a report sheet: titled "打印预览", not modal. The sheet is laid out on the
// printer's paper on a worker thread, behind a progress bar with 取消 where that takes a while,
// and only the pages that come into view are painted, a slice at a time, each as it prints; so
// the window answers from the start and its first page shows at once, however long the sheet.
// The tool bar fits the page to the width or the window, zooms, turns the paper, pages through
// the sheet, shows single pages, facing pages or all of them, sets up the page and prints the
// sheet shown; 关闭 and Escape close the window.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(QPrinter* printer, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows `sheet`, a copy the preview keeps (its grid may be rebuilt meanwhile), laid out
    // afresh; the window comes up maximised and in front.
    void showSheet(std::shared_ptr<const ReportGrid> sheet);
    // Lays the sheet out again on the printer's paper as it now stands, keeping the place: the
    // page that prints the first row in view becomes current, and the row stays in view.
    void updatePreview();
    // Prints the sheet shown on the printer as it now stands, which is what 打印 does once its
    // print dialog is accepted: behind a progress dialog that counts the pages, whose 取消 stops
    // the print (a PDF file is then not written, and an older one stays as it was); the window
    // answers meanwhile. What went wrong is told over the preview. False when nothing was
    // printed.
    bool print();

    QPrinter* printer() const { return printer_; }
    bool isLaidOut() const;
    int pageCount() const;  // 0 until the sheet is laid out
    int currentPage() const;
    void setCurrentPage(int page);
    // The pages, from 1, in view, and those painted so far and kept.
    QList<int> pagesInView() const;
    // The body rows, as grid rows, that show: the pages' in view in turn, each top to bottom.
    QList<int> rowsInView() const;
    QList<int> paintedPages() const;
    // A page as painted for the view, at pageScale() image pixels to a printer's device pixel;
    // null where it is not painted (whole) at that scale.
    QImage paintedPage(int page) const;
    double pageScale() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut();
    void laidOut(const std::shared_ptr<LaidOutSheet>& sheet);
    void stopLayouts();
    void updateControls();
    void zoomTo(double factor);
    void askToPrint();
    enum class PrintOutcome { Printed, NotPrinted, Cancelled };
    PrintOutcome printSheet();
    void setUpPage();
    void turnPaper(bool landscape);

    QPrinter* printer_;
    PreviewPageView* view_;
    std::shared_ptr<const ReportGrid> sheet_;
    std::shared_ptr<LaidOutSheet> layout_;  // the latest layout asked for
    struct Worker {
        QThread* thread;
        std::shared_ptr<LaidOutSheet> sheet;
    };
    std::vector<Worker> workers_;
    int keepRow_ = 0;  // the body row the next layout shows, 0 for none
    QFrame* busy_;
    QTimer busyDelay_;
    QComboBox* zoomBox_;
    QLineEdit* pageBox_;
    QIntValidator* pageNumbers_;  // the box's, 1 to the page count
    QLabel* pageCountLabel_;
    QAction *fitWidth_, *fitPage_, *zoomIn_, *zoomOut_, *portrait_, *landscape_;
    QAction *first_, *previous_, *next_, *last_, *single_, *facing_, *all_, *pageSetup_, *print_;
};
