/*
 * Tests that a stored password value is a salted PBKDF2-SHA256 string that matches only the exact
 * password it was made from.
 */
#include <gtest/gtest.h>

#include "platform/password_hash.h"

TEST(PasswordHash, VerifiesOnlyTheRightPassword) {
    const QString stored = HashPassword(QStringLiteral("3917"));
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$"));
    EXPECT_FALSE(stored.contains("3917"));
    EXPECT_NE(stored, HashPassword(QStringLiteral("3917")));  // salted
    EXPECT_TRUE(VerifyPassword(stored, QStringLiteral("3917")));
    // A trailing space, a prefix or an empty string must all fail against the stored value.
    for (const QString& wrong : {QString(), QStringLiteral("3918"), QStringLiteral("3917 "), QStringLiteral("39")})
        EXPECT_FALSE(VerifyPassword(stored, wrong)) << wrong.toStdString();
}

TEST(PasswordHash, EmptyOrForeignStoredValues) {
    // An empty stored value matches only an empty password, and hashing an empty password gives an
    // empty string.
    EXPECT_TRUE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QString(), QStringLiteral("x")));
    EXPECT_TRUE(HashPassword(QString()).isEmpty());
    // Values that are malformed, or not in the pbkdf2 form, never verify, even one equal to the
    // password itself.
    for (const QString& foreign : {QStringLiteral("YtD8nZ1Oa6QQ95E20Qoh"), QStringLiteral("pbkdf2-sha256$x$y$z"),
                                   QStringLiteral("pbkdf2-sha256$1000$$"), QStringLiteral("3917")})
        EXPECT_FALSE(VerifyPassword(foreign, QStringLiteral("3917"))) << foreign.toStdString();
}
