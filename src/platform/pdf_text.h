#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <map>

class QPagedPaintDevice;
class QPdfWriter;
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

// An incremental update that gives a PDF unified text (UnifiedToUnicodeMap): new versions of
// its ToUnicode maps, appended after the file's end with a cross-reference section and trailer
// of their own, so that the file is written once as it is made, and is never read back or held
// whole. It reads the PDF as it is written, in pieces of any size, and keeps only what the
// update needs: the maps that change (one for each font, none for a page), the trailer and
// where each map stands. Only the form Qt's PDF writer makes is updated (a map an object of its
// own with a direct length, one classic cross-reference table at the end); a PDF in any other
// form, or one whose table does not place a map where it was read, gets no update and stays
// as it was written, whole and readable.
class UnifiedTextUpdate {
public:
    // Reads the next bytes of the PDF.
    void take(QByteArrayView bytes);
    // What to append to the PDF taken, once all of it is; empty when it needs nothing or cannot
    // be updated. Ends the reading.
    QByteArray finish();

private:
    enum class Expect {
        Anything,
        MapLength,
        MapStream,
        MapDataEnd,
        MapEnd,
        XrefSection,
        XrefEntry,
        Trailer,
        XrefOffset,
        EndOfFile
    };
    struct Map {
        qint64 offset = 0;     // where the object starts
        qint64 placedAt = -1;  // where the cross-reference table places it
        QByteArray text;       // the map unified
    };
    void readLine(QByteArrayView line);
    void readObjectLine(QByteArrayView line);
    void readMapData(QByteArrayView& bytes);

    qint64 size_ = 0;       // bytes read
    QByteArray line_;       // the line being read, while it is short enough to mean anything here
    qint64 lineStart_ = 0;  // where it starts
    Expect expect_ = Expect::Anything;
    qint64 object_ = 0, objectAt_ = 0, length_ = 0;  // the object being read as a map
    qint64 dataLeft_ = 0;
    bool keepData_ = false;
    QByteArray data_;
    std::map<qint64, Map> maps_;  // the maps that change, by object number
    qint64 xrefAt_ = -1, nextEntry_ = 0, entriesLeft_ = 0;
    QByteArray trailer_;
    qint64 startXref_ = -1;
    bool ended_ = false;  // the last line read was the end of a whole file
};

// Makes a PDF with `paint`, which sets up the writer it is given, paints the pages and says
// whether it did, and writes it with unified text (UnifiedTextUpdate) as the whole of the
// owner-only file `path`. The pages go to a file beside `path` as they are made and the maps
// follow them as an update of that file, so that the memory a print takes does not grow with
// its pages; the result replaces a file at `path` only once it is whole (StagedFile). Qt's PDF
// writer takes a file it could not write whole (a full disk) for a written one: here such a
// failure is told with the system's reason, and an older file stays as it was. Nothing painted
// writes no file. The copies that PDFs killed while they were written left in that folder go
// first (RemoveLeftStagedFiles). False when nothing was painted or the file could not be
// written; only the latter gives `reason`.
bool WritePdfFile(const QString& path, const std::function<bool(QPdfWriter&)>& paint, QString* reason = nullptr);

// Whether a print job on `printer` goes to a PDF file rather than to a printer.
bool PrintsToPdfFile(const QPrinter& printer);

// Prints a job bound for the PDF file of `printer` (PrintsToPdfFile) through WritePdfFile, its
// pages made as the printer would make them: its page layout, resolution, title, creator and
// PDF version. `paint` paints the pages on the device it is given and says whether it did.
// False when nothing was painted or the file could not be written; for the latter `failure`
// tells the user which file and why (PdfNotWrittenText), and is left empty otherwise.
bool PrintToPdfFile(const QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint,
                    QString* failure = nullptr);

// What the user is told of a print whose PDF file `path` could not be written for `reason`:
// "文件〖<path>〗不能写入，打印失败！\n原因：<reason>".
QString PdfNotWrittenText(const QString& path, const QString& reason);
