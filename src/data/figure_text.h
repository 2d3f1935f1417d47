#pragma once

#include <QStringView>

// Whether a text shows a figure: a number, count, price or amount, a date or time, a
// document, invoice, batch, barcode or registration number. Screens never cut such a text
// short, where a name or a place may end in "…".
//
// A figure holds a digit and either nothing beyond digits, no more Latin letters than
// digits, signs and punctuation, currency signs, the date words 年月日时分秒 and the document
// marks 入出报 ("￥1,420.00", "2026年12月1日", "[出]20261201-001", "NO:37374988", "D2511661"),
// or a run of six digits or more whatever words stand around it ("国械注准20183403069").
// Names with a digit in them ("维生素B12检测试剂盒", "冷藏柜2号"), their pinyin codes
// ("TLKY153JCSJH") and pack sizes ("R1:2×60ml R2:1×30ml") are no figures.
bool IsFigureText(QStringView text);
