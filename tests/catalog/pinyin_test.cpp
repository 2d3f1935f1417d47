#include "catalog/pinyin.h"
#include "catalog/pinyin_table.h"

#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

const QString kWithoutReading =
    QStringLiteral("丶匚刂冂亻勹亠冫冖讠卩阝廴凵艹廾扌呒彡犭夂饣忄丬氵宀辶彐屮纟攵灬礻肀钅疒衤虍");

QString Decode(const char* codec, char lead, char trail) {
    QStringDecoder decoder(codec);
    EXPECT_TRUE(decoder.isValid());
    const char bytes[] = {lead, trail};
    return decoder.decode(QByteArrayView(bytes, 2));
}

// The Chinese characters of GB 2312 rows 16 to 87, in code order.
QStringList Gb2312Hanzi() {
    QStringList chars;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail >= 0xFA) continue;  // the five empty places at the end of row 55
            chars << Decode("GB2312", char(lead), char(trail));
        }
    }
    return chars;
}

struct CodeCase {
    const char* name;
    const char* code;
};

TEST(PinyinTest, NamesGiveTheirSearchCodes) {
    const CodeCase cases[] = {
        {"北京", "BJ"},  // one letter per character
        {"张三", "ZS"},  // zh gives z
        {"安徽", "AH"},  // a syllable without initial gives its first letter
        {"二", "E"},     // er
        {"重庆", "ZQ"},  // first readings of polyphones
        {"厦门", "SM"},
        {"长春", "CC"},
        {"乐山", "LS"},
        {"弹簧", "TH"},
        {"调节", "TJ"},
        {"行政", "XZ"},
        {"ABC试剂", "ABCSJ"},
        {"abc", "ABC"},
        {"A B", "A B"},
        {"Ａ１", "A1"},  // full-width forms become ASCII
        {"氵", "氵"},    // a GB 2312 character without reading
        {"喆", "喆"},    // a character outside GB 2312
        {"", ""},
        {"0.9%氯化钠注射液(500ml)", "0.9%LHNZSY(500ML)"},
        {"乙二胺四乙酸二钾（EDTA-K2）", "YEASYSEJ(EDTA-K2)"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(PinyinSearchCode(name), QString::fromUtf8(c.code)) << c.name;
        EXPECT_EQ(MakePinyinCode(name).toUpper(), PinyinSearchCode(name)) << c.name;
    }
    EXPECT_EQ(MakePinyinCode(QStringLiteral("北京abc")), QStringLiteral("bjabc"));
}

TEST(PinyinTest, EveryGb2312HanziHasOneLetterOrNone) {
    const QStringList hanzi = Gb2312Hanzi();
    ASSERT_EQ(hanzi.size(), 6763);
    QSet<QString> unchanged;
    for (const QString& ch : hanzi) {
        ASSERT_EQ(ch.size(), 1) << "GB 2312 decodes to a single BMP character";
        const QString code = MakePinyinCode(ch);
        ASSERT_EQ(code.size(), 1);
        if (code == ch) {
            unchanged.insert(ch);
            continue;
        }
        const QChar letter = code.at(0);
        EXPECT_TRUE(letter >= u'a' && letter <= u'z') << qPrintable(ch);
        EXPECT_FALSE(letter == u'i' || letter == u'u' || letter == u'v')
            << qPrintable(ch) << " gives " << qPrintable(code);
    }
    EXPECT_EQ(unchanged.size(), 38);
    for (const QChar c : kWithoutReading) EXPECT_TRUE(unchanged.contains(QString(c))) << qPrintable(QString(c));

    // The table holds letters for these characters and for no other code point.
    const QSet<QString> gb2312(hanzi.begin(), hanzi.end());
    int withLetter = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!PinyinInitialOf(c)) continue;
        ++withLetter;
        EXPECT_TRUE(c <= 0xFFFF && gb2312.contains(QString(QChar(char16_t(c))))) << std::hex << uint32_t(c);
    }
    EXPECT_EQ(withLetter, 6763 - 38);
}

struct LetterCase {
    const char* hanzi;
    char letter;
};

