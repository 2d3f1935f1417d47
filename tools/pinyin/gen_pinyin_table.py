#!/usr/bin/env python3
"""Writes src/catalog/pinyin_table.cpp: the pinyin initial of every Chinese character of GB 2312.

Base readings come from ICU's Han-Latin transliterator (han_latin.cpp, built here against
libicu-dev). On top of them go the letters of the characters whose readings begin with
different letters, and the characters that have no reading at all. See README.md.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "..", "src", "catalog", "pinyin_table.cpp")

# Characters with several readings whose first reading begins with the given letter.
POLYPHONES = {
    "a": "凹嗄嗌",
    "b": "扒膀磅堡暴扁便夯曝埤芘吡骠缏钯钹裨",
    "c": "参藏厕侧查长厂朝嘲车乘澄仇臭传撮搓畜曾坻茈呲嘬帱楂焯禅镡",
    "d": "呆单掸佃丁侗恫堆蹲舵堕阽叨呔喋嗒峒沌澹骀绨町铤铫",
    "e": "恶",
    "f": "番繁冯否拂莩玢",
    "g": "镐革给谷广龟柜芥咯括鬲嘏仡枸栝桧炅硌",
    "h": "蛤呵合貉嘿红唬哗坏会荤郇圜浍浒纥砉鹄颌",
    "j": "稽缉祭夹贾见将降侥缴剿解咀句均浚茄亟伽苣荠噱峤廑犍袷颉",
    "k": "槛卡楷扛壳咳吭傀溃嵌隗阚",
    "l": "蜡腊姥乐纶弄悝泷泺漯栎靓",
    "m": "蔓芒秘泌娩乜渑祢",
    "n": "鸟尿拗囝慝",
    "o": "喔",
    "p": "耙辟泊脯刨炮匹屏魄埔瀑陂彷睥",
    "q": "期其奇齐契铅乾浅强鞘区券炔纤俟圻湫溱缲欹矜蝤蹊瞿",
    "r": "葚",
    "s": "匙刹裳勺沈省盛石识适氏属术衰说伺宿厦峙剡苕忪杓椹腧歙蛸",
    "t": "弹调囤塔汤倘陶提屯驮垌柁焘沓裼",
    "w": "万蔚尉挝涡无莞菀於",
    "x": "栖系戏虾吓巷嚣校挟邪行戌嘘吁圩茜荥瘕窨",
    "y": "叶曳遗屹涌俞拽荑尢腌繇",
    "z": "颤幢翟攒喳栅粘召折殖种重粥椎兹卒摺褚",
}

# Characters of GB 2312 (mostly radicals) that have no reading and stay as they are.
WITHOUT_READING = "丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌呒彡犭夂饣忄丬氵宀辶彐屮纟攵灬礻肀钅疒衤虍"

# Where ICU's reading is not the standard first one: 辗 is zhan (辗转), ICU gives the variant nian.
ICU_CORRECTIONS = {"辗": "z"}

# First codes of the letters in level 1 (rows 16 to 55), which is ordered by reading; used to
# report the characters whose letter disagrees with that order.
LEVEL1_STARTS = [("a", 0xB0A1), ("b", 0xB0C5), ("c", 0xB2C1), ("d", 0xB4EE), ("e", 0xB6EA), ("f", 0xB7A2),
                 ("g", 0xB8C1), ("h", 0xB9FE), ("j", 0xBBF7), ("k", 0xBFA6), ("l", 0xC0AC), ("m", 0xC2E8),
                 ("n", 0xC4C3), ("o", 0xC5B6), ("p", 0xC5BE), ("q", 0xC6DA), ("r", 0xC8BB), ("s", 0xC8F6),
                 ("t", 0xCBFA), ("w", 0xCDDA), ("x", 0xCEF4), ("y", 0xD1B9), ("z", 0xD4D1)]

NOT_GB2312 = "."
NO_READING = "-"


def gb2312_hanzi():
    """The 6763 characters of rows 16 to 87, in code order."""
    chars = []
    for lead in range(0xB0, 0xF8):
        for trail in range(0xA1, 0xFF):
            try:
                chars.append(bytes([lead, trail]).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # the five empty places at the end of row 55
    return chars


def icu_readings(chars):
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "han_latin")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "icu-i18n", "icu-uc"],
                               check=True, capture_output=True, text=True).stdout.split()
        subprocess.run(["c++", "-O2", "-std=c++17", os.path.join(HERE, "han_latin.cpp"), "-o", exe] + flags,
                       check=True)
        out = subprocess.run([exe], input="\n".join(chars) + "\n", check=True, capture_output=True,
                             text=True).stdout
    readings = out.split("\n")[:len(chars)]
    assert len(readings) == len(chars)
    return dict(zip(chars, readings))


def main():
    chars = gb2312_hanzi()
    assert len(chars) == 6763, len(chars)
    assert len(set(chars)) == len(chars)

    overrides = {}
    for letter, group in POLYPHONES.items():
        for ch in group:
            assert ch not in overrides, ch
            overrides[ch] = letter
    assert len(overrides) == 320
    assert len(set(WITHOUT_READING)) == 38
    assert not set(WITHOUT_READING) & set(overrides)
    assert set(overrides) <= set(chars) and set(WITHOUT_READING) <= set(chars)

    readings = icu_readings(chars)
    letters = {}
    changed = []
    for ch in chars:
        reading = readings[ch]
        base = reading[0].lower() if reading and "a" <= reading[0].lower() <= "z" else None
        if ch in WITHOUT_READING:
            letters[ch] = NO_READING
        elif ch in ICU_CORRECTIONS:
            letters[ch] = ICU_CORRECTIONS[ch]
            print(f"corrected: {ch} {reading} -> {ICU_CORRECTIONS[ch]}", file=sys.stderr)
        elif ch in overrides:
            letters[ch] = overrides[ch]
            if base != overrides[ch]:
                changed.append(f"{ch} {reading} -> {overrides[ch]}")
        else:
            if base is None:
                sys.exit(f"no reading for {ch} (U+{ord(ch):04X}): {reading!r}")
            letters[ch] = base
    bad = [ch for ch, l in letters.items() if l in "iuv"]
    if bad:
        sys.exit("initials i, u or v: " + "".join(bad))

    first = min(ord(ch) for ch in chars)
    last = max(ord(ch) for ch in chars)
    row = [NOT_GB2312] * (last - first + 1)
    for ch, letter in letters.items():
        row[ord(ch) - first] = letter

    width = 96
    lines = ['    "' + "".join(row[i:i + width]) + '"' for i in range(0, len(row), width)]
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"""// Generated by tools/pinyin/gen_pinyin_table.py; do not edit by hand.
//
// One byte for each code point from U+{first:04X} to U+{last:04X}: the lower-case initial of the
// character's first pinyin reading, "{NO_READING}" for a GB 2312 character without reading and
// "{NOT_GB2312}" for a character outside GB 2312.

