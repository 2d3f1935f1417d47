/*
 * Implements the stored-value cipher on Crypto++. Derive makes the Blowfish key and IV from the
 * key text, Cfb8 sets 8-bit feedback, and the Base64 and text pairs run one CFB pass each way.
 * Crypto++ exceptions become empty output. BlowfishEncipherBlock separately enciphers one raw
 * block.
 */
#include "platform/cipher.h"

#include <cryptopp/blowfish.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <algorithm>

namespace {

using CryptoPP::byte;

struct KeyAndIv {
    // Twenty bytes, the whole SHA-1 digest, used as the Blowfish key.
    byte key[CryptoPP::SHA1::DIGESTSIZE];
    byte iv[CryptoPP::Blowfish::BLOCKSIZE];
};

KeyAndIv Derive(const QString& keyText) {
    KeyAndIv k;
    const QByteArray text = keyText.toUtf8();
    CryptoPP::SHA1().CalculateDigest(k.key, reinterpret_cast<const byte*>(text.constData()), text.size());
    // The IV depends only on the key text: an all-0xFF block enciphered in place under the derived
    // key.
    std::fill(std::begin(k.iv), std::end(k.iv), byte(0xFF));
    CryptoPP::Blowfish::Encryption(k.key, sizeof k.key).ProcessBlock(k.iv);
    return k;
}

CryptoPP::AlgorithmParameters Cfb8(const KeyAndIv& k) {
    // A feedback size of one byte makes CFB a stream mode, so output length equals input length
    // and no padding is needed.
    return CryptoPP::MakeParameters(CryptoPP::Name::IV(), CryptoPP::ConstByteArrayParameter(k.iv, sizeof k.iv))(
        CryptoPP::Name::FeedbackSize(), 1);
}

}  // namespace

QString EncipherToBase64(const QByteArray& plain, const QString& keyText) {
    try {
        const KeyAndIv k = Derive(keyText);
        CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Encryption enc;
        enc.SetKey(k.key, sizeof k.key, Cfb8(k));
        QByteArray out(plain.size(), '\0');
        enc.ProcessData(reinterpret_cast<byte*>(out.data()), reinterpret_cast<const byte*>(plain.constData()),
                        plain.size());
        return QString::fromLatin1(out.toBase64());
    } catch (const CryptoPP::Exception&) {
        return {};
    }
}

QByteArray DecipherFromBase64(const QString& base64, const QString& keyText) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Invalid Base64 yields empty output before any decryption; surrounding whitespace was trimmed
    // first.
    if (!decoded) return {};
    const QByteArray& cipher = *decoded;
    try {
        const KeyAndIv k = Derive(keyText);
        CryptoPP::CFB_Mode<CryptoPP::Blowfish>::Decryption dec;
        dec.SetKey(k.key, sizeof k.key, Cfb8(k));
        QByteArray out(cipher.size(), '\0');
        dec.ProcessData(reinterpret_cast<byte*>(out.data()), reinterpret_cast<const byte*>(cipher.constData()),
                        cipher.size());
        return out;
    } catch (const CryptoPP::Exception&) {
        return {};
    }
}

QString EncipherText(const QString& text, const QString& keyText) { return EncipherToBase64(text.toUtf8(), keyText); }

QString DecipherText(const QString& base64, const QString& keyText) {
    // A wrong key still yields bytes; fromUtf8 replaces invalid sequences instead of failing.
    return QString::fromUtf8(DecipherFromBase64(base64, keyText));
}

QByteArray BlowfishEncipherBlock(const QByteArray& key, const QByteArray& block) {
    // Only an 8-byte block is accepted; a key length Blowfish rejects throws and also yields empty
    // output.
    if (block.size() != CryptoPP::Blowfish::BLOCKSIZE) return {};
    try {
        CryptoPP::Blowfish::Encryption bf(reinterpret_cast<const byte*>(key.constData()), key.size());
        QByteArray out(block.size(), '\0');
        bf.ProcessBlock(reinterpret_cast<const byte*>(block.constData()), reinterpret_cast<byte*>(out.data()));
        return out;
    } catch (const CryptoPP::Exception&) {
        return {};
    }
}
