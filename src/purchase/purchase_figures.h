#pragma once

#include <QString>

class Recordset;
struct PurchaseLine;

// Pieces shared by the purchasing logic: the arithmetic rules of the purchase figures and
// the statement fragments that read a reagent's catalogue row, newest price and supplier.

// The whole part of a number: floored, a fraction above 1 - 1e-12 counting as the next whole number.
double WholePart(double value);

// The price of the reagent's newest stock-in (date, then ID), for a query over 试剂信息表 r.
inline const QString kNewestStockInPriceSql = QStringLiteral(
    "(SELECT p.单价 FROM 试剂变动 p WHERE p.试剂ID = r.试剂ID AND p.变动标志 = '1' "
    "ORDER BY p.登记日期 DESC, p.变动ID DESC LIMIT 1)");

// The ID of the reagent's newest movement of one kind, as date text and a padded ID, so that
// the newest of the three kinds is their largest text; empty when it has none.
QString NewestMovementKeySql(const QString& flag);

// The supplier of the reagent's newest movement of any kind (stock-in, stock-out, write-off),
// date ties broken by ID, for a query over 试剂信息表 r; NULL when it has none.
QString NewestSupplierIdSql();

// The reagent columns every purchase line reads, for a query over 试剂信息表 r with
// LEFT JOIN 厂商 f ON f.厂商ID = r.厂商ID: name, specification, unit, group, manufacturer.
inline const QString kReagentLineColumns =
    QStringLiteral("r.试剂ID, r.试剂名称, r.规格, r.单位, r.组别, f.名称 AS 厂家名称");

// Fills the catalogue texts of a line from a row that starts with kReagentLineColumns.
void ReadReagentLineColumns(const Recordset& rs, PurchaseLine* line);
