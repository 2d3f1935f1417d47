#pragma once

#include <QFont>

// Text meant for paper is drawn in the font's plain glyphs, without shaping. Shaped, the CJK
// fonts draw a digit or "…" after a Latin letter ("补体C3", "1ml*10") with a glyph of its own
// that no character maps to, and a PDF's text then reads back without it ("补体C").
inline QFont WithPlainGlyphs(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}
