/*
 * Answers the quick movement tree's questions (groupings, captions, years, months, leaf values,
 * grid layout and a node's rows) for one movement kind. Every function sends MovementKind::StockIn
 * to the stock-in document functions and every other kind to the general movement functions, then
 * brings both answers to one shape. Reads return their rows along with a failure text.
 */
#include "reports/movement_tree.h"

#include "stockin/stock_in_documents.h"
#include "stockin/stock_in_page_parts.h"

QStringList MovementTreeGroupings(MovementKind kind) {
    // Stock-ins have their own four groupings; the other kinds take theirs from
    // MovementTreeModeNames.
    if (kind == MovementKind::StockIn)
        return {QStringLiteral("按入库单号"), QStringLiteral("按供应商"), QStringLiteral("按发票号码"),
                QStringLiteral("按存放地点")};
    return MovementTreeModeNames(kind);
}

QString MovementTreeRootCaption(MovementKind kind, int grouping) {
    return kind == MovementKind::StockIn ? StockInTreeTitle(grouping) : MovementTreeTitle(kind, grouping);
}

QString MovementTreeGroupingLabel(MovementKind kind) { return MovementWord(kind) + QStringLiteral("查询组织方式:"); }

RowsRead<int> MovementTreeYears(Database& db, MovementKind kind) {
    return kind == MovementKind::StockIn ? ListStockInYears(db) : ListMovementYears(db, kind);
}

RowsRead<int> MovementTreeMonths(Database& db, MovementKind kind, int year) {
    return kind == MovementKind::StockIn ? ListStockInMonths(db, year) : ListMovementMonths(db, kind, year);
}

RowsRead<FilterItem> MovementTreeValues(Database& db, MovementKind kind, int grouping, int year, int month) {
    RowsRead<FilterItem> values;
    if (kind == MovementKind::StockIn) {
        const RowsRead<StockInTreeLeaf> leaves = ListStockInTreeLeaves(db, grouping, year, month);
        // A stock-in leaf keeps its value (the supplier's ID for that grouping); other kinds'
        // leaves get 0. Whatever rows were read are kept even when the read reports a failure.
        for (const StockInTreeLeaf& leaf : leaves) values.rows.append({leaf.text, leaf.value});
        values.failure = leaves.failure;
    } else {
        const RowsRead<QString> leaves = ListMovementTreeLeaves(db, kind, grouping, year, month);
        for (const QString& text : leaves) values.rows.append({text, 0});
        values.failure = leaves.failure;
    }
    return values;
}

MovementTreeLayout MovementTreeLayoutOf(MovementKind kind) {
    if (kind == MovementKind::StockIn) return {StockInSlipHeaders(), kSlipGridSection, kSlipGridWidths};
    const MovementGridColumns& layout = MovementGridLayout(kind);
    return {layout.titles, layout.widthSection, layout.defaultWidths};
}

MovementTreeList ListMovementTreeNode(Database& db, MovementKind kind, int grouping, const MovementTreeNode& node,
                                      qint64 leafValue) {
    if (kind == MovementKind::StockIn) {
        const RowsRead<StockInLine> lines =
            ListStockInLinesOfNode(db, grouping, node.level, {node.text, leafValue}, node.year, node.month);
        // On a failed read the list is empty and the caption is the root's (level 1, no year,
        // month or text), with the failure text passed on.
        if (!lines.ok()) return {{}, StockInNodeCaption(grouping, 1, 0, 0, {}, {}), lines.failure};
        // Fields in order: rows, caption, an empty failure, and the count and total figures.
        return {StockInGridRows(lines.rows),
                StockInNodeCaption(grouping, node.level, node.year, node.month, node.text, lines.rows),
                {},
                StockInNodeFigures(node.level, lines.rows)};
    }
    const RowsRead<MovementLine> lines = ListMovementLinesOfNode(db, kind, grouping, node);
    if (!lines.ok()) return {{}, MovementNodeCaption(kind, grouping, {1}, {}), lines.failure};
    return {MovementGridRows(kind, lines.rows),
            MovementNodeCaption(kind, grouping, node, lines.rows),
            {},
            MovementNodeFigures(kind, node.level, lines.rows)};
}