#include "catalog/pinyin_table.h"

namespace {{

constexpr char32_t kFirst = 0x{first:04X};
constexpr char32_t kLast = 0x{last:04X};

constexpr char kLetters[] =
{chr(10).join(lines)};

static_assert(sizeof(kLetters) == kLast - kFirst + 2, "one letter per code point");

}}  // namespace

char PinyinInitialOf(char32_t c) {{
    if (c < kFirst || c > kLast) return 0;
    const char letter = kLetters[c - kFirst];
    return letter >= 'a' && letter <= 'z' ? letter : 0;
}}
""")

    counts = {}
    for letter in letters.values():
        counts[letter] = counts.get(letter, 0) + 1
    print(f"{len(chars)} characters, U+{first:04X}..U+{last:04X}; {len(overrides)} polyphone letters "
          f"({len(changed)} differ from ICU), {len(WITHOUT_READING)} without reading", file=sys.stderr)
    print("letters: " + " ".join(f"{k}:{counts[k]}" for k in sorted(counts)), file=sys.stderr)
    for line in changed:
        print("  " + line, file=sys.stderr)
    off_order = []
    for ch in chars:
        code = int.from_bytes(ch.encode("gb2312"), "big")
        if code < 0xD8A1 and ch not in overrides:
            expected = [letter for letter, start in LEVEL1_STARTS if start <= code][-1]
            if letters[ch] != expected:
                off_order.append(f"{ch} {readings[ch]} -> {letters[ch]}, sorted under {expected}")
    print(f"level 1 characters outside the list whose letter differs from the code order: {len(off_order)}",
          file=sys.stderr)
    for line in off_order:
        print("  " + line, file=sys.stderr)


if __name__ == "__main__":
    main()
