#pragma once

#include <QString>

class Database;

// The one check of a login password asked again before a correction or an undo: the
// typed text against the user's stored hash. An empty text, an unknown user and a stored
// value that is no hash of ours never match.
bool CheckLoginPassword(Database& db, qint64 userId, const QString& typed);
