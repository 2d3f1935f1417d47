/*
 * Runs the pdftotext tool on PDF files and checks a PDF's cross-reference tables directly.
 * RunProgram and PdfReaderComplaints start the tool through QProcess and wait at most 30 seconds;
 * PdfWords parses its -bbox output into words with page numbers and boxes. PdfTableFaults reads
 * the raw bytes: from the offset after the last startxref it walks each xref table, checks that
 * every in-use entry points at a matching object header, and follows /Prev to older tables until
 * none is left.
 */
#include "support/pdf_text.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <utility>

QString RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A timeout, a failed start and a nonzero exit all give an empty string, so a caller cannot
    // tell them from a run that printed nothing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PdfReaderComplaints(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("pdftotext did not run");
    const QString complaints = QString::fromUtf8(process.readAllStandardError());
    // The result is empty only when the exit code is 0 and stderr was silent; a failing run with
    // nothing on stderr still gives a message that names its exit code.
    return process.exitCode() == 0 || !complaints.isEmpty()
               ? complaints
               : QStringLiteral("pdftotext ended with %1").arg(process.exitCode());
}

QStringList PdfTableFaults(const QByteArray& pdf) {
    // Latin-1 keeps each byte one character, so that offsets in the file are offsets in the text.
    const QString text = QString::fromLatin1(pdf);
    // Matches only where the pattern begins exactly at `offset`, which lets the walk read the file
    // one piece after another.
    const auto at = [&text](const QRegularExpression& form, qsizetype offset) {
        return form.match(text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    };
    static const QRegularExpression last(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    static const QRegularExpression section(QStringLiteral("\\s*(\\d+) (\\d+)[ \\t]*(?:\\r\\n|\\r|\\n)"));
    static const QRegularExpression entry(QStringLiteral("(\\d{10}) (\\d{5}) ([nf])(?: \\r| \\n|\\r\\n)"));
    static const QRegularExpression object(QStringLiteral("(\\d+) (\\d+) obj\\s"));
    static const QRegularExpression trailer(
        QStringLiteral("\\s*trailer\\s*(<<.*?>>)\\s*startxref\\s+\\d+\\s+%%EOF(?:\\r\\n|\\r|\\n|$)"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression previous(QStringLiteral("/Prev\\s+(\\d+)"));
    const QRegularExpressionMatch end = last.match(text);
    if (!end.hasMatch()) return {QStringLiteral("no startxref and %%EOF at the end")};
    QStringList faults;
    QSet<qsizetype> tables;
    // Each pass handles one table; the loop ends when a trailer has no /Prev and `table` becomes
    // -1.
    for (qsizetype table = end.captured(1).toLongLong(); table >= 0;) {
        // The set of tables already read stops a /Prev chain that points back at an earlier table,
        // which would otherwise loop for ever.
        if (tables.contains(table) || text.mid(table, 4) != QLatin1String("xref"))
            return faults << QStringLiteral("no table at %1").arg(table);
        tables.insert(table);
        qsizetype offset = table + 4;
        bool firstEntry = true;
        // Each subsection heading gives a first object number and a count; "0 3" means entries for
        // objects 0, 1 and 2 follow.
        for (QRegularExpressionMatch heading; (heading = at(section, offset)).hasMatch();) {
            offset = heading.capturedEnd();
            const qint64 first = heading.captured(1).toLongLong();
            for (qint64 n = first; n < first + heading.captured(2).toLongLong(); ++n) {
                const QRegularExpressionMatch line = at(entry, offset);
                if (!line.hasMatch())
                    return faults << QStringLiteral("entry %1 of the table at %2 unread").arg(n).arg(table);
                offset = line.capturedEnd();
                // exchange gives true only for the first entry of this table, across all its
                // subsections, so only that entry is held to object 0, generation 65535, free.
                if (std::exchange(firstEntry, false) &&
                    (n != 0 || line.captured(1) != QLatin1String("0000000000") ||
                     line.captured(2) != QLatin1String("65535") || line.captured(3) != QLatin1String("f")))
                    faults << QStringLiteral("the table at %1 does not begin with object 0, free").arg(table);
                if (line.captured(3) == QLatin1String("f")) continue;
                // For an in-use entry, the first field is the byte offset of its object; the
                // header found there must carry the same object number and generation.
                const QRegularExpressionMatch found = at(object, line.captured(1).toLongLong());
                if (!found.hasMatch() || found.captured(1).toLongLong() != n ||
                    found.captured(2).toLongLong() != line.captured(2).toLongLong())
                    faults << QStringLiteral("object %1 not at %2").arg(n).arg(line.captured(1));
            }
        }
        // The trailer dictionary must follow the last subsection; its /Prev, if there is one,
        // gives the offset of the older table.
        const QRegularExpressionMatch tail = at(trailer, offset);
        if (!tail.hasMatch()) return faults << QStringLiteral("no trailer after the table at %1").arg(table);
        const QRegularExpressionMatch prev = previous.match(tail.captured(1));
        table = prev.hasMatch() ? prev.captured(1).toLongLong() : -1;
    }
    return faults;
}

QList<PdfWord> PdfWords(const QString& path) {
    const QString html = RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // A word set against the paper's edge is boxed from a hair beyond it (yMin="-0.000075").
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"(-?[\\d.]+)\" yMax=\"(-?[\\d.]+)\">([^<]*)"
        "</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Each page element raises the count, so words are numbered from 1 by the page element
        // that comes before them.
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // &amp; is replaced last, so a text such as "&amp;lt;" becomes "&lt;" and not "<".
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
