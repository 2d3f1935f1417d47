#include "support/pdf_text.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

QString RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfReadable(const QString& extracted) {
    static const QHash<QChar, QChar> supplement = {
        // simplified-form radicals
        {QChar(0x2ED8), QChar(0x9752)}, {QChar(0x2EDA), QChar(0x9875)}, {QChar(0x2EC5), QChar(0x89C1)},
        {QChar(0x2EC9), QChar(0x8D1D)}, {QChar(0x2ECB), QChar(0x8F66)}, {QChar(0x2ED3), QChar(0x957F)},
        {QChar(0x2ED4), QChar(0x95E8)}, {QChar(0x2EDB), QChar(0x98CE)}, {QChar(0x2EDC), QChar(0x98DE)},
        {QChar(0x2EE2), QChar(0x9A6C)}, {QChar(0x2EE5), QChar(0x9C7C)}, {QChar(0x2EE6), QChar(0x9E1F)},
        {QChar(0x2EE9), QChar(0x9EC4)}, {QChar(0x2EA0), QChar(0x6C11)}, {QChar(0x2EC6), QChar(0x89D2)},
    };
    QString text;
    for (QChar ch : extracted) {
        if (ch.unicode() >= 0x2F00 && ch.unicode() <= 0x2FDF)
            text += QString(ch).normalized(QString::NormalizationForm_KC);  // Kangxi radicals
        else
            text += supplement.value(ch, ch);
    }
    return text;
}

QList<PdfWord> PdfWords(const QString& path) {
    const QString html = RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)"
        "</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = PdfReadable(m.captured(5));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({page, text,
                      QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}
