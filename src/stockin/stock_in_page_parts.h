#pragma once

#include <QString>

class DataGrid;

// What the stock-in page's source files share: INI sections and grid columns.

inline const QString kSearchGridSection = QStringLiteral("入库试剂信息检索列表");
inline const QString kSearchGridWidths = QStringLiteral("38,68,113,71,71,64,74,198,138,0,0");
inline const QString kSlipGridSection = QStringLiteral("入库试剂信息列表");
inline const QString kSlipGridWidths = QStringLiteral("37,101,106,71,64,99,83,46,48,42,72,94,57,50,71,79,108,79,0,0");

// Columns of the search grid 高级表格_检索.
namespace SearchCol {
constexpr int Number = 0, Pinyin = 1, Name = 2, Barcode = 3, PackageSize = 4, Unit = 5, Group = 6, Approval = 7,
              Manufacturer = 8, ReagentId = 9, ManufacturerId = 10, Count = 11;
}

// Columns of the document grid 高级表格_入库信息.
namespace SlipCol {
constexpr int Number = 0, Date = 1, Name = 2, PackageSize = 3, Batch = 4, Expiry = 5, Manufacturer = 6, Quantity = 7,
              Price = 8, Unit = 9, Amount = 10, Place = 11, Operator = 12, Group = 13, Supplier = 14, Approval = 15,
              Slip = 16, Invoice = 17, ManufacturerId = 18, MovementId = 19, Count = 20;
}

// Cuts a document grid back to its title row in the document list's layout: titles,
// right-aligned price and amount, the widths stored for the stock-in page's list.
void SetupStockInSlipColumns(DataGrid* grid);
