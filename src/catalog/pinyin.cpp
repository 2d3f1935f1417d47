#include "catalog/pinyin.h"

#include "catalog/pinyin_table.h"

namespace {

// The half-width form of a character, or the character itself. Turned are the full-width
// characters of GB 2312 row 3 (！ to ￣, which hold ￥ in the place of the dollar sign and ￣
// in the place of the tilde), the ideographic space, ～ and the two stars.
QChar HalfWidth(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5D && u != 0xFF04) return QChar(char16_t(u - 0xFF00 + 0x20));
    switch (u) {
        case 0xFFE5:  // ￥
            return QChar(u'$');
        case 0xFFE3:  // ￣
        case 0xFF5E:  // ～
            return QChar(u'~');
        case 0x3000:  // ideographic space
            return QChar(u' ');
        case 0x2606:  // ☆
        case 0x2605:  // ★
            return QChar(u'*');
        default:
            return c;
    }
}

}  // namespace

QString MakePinyinCode(const QString& name) {
    QString code;
    code.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isSurrogate()) {
            // Characters beyond the BMP (and stray halves) lie outside GB 2312 and stay as they are.
            code.append(c);
            continue;
        }
        if (const char letter = PinyinInitialOf(c.unicode()))
            code.append(QLatin1Char(letter));
        else
            code.append(HalfWidth(c));
    }
    return code;
}

QString PinyinSearchCode(const QString& name) {
    QString code = MakePinyinCode(name);
    for (QChar& c : code) {
        if (c >= u'a' && c <= u'z') c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    }
    return code;
}
