#pragma once

#include <QDate>

#include "reports/movement_query.h"

// The movement query of every line of one kind booked in the year of `today`.
inline MovementQueryRequest ThisYearsMovements(MovementKind kind, const QDate& today) {
    MovementQueryRequest request;
    request.kind = kind;
    request.period = MovementPeriod::ThisYear;
    request.today = today;
    return request;
}
