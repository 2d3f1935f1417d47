#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading printed PDFs back as a user's PDF reader would, through poppler's pdftotext.

// The output of a program run with `arguments`; empty when it fails or takes over 30 s.
QString RunProgram(const QString& program, const QStringList& arguments);

// Qt's PDF writer maps a glyph that a radical shares with an ideograph (页 and ⻚, 生 and ⽣)
// back to the radical; the extracted text is turned back into the ideographs here.
QString PdfReadable(const QString& extracted);

// A word as the PDF places it: its page (from 1) and its box in points from the page's top left.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

// Every word of the PDF in reading order (pdftotext -bbox), made readable.
QList<PdfWord> PdfWords(const QString& path);
