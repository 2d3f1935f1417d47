#pragma once

#include <QString>

// LIKE patterns made from typed text. The user's own %, _ and \ are taken literally;
// every condition that uses one of these patterns ends with kLikeEscape:
//     "r.试剂名称 LIKE ?" + kLikeEscape
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

// The text with %, _ and \ escaped, for building a pattern of one's own.
QString EscapeLike(const QString& text);

// Finds the text anywhere ("%text%").
QString LikeContains(const QString& text);

// Finds values that begin with the text ("text%").
QString LikeStartsWith(const QString& text);
