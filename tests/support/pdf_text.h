#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading printed PDFs back as a user's PDF reader would, through poppler's pdftotext.

// The output of a program run with `arguments`; empty when it fails or takes over 30 s.
QString RunProgram(const QString& program, const QStringList& arguments);

// A word as the PDF places it: its page (from 1) and its box in points from the page's top left.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};

// Every word of the PDF in reading order (pdftotext -bbox).
QList<PdfWord> PdfWords(const QString& path);
