#pragma once

#include <QString>

// An amount of money in Chinese capital figures, as printed under a report's total:
// rounded to the fen; 壹..玖 with 拾, 佰, 仟 inside each group of four digits and the
// groups joined by 万 and 亿; 元 after the yuan, then 角 and 分; a run of zeros inside the
// amount is one 零 and zeros at a group's end are dropped; 整 closes an amount whose fen
// digit is 0; 负 leads a negative amount. 0 gives "零"; more than fifteen digits of fen
// (or no finite number) gives "溢出".
QString ChineseCapitalAmount(double amount);
