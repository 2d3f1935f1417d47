/*
 * Escapes every backslash, % and _ in typed text with a backslash, then wraps the result in %
 * wildcards or appends one.
 */
#include "data/like_pattern.h"

QString EscapeLike(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        // A typed backslash is doubled too, so under ESCAPE '\' it stays literal.
        if (c == u'\\' || c == u'%' || c == u'_') escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

QString LikeContains(const QString& text) { return QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%'); }

QString LikeStartsWith(const QString& text) { return EscapeLike(text) + QLatin1Char('%'); }
