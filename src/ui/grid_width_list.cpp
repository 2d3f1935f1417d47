/*
 * Converts a stored comma-separated list of grid column widths to integers and back. A stored list
 * is used only when it has exactly one unsigned whole number per column. Otherwise the defaults
 * are parsed, with any unreadable entry becoming 0.
 */
#include "ui/grid_width_list.h"

#include <QStringList>
#include <optional>

namespace {

std::optional<int> WholeNumber(const QString& part) {
    const QString text = part.trimmed();
    if (text.isEmpty()) return std::nullopt;
    for (const QChar ch : text)
        if (ch < '0' || ch > '9') return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QList<int> ColumnWidthsFor(const QString& stored, int columnCount, const QString& defaults) {
    const QStringList parts = stored.split(',');
    if (parts.size() == columnCount) {
        QList<int> widths;
        for (const QString& part : parts) {
            const std::optional<int> width = WholeNumber(part);
            // A single bad part discards the whole stored list. For three columns, "34,x,65" falls
            // back to the defaults.
            if (!width) break;
            widths.append(*width);
        }
        if (widths.size() == columnCount) return widths;
    }
    QList<int> widths;
    // Blank defaults give an empty list rather than a single 0.
    if (defaults.trimmed().isEmpty()) return widths;
    for (const QString& part : defaults.split(',')) widths.append(WholeNumber(part).value_or(0));
    return widths;
}

QString WidthListText(const QList<int>& widths) {
    QStringList parts;
    for (const int w : widths) parts.append(QString::number(w));
    return parts.join(',');
}
