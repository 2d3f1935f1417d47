/*
 * Lays out printed report sheets on a ReportGrid, whose rows and columns are numbered from 1.
 * Start empties the grid to two merged head rows and sets the column widths. AppendRows copies
 * data rows below them, FormatBody styles rows from Body::firstRow down, and AppendAmountTotalRow
 * adds a totals row that FormatBody would restyle if run after it. Finish declares the head rows
 * and sets up printing. YieldingText builds head-row text and records which spans give way when
 * the text is too long.
 */
#include "ui/report_sheet.h"

#include "data/capital_figures.h"
#include "data/number_text.h"
#include "ui/report_printer.h"

#include <QColor>

#include <algorithm>

namespace ReportSheet {

YieldingText& YieldingText::add(const QString& piece) {
    text_ += piece;
    return *this;
}

YieldingText& YieldingText::addYielding(const QString& piece, int rank) {
    // An empty piece records no span. Its span starts at the text's length before the append:
    // add("AB") then addYielding("CD", 1) records rank 1 with span {2, 2}.
    if (!piece.isEmpty()) parts_.push_back({rank, {int(text_.size()), int(piece.size())}});
    text_ += piece;
    return *this;
}

std::vector<ReportGrid::TextSpan> YieldingText::parts() const {
    auto ranked = parts_;
    // stable_sort keeps pieces of equal rank in the order they were added, so for ranks {1, 0, 0}
    // the spans come out in the order second, third, first.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ReportGrid::TextSpan> spans;
    for (const auto& [rank, span] : ranked) spans.push_back(span);
    return spans;
}

void Start(ReportGrid& sheet, const Frame& frame) {
    const int c = frame.columns;
    sheet.reset(2, c);
    sheet.mergeRow(1);
    sheet.setRowHeight(1, frame.titleHeight);
    sheet.setText(1, 1, frame.title);
    sheet.setYieldingParts(1, 1, frame.titleYields);
    sheet.setFontSize(1, 1, 1, c, frame.titleFont);
    sheet.setBold(1, 1, 1, c, true);
    sheet.setAlignment(1, 1, 1, c, kCentred);

    sheet.mergeRow(2);
    // A height of 0 leaves row 2 at the grid's default height.
    if (frame.secondRowHeight > 0) sheet.setRowHeight(2, frame.secondRowHeight);
    sheet.setText(2, 1, frame.secondRow);
    sheet.setYieldingParts(2, 1, frame.secondRowYields);
    sheet.setFontSize(2, 1, 2, c, frame.secondRowFont);
    sheet.setBold(2, 1, 2, c, frame.secondRowBold);
    sheet.setAlignment(2, 1, 2, c, frame.secondRowAlignment);
    // Widths beyond the column count are ignored, and columns without a width keep the grid's.
    for (int i = 0; i < frame.widths.size() && i < c; ++i) sheet.setColumnWidth(i + 1, frame.widths[i]);
}

void AppendRows(ReportGrid& sheet, const QList<QStringList>& gridRows, const QList<int>& gridColumns) {
    sheet.appendRows(gridRows, gridColumns);
}

void FormatBody(ReportGrid& sheet, const Body& body) {
    const int last = sheet.rowCount();
    const int columns = sheet.columnCount();
    // The background is applied before the early return, so a sheet with no body rows still turns
    // white.
    if (body.whiteBackground) sheet.setBackground(1, 1, last, columns, Qt::white);
    if (last < body.firstRow) return;
    sheet.setRowHeights(body.firstRow, last, body.rowHeight);
    sheet.setAlignment(body.firstRow, 1, last, columns, kCentred);
    sheet.setFontSize(body.firstRow, 1, body.firstRow, columns, body.headingFont);
    sheet.setBold(body.firstRow, 1, body.firstRow, columns, body.headingBold);
    // This runs only when there are rows after the heading, so the heading's font is not
    // overwritten.
    if (last > body.firstRow) sheet.setFontSize(body.firstRow + 1, 1, last, columns, body.bodyFont);
    sheet.fitRowHeights(body.firstRow, last);
    sheet.setLines(body.firstRow, 1, last, columns, ReportLine::All);
}

int AppendAmountTotalRow(ReportGrid& sheet, double total, const TotalColumns& columns, TotalFigures figures) {
    const int row = sheet.appendRow();
    const int last = sheet.columnCount();
    // Row 1 has no row above, so the invalid QColor leaves its background unchanged.
    const QColor above = row > 1 ? sheet.background(row - 1, 1) : QColor();
    if (above.isValid()) sheet.setBackground(row, 1, row, last, above);
    sheet.merge(row, columns.labelFirst, row, columns.labelLast);
    sheet.merge(row, columns.capitalsFirst, row, columns.capitalsLast);
    sheet.merge(row, columns.figuresFirst, row, columns.figuresLast);
    sheet.setText(row, columns.labelFirst, QStringLiteral("金额（大写）："));
    sheet.setText(row, columns.capitalsFirst, QStringLiteral("人民币：") + FormatAmountInCapitals(total));
    sheet.setText(row, columns.figuresFirst,
                  QStringLiteral("￥") + (figures == TotalFigures::Money ? MoneyText(total) : NumberText(total)));
    sheet.setRowHeight(row, 60);
    sheet.setFontSize(row, 1, row, last, 30);
    sheet.setBold(row, 1, row, last, true);
    sheet.setAlignment(row, 1, row, last, kCentred);
    sheet.setLines(row, 1, row, last, ReportLine::All);
    return row;
}

void Finish(ReportGrid& sheet, int headRows, int orientation) {
    sheet.setHeadRowCount(headRows);
    PrepareReportPrint(sheet, orientation);
}

}  // namespace ReportSheet
