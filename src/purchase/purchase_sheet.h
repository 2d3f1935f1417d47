#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "purchase/purchase_lines.h"

// The purchase requisition sheet and the purchase workbook as plain data, built from the
// grid's texts and figures; the page lays them out (report_sheet.h) and exports them
// (workbook_export.h).

struct PurchaseSheetInput {
    QList<QStringList> rows;   // the grid's rows, header row first, 15 texts each
    QList<double> quantities;  // per data row: the planned quantity's figure
    QList<double> prices;      // per data row: the unit price's figure
    bool groupList = false;    // the list belongs to a reagent group (group mode or display)
    QString titlePrefix;       // ReportTitlePrefix
    QString userName;
    QDate today;
};

struct PurchaseSheetContent {
    QString title;            // prefix + "试剂采购申请表"
    QString conditionLine;    // "  采购单位：" ...
    QList<QStringList> rows;  // header row then data rows, 9 columns (grid columns 0,1,2,3,6,7,8,9,10)
    QList<int> gridColumns;   // the grid columns the 9 sheet columns copy
    QList<double> widths;     // 80,200,160,170,80,80,120,80,170
    QString footer;
    double total = 0;  // sum of the amounts (quantity x price) as shown
};
PurchaseSheetContent BuildPurchaseSheet(const PurchaseSheetInput& input);

// Rights position 28 for print and export; ok when granted.
PurchaseOutcome CheckPurchasePrintRight(const QString& rights, const QString& userName);
PurchaseOutcome CheckPurchaseExportRight(const QString& rights, const QString& userName);

struct PurchaseWorkbookContent {
    QString title;            // prefix + "试剂采购表": file name, sheet name, merged title
    QList<QStringList> rows;  // header row then data rows, grid columns 0 to 10
    int columns = 11;
    QString successMessage;  // title + "导出成功!"
};
PurchaseWorkbookContent BuildPurchaseWorkbook(const QList<QStringList>& gridRows, const QString& titlePrefix);
