/*
 * Checks the Blowfish block function against known key, plaintext and ciphertext vectors given in
 * hex, and fixes EncipherText's output for one text and key. It also checks that texts round-trip
 * under the right key only, and that empty or non-Base64 input gives empty output.
 */
#include <gtest/gtest.h>

#include "platform/cipher.h"

TEST(Cipher, BlowfishPublishedVectors) {
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    };
    for (const Case& c : cases) {
        const QByteArray out = BlowfishEncipherBlock(QByteArray::fromHex(c.key), QByteArray::fromHex(c.plain));
        // Compared as upper-case hex so the table can be written as listed.
        EXPECT_EQ(out.toHex().toUpper(), QByteArray(c.cipher)) << c.key;
    }
}

TEST(Cipher, MatchesTheStoredFormat) {
    // SHA-1 key, IV = E(all 0xFF), CFB with 8-bit feedback, Base64 without breaks.
    EXPECT_EQ(EncipherText(QStringLiteral("检验科试剂库存"), QStringLiteral("口令")),
              QStringLiteral("YtD8nZ1Oa6QQ95E20QohxXJYjOo9"));
}

TEST(Cipher, RoundTripsChineseAndLongText) {
    const QString key = QStringLiteral("设置密钥");
    // A Chinese text, a short digit text and a 500-character text cover short and long input.
    for (const QString& text : {QStringLiteral("加载窗口"), QStringLiteral("30"), QString(500, QChar(0x8BD5))}) {
        const QString stored = EncipherText(text, key);
        // The stored text must hold no line break, even for 500 characters.
        EXPECT_FALSE(stored.contains('\n'));
        EXPECT_EQ(DecipherText(stored, key), text);
        EXPECT_NE(DecipherText(stored, QStringLiteral("another key")), text);
    }
}

TEST(Cipher, FailureGivesEmptyOutput) {
    EXPECT_TRUE(EncipherText(QString(), QStringLiteral("k")).isEmpty());
    EXPECT_TRUE(DecipherText(QString(), QStringLiteral("k")).isEmpty());
    EXPECT_TRUE(DecipherFromBase64(QStringLiteral("not base64 at all!"), QStringLiteral("k")).isEmpty());
}
