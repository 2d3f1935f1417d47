#pragma once

#include <QString>

// The three kinds of movement line in 试剂变动 (column 变动标志).
enum class MovementKind { StockIn = 1, StockOut = 2, WriteOff = 3 };

// "1", "2" or "3": the stored 变动标志.
inline QString MovementFlag(MovementKind kind) { return QString::number(static_cast<int>(kind)); }

// "入库", "出库" or "报损": the word the texts of each kind are built around.
inline QString MovementWord(MovementKind kind) {
    switch (kind) {
        case MovementKind::StockIn:
            return QStringLiteral("入库");
        case MovementKind::WriteOff:
            return QStringLiteral("报损");
        default:
            return QStringLiteral("出库");
    }
}
