/*
 * Turns a password into a '$'-joined record of scheme, iteration count, salt and
 * PBKDF2-HMAC-SHA256 output, and checks a typed password by running the same derivation with the
 * count and salt that the record holds. Both paths go through Derive, so records made with an
 * older count still verify after kIterations changes.
 */
#include "platform/password_hash.h"

#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include <QByteArray>
#include <QStringList>

namespace {

constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray Derive(const QString& password, const QByteArray& salt, unsigned iterations, int length) {
    // The password is hashed as its UTF-8 bytes, so the same text always gives the same key.
    const QByteArray secret = password.toUtf8();
    QByteArray out(length, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte*>(out.data()), out.size(), 0,
                  reinterpret_cast<const CryptoPP::byte*>(secret.constData()), secret.size(),
                  reinterpret_cast<const CryptoPP::byte*>(salt.constData()), salt.size(), iterations);
    return out;
}

}  // namespace

QString HashPassword(const QString& password) {
    if (password.isEmpty()) return {};
    QByteArray salt(kSaltBytes, '\0');
    CryptoPP::AutoSeededRandomPool rng;
    // A fresh salt on each call makes two hashes of one password differ.
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte*>(salt.data()), salt.size());
    const QByteArray hash = Derive(password, salt, kIterations, kHashBytes);
    // Base64 never contains '$', so VerifyPassword's split yields exactly four parts.
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(hash.toBase64())}
        .join('$');
}

bool VerifyPassword(const QString& stored, const QString& typed) {
    if (stored.isEmpty()) return typed.isEmpty();
    const QStringList parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != kScheme) return false;
    bool ok = false;
    const unsigned iterations = parts[1].toUInt(&ok);
    // Zero is refused, and so is anything above ten million, so one stored record cannot make a
    // single check run for a very long time.
    if (!ok || iterations == 0 || iterations > 10'000'000) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || hash.decoded.isEmpty()) return false;
    // The probe is as long as the stored hash, so records with another hash length still compare.
    const QByteArray probe = Derive(typed, salt.decoded, iterations, hash.decoded.size());
    // VerifyBufsEqual takes the same time whichever bytes match.
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte*>(probe.constData()),
                                     reinterpret_cast<const CryptoPP::byte*>(hash.decoded.constData()), probe.size());
}
