#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QPrinter;

// Text that a PDF reader copies, searches or extracts from the program's printed PDFs.
//
// Qt writes each embedded font's ToUnicode map by asking which character comes first
// for a glyph. The CJK fonts draw a Kangxi or CJK radical (U+2F49 "⽉") with the very
// glyph of its ideograph (U+6708 "月"), and the radicals come first, so 月, 日, 金, 人,
// 民 and 角 read back as radicals and a search for "金额" finds nothing; a few
// ideographs read back as a look-alike of CJK Extension A the same way. These functions
// map such characters back to the ideographs; what is drawn on the page does not change.

// The character a printed PDF reads for `character`. A character that the printing font
// draws with the glyph of a unified ideograph reads as that ideograph: ⼾ as 户 (the
// simplified form the font draws, not the 戶 Unicode equates it with), 㬵 as 胶 (so
// "胶体金法" does not read "㬵体金法"); where several ideographs share one glyph, the one
// in GB 2312. Any other radical or CJK stroke reads as the ideograph Unicode names as its
// equivalent; any other character unchanged.
char32_t PrintedIdeograph(char32_t character);

// A ToUnicode CMap with every destination mapped through PrintedIdeograph. A range
// that maps consecutive characters becomes a list where one of them changes; the codes
// and everything else stay as they are. Text that is not a CMap comes back unchanged.
QByteArray UnifiedToUnicodeMap(const QByteArray& cmap);

// The PDF `pdf` with unified ToUnicode maps, or the same bytes when no map changes.
// Nothing, with the reason, when they cannot be read as a PDF.
std::optional<QByteArray> UnifiedPdfText(const QByteArray& pdf, QString* error = nullptr);

// Rewrites the PDF at `path` with unified ToUnicode maps. The file keeps its rights; a
// file that cannot be read as a PDF or written back stays as it was. False, with the
// reason, on failure.
bool UnifyPdfText(const QString& path, QString* error = nullptr);

// Called after a print job ends: when it wrote a PDF file, that file's text is
// unified (UnifyPdfText). The job's pages are whole either way, so a failure is only
// reported as a warning in the log.
void UnifyPrintedPdfText(const QPrinter& printer);
