#pragma once

#include <QByteArray>
#include <QString>

// The stored-value cipher: Blowfish keyed with the SHA-1 digest of the key text
// (UTF-8), an initialisation vector made by enciphering an all-0xFF block once,
// cipher feedback with 8-bit segments, and Base64 text without line breaks.
// Any failure gives empty output.
QString EncipherToBase64(const QByteArray& plain, const QString& keyText);
QByteArray DecipherFromBase64(const QString& base64, const QString& keyText);

// Texts are enciphered as their UTF-8 bytes.
QString EncipherText(const QString& text, const QString& keyText);
QString DecipherText(const QString& base64, const QString& keyText);

// One Blowfish block (8 bytes) enciphered in ECB mode with a raw key of 4 to 56 bytes.
QByteArray BlowfishEncipherBlock(const QByteArray& key, const QByteArray& block);
