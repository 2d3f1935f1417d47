#include "catalog/pinyin.h"

QString MakePinyinCode(const QString& name) { return name; }

QString PinyinSearchCode(const QString& name) { return MakePinyinCode(name); }
