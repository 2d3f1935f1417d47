#pragma once

#include <QString>

// The pinyin code of a name: one lower-case letter for each Chinese character of GB 2312
// (the first letter of its first reading), every other character kept, the full-width
// forms of GB 2312 (！ to ￣, the ideographic space, ～, ☆ and ★) turned to ASCII.
// The result has as many UTF-16 units as the name.
QString MakePinyinCode(const QString& name);

// The stored search and sort key (拼音代码): MakePinyinCode with only a to z upper-cased.
QString PinyinSearchCode(const QString& name);
