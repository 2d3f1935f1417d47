/*
 * Reads a written workbook back through the unzip tool: XlsxPart pulls one part out of the
 * archive, and ReadXlsx parses three parts in turn: the shared strings first, because sheet cells
 * of type s hold only an index into them, then the workbook for the first sheet's name, then
 * sheet1.
 */
#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// What a written .xlsx holds, read back from its parts with unzip: the first worksheet's
// name, merged ranges and cells ("A1" -> text), and whether every cell is a shared string.
struct XlsxContents {
    // True only when the sheet1 part came out with content; otherwise the other fields keep their
    // defaults, allText included.
    bool read = false;
    QString sheetName;
    QStringList merges;
    QMap<QString, QString> cells;
    bool allText = true;
    int lastRow = 0;
};

inline QByteArray XlsxPart(const QString& file, const QString& part) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    unzip.waitForFinished();
    return unzip.exitCode() == 0 ? unzip.readAllStandardOutput() : QByteArray();
}

inline XlsxContents ReadXlsx(const QString& file) {
    XlsxContents out;
    QStringList strings;
    // Every t element is appended in document order, so a cell's shared index is a position in
    // this list.
    QXmlStreamReader shared(XlsxPart(file, QStringLiteral("xl/sharedStrings.xml")));
    while (!shared.atEnd())
        if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == QLatin1String("t"))
            strings.append(shared.readElementText());
    QXmlStreamReader book(XlsxPart(file, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd())
        if (book.readNext() == QXmlStreamReader::StartElement && book.name() == QLatin1String("sheet") &&
            out.sheetName.isEmpty())
            out.sheetName = book.attributes().value(QLatin1String("name")).toString();
    const QByteArray sheetXml = XlsxPart(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    QXmlStreamReader sheet(sheetXml);
    QString ref, type;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement) continue;
        const auto name = sheet.name();
        if (name == QLatin1String("mergeCell")) out.merges.append(sheet.attributes().value("ref").toString());
        if (name == QLatin1String("row")) out.lastRow = sheet.attributes().value("r").toInt();
        // A c element's reference and type are kept for the v element that follows inside it; a
        // cell with no v is never recorded.
        if (name == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            type = sheet.attributes().value("t").toString();
        }
        // Example: <c r="B2" t="s"><v>3</v></c> stores the fourth shared string under B2; with any
        // other type the v text is stored as it stands, and an index past the list gives an empty
        // text.
        if (name == QLatin1String("v")) {
            const QString v = sheet.readElementText();
            out.allText = out.allText && type == QLatin1String("s");
            out.cells[ref] = type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        }
    }
    out.read = !sheetXml.isEmpty();
    return out;
}
