#pragma once

#include <QString>

// The pinyin code of a name: one lower-case letter for each Chinese character of
// GB 2312 (the first letter of its reading), every other character kept, full-width
// ASCII forms turned to ASCII.
QString MakePinyinCode(const QString& name);

// The stored search and sort key (拼音代码): MakePinyinCode with a to z upper-cased.
QString PinyinSearchCode(const QString& name);
