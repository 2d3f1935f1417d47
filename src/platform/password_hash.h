#pragma once

#include <QString>

// User passwords are stored as salted PBKDF2-HMAC-SHA256 hashes:
// "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>".
// An empty password is stored as empty text.
QString HashPassword(const QString& password);

// The one check of a typed password against the stored value, used by the login,
// the old-password check and every password re-ask. An empty stored value matches
// only an empty password; a value that is not a hash of ours matches nothing.
bool VerifyPassword(const QString& stored, const QString& typed);
