#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading printed PDFs back as a user's PDF reader would, through poppler's pdftotext.

// The output of a program run with `arguments`; empty when it fails or takes over 30 s.
QString RunProgram(const QString& program, const QStringList& arguments);

// What poppler finds wrong in the PDF at `path` as it reads all of its text (an object its
// cross-reference table does not place where it stands, a table or stream it cannot read);
// empty for a sound file.
QString PdfReaderComplaints(const QString& path);

// What is wrong with the cross-reference tables of `pdf` (classic tables, as Qt writes them and
// as an incremental update adds them), found by following them from the last startxref through
// each /Prev: an offset that does not lead to a table, a table that does not begin with the
// free entry of object 0 ("0000000000 65535 f", which a strict reader wants of an update's table
// too), an entry in use that does not lead to "N G obj" of its own object, a table whose trailer
// is not followed by startxref and a line that holds %%EOF alone. Poppler reads past such faults
// without a word. Empty for a sound file.
QStringList PdfTableFaults(const QByteArray& pdf);

// A word as the PDF places it: its page (from 1) and its box in points from the page's top left.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

// Every word of the PDF in reading order (pdftotext -bbox).
QList<PdfWord> PdfWords(const QString& path);
