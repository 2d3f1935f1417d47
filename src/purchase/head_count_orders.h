#pragma once

#include <QString>

#include "purchase/purchase_forecast.h"

class Database;

// Proposals for an examination of many persons: each reagent linked to a head-count module
// is needed persons / tests per person (the link) / tests per unit (the reagent) times.

enum class HeadcountRounding {
    RoundUp,   // "结果取整进一": the whole part plus one, also of a whole result
    HalfAway,  // "结果四舍五入"
};

struct HeadcountRequest {
    OrderSource module;   // the head-count module selected in the tree
    QString personsText;  // "编辑框_体检人数" as typed; empty reads 0
    bool deductStock = true;
    HeadcountRounding rounding = HeadcountRounding::RoundUp;
    QString rights;  // position 9, as the other generators test it
    QString userName;
};

// One line per linked reagent, the caption "  [ module ]1000人需采购12种试剂，金额合计：￥3,456.74"
// with the total of the amounts as shown, as the purchase grid's caption gives it.
// Refused (outcome not ok, no lines) without right 9, when the persons text is no whole number of at least
// 0, or when a linked reagent or its link has 0 tests, naming that reagent.
PurchaseProposal GenerateHeadcountOrder(Database& db, const HeadcountRequest& request);

// The need n for x = persons / testsPerPerson / testsPerUnit (both above 0).
double HeadcountNeed(qint64 persons, qint64 testsPerPerson, qint64 testsPerUnit, HeadcountRounding rounding);

// The quantity to buy for the need and the stock (tolerance 1e-7): without deduction the
// need; with it, the need less the stock, 0 when the stock covers it.
double HeadcountQuantity(double need, double stock, bool deductStock);