TEST(PinyinTest, LettersOfSingleCharacters) {
    const LetterCase cases[] = {
        // polyphones: the first reading decides, even where the everyday reading differs
        {"长", 'c'},
        {"重", 'z'},
        {"厦", 's'},
        {"行", 'x'},
        {"乐", 'l'},
        {"弹", 't'},
        {"调", 't'},
        {"耙", 'p'},
        {"嵌", 'k'},
        {"於", 'w'},
        {"褚", 'z'},
        {"夯", 'b'},
        {"拗", 'n'},
        {"靓", 'l'},
        {"会", 'h'},
        {"单", 'd'},
        {"省", 's'},
        {"种", 'z'},
        {"喔", 'o'},
        {"葚", 'r'},
        {"恶", 'e'},
        // plain characters of level 1, syllables without initial, and level 2 (rows 56 to 87)
        {"啊", 'a'},
        {"座", 'z'},
        {"欧", 'o'},
        {"鹅", 'e'},
        {"亍", 'c'},
        {"丌", 'j'},
        {"鼽", 'q'},
        {"齄", 'z'},
        {"嗯", 'n'},
    };
    for (const auto& c : cases) {
        const QString ch = QString::fromUtf8(c.hanzi);
        EXPECT_EQ(MakePinyinCode(ch), QString(QLatin1Char(c.letter))) << c.hanzi;
        EXPECT_EQ(PinyinInitialOf(ch.at(0).unicode()), c.letter) << c.hanzi;
    }
}

TEST(PinyinTest, FullWidthFormsOfGb2312BecomeAscii) {
    // Row 3 of GB 2312 in code order becomes ASCII 0x21 to 0x7E, whatever code points it decodes to.
    // Decoded as GBK: the GB2312 decoder here gives the acute accent U+00B4 for the full-width apostrophe.
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const QString fullWidth = Decode("GBK", char(0xA3), char(trail));
        ASSERT_EQ(fullWidth.size(), 1);
        EXPECT_EQ(MakePinyinCode(fullWidth), QString(QLatin1Char(char(trail - 0x80))))
            << std::hex << trail << " " << qPrintable(fullWidth);
    }
    const CodeCase cases[] = {
        {"￥100", "$100"},
        {"ｍｌ", "ml"},
        {"～", "~"},
        {"￣", "~"},
        {"　", " "},
        {"☆★", "**"},
        {"１２３　ＡＢＣ", "123 ABC"},
        {"＄", "＄"},  // not in row 3 (GB 2312 has it among the symbols of row 1)
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakePinyinCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
    EXPECT_EQ(PinyinSearchCode(QStringLiteral("ｍｌ试剂")), QStringLiteral("MLSJ"));
}

TEST(PinyinTest, OtherCharactersStayAsTheyAre) {
    struct OtherCase {
        const char* name;
        const char* code;
        const char* searchCode;
    };
    const OtherCase cases[] = {
        {"喆", "喆", "喆"},        // Chinese, outside GB 2312
        {"〇々", "〇々", "〇々"},  // ideographic, not among the hanzi rows
        {"Ⅻ·—“”【】", "Ⅻ·—“”【】", "Ⅻ·—“”【】"},
        {"あア가", "あア가", "あア가"},
        {"é ß µ ı", "é ß µ ı", "é ß µ ı"},    // only a to z are upper-cased
        {"´呣", "´呣", "´呣"},                // both outside GB 2312
        {"𠀀试𪚥剂x", "𠀀s𪚥jx", "𠀀S𪚥JX"},  // characters beyond the BMP keep both halves
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(MakePinyinCode(name), QString::fromUtf8(c.code)) << c.name;
        EXPECT_EQ(MakePinyinCode(name).size(), name.size()) << c.name;
        EXPECT_EQ(PinyinSearchCode(name), QString::fromUtf8(c.searchCode)) << c.name;
    }
    // Stray surrogate halves are copied, never paired up or dropped.
    const QString stray = QString(QChar(char16_t(0xD840))) + QStringLiteral("北") + QChar(char16_t(0xDC00));
    EXPECT_EQ(MakePinyinCode(stray), QString(QChar(char16_t(0xD840))) + QStringLiteral("b") + QChar(char16_t(0xDC00)));
}

}  // namespace
