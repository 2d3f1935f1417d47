#include "purchase/purchase_figures.h"

#include <cmath>

#include "data/number_text.h"
#include "platform/database.h"
#include "purchase/purchase_lines.h"

double WholePart(double value) {
    const double floor = std::floor(value);
    return value - floor > 1 - 1e-12 ? floor + 1 : floor;
}

QString NewestMovementKeySql(const QString& flag) {
    return "coalesce((SELECT n.登记日期 || printf('%015d', n.变动ID) FROM 试剂变动 n WHERE n.试剂ID = r.试剂ID AND "
           "n.变动标志 = '" +
           flag + "' ORDER BY n.登记日期 DESC, n.变动ID DESC LIMIT 1), '')";
}

QString NewestSupplierIdSql() {
    // Stock-ins, stock-outs and write-offs are the three kinds of movement; each one's newest
    // is a single step down its index, where sorting all of a reagent's movements is not.
    return "(SELECT s.供应商ID FROM 试剂变动 s WHERE s.变动ID = CAST(substr(max(" + NewestMovementKeySql("1") + ", " +
           NewestMovementKeySql("2") + ", " + NewestMovementKeySql("3") + "), -15) AS INTEGER))";
}

void ReadReagentLineColumns(const Recordset& rs, PurchaseLine* line) {
    line->reagentId = rs.integer(1);
    line->reagentName = rs.text(2);
    line->specification = rs.text(3);
    line->unit = rs.text(4);
    line->group = rs.text(5);
    line->manufacturer = rs.text(6);
}
