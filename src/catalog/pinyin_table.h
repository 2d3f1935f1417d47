#pragma once

// The lower-case initial of the first pinyin reading of a Chinese character of GB 2312,
// or 0 for a character without reading and for every character outside GB 2312.
char PinyinInitialOf(char32_t c);
