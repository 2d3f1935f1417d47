#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "ui/report_printer.h"

// The steps every printed report sheet is built by, on the print data source's grid.
// A sheet's own code gives the values; these give the shape: title row, second row,
// column widths, copied grid rows, formatting of the table, head rows and print layout.
namespace ReportSheet {

constexpr int kCentred = 5;
constexpr int kLeft = 4;
constexpr int kRight = 6;
constexpr int kLandscape = 1;
constexpr int kPortrait = 2;

// A head row's text put together piece by piece, where some pieces (names) give way when the
// row cannot hold the whole text on the page: the lowest rank first, then in the order added.
class YieldingText {
public:
    YieldingText& add(const QString& piece);
    YieldingText& addYielding(const QString& piece, int rank = 0);
    const QString& text() const { return text_; }
    std::vector<ReportGrid::TextSpan> parts() const;  // in the order they give way

private:
    QString text_;
    std::vector<std::pair<int, ReportGrid::TextSpan>> parts_;  // rank, span
};

struct Frame {
    int columns = 1;
    QString title;
    std::vector<ReportGrid::TextSpan> titleYields;  // parts of the title that give way
    double titleHeight = 55;
    double titleFont = 35;
    QString secondRow;
    std::vector<ReportGrid::TextSpan> secondRowYields;
    double secondRowHeight = 40;  // 0: the row keeps the grid's default height
    double secondRowFont = 25;
    int secondRowAlignment = kCentred;
    bool secondRowBold = false;
    QList<double> widths;  // one per column

    void setTitle(const YieldingText& text) {
        title = text.text();
        titleYields = text.parts();
    }
    void setSecondRow(const YieldingText& text) {
        secondRow = text.text();
        secondRowYields = text.parts();
    }
};

// Empties the grid and lays out rows 1 and 2 and the column widths.
void Start(ReportGrid& sheet, const Frame& frame);

// Appends one sheet row per grid row; sheet column c + 1 takes the grid's column gridColumns[c].
void AppendRows(ReportGrid& sheet, const QList<QStringList>& gridRows, const QList<int>& gridColumns);

struct Body {
    int firstRow = 3;
    double rowHeight = 50;
    double headingFont = 27;  // the row firstRow
    bool headingBold = true;
    double bodyFont = 25;  // the rows after it
    bool whiteBackground = true;
};
// Formats rows firstRow to the last: height (taller where a text wraps), centred, heading
// and body fonts, lines over every column, white background over the whole sheet where asked.
void FormatBody(ReportGrid& sheet, const Body& body);

// Appends the totals row "金额（大写）：" / "人民币：" + capitals / "￥" + figures, each text in
// its merged range of columns [first, last], height 60, font 30, bold, centred, with lines
// and the background of the row above. Call it after FormatBody, which would restyle it.
struct TotalColumns {
    int labelFirst, labelLast, capitalsFirst, capitalsLast, figuresFirst, figuresLast;
};
// How the figures read: "1,234.50", or the plain number text "1234.5" of the stock report.
enum class TotalFigures { Money, Plain };
int AppendAmountTotalRow(ReportGrid& sheet, double total, const TotalColumns& columns,
                         TotalFigures figures = TotalFigures::Money);

// Declares the head rows printed on every page and sets the print layout: A4, the given
// orientation, margins 16/15/16/20 mm, fitted to the paper width, page numbers at the bottom right.
void Finish(ReportGrid& sheet, int headRows, int orientation);

}  // namespace ReportSheet
