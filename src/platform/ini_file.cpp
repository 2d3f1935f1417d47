/*
 * Reads and edits single entries of an INI file as a list of text lines. Parse sorts each line
 * into a section header, a key=value entry or anything else, and both IniFile::read and
 * IniFile::write scan the loaded lines with the same case-insensitive name match. write loads the
 * file through LoadToWrite, replaces the value in place or inserts a new entry or section, then
 * joins the lines again with the file's own line ending and byte-order mark. ReadIni and WriteIni
 * apply this to IniFilePath(). A failed WriteIni with no failure pointer is handed to the most
 * recently constructed living IniWriteNotice, whose constructors and destructors keep a stack
 * through one static pointer.
 */
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <utility>

#include "platform/file_system.h"
#include "platform/program_folder.h"

namespace {

// Other covers blank lines, comments, a '[' line without ']' and a line without a key before '='.
// Such lines never switch or end the current section for read or write.
struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // entry value, trimmed
};

Line Parse(const QString& raw) {
    const QString text = raw.trimmed();
    Line line;
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#')) return line;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        // Index 0 is the '[' itself, so any ']' found makes a header; "[]" gives an empty section
        // name.
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf('=');
    // Rejects a line with no '=' (-1) and one starting with '=' (0), so an entry's trimmed key is
    // never empty; "=x" is Other.
    if (eq <= 0) return line;
    line.kind = Line::Entry;
    line.name = text.left(eq).trimmed();
    // Only the first '=' splits: "a = b = c" gives name "a" and value "b = c".
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Content {
    QStringList lines;
    // Kept for a missing or empty file and for any file containing a CRLF.
    QString eol = "\r\n";
    bool bom = false;
};

Content FromBytes(QByteArray bytes) {
    Content content;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        content.bom = true;
        bytes.remove(0, 3);
    }
    QString text = QString::fromUtf8(bytes);
    // Only a file with bare '\n' and no CRLF at all switches to LF; a file with mixed endings is
    // written back all CRLF.
    if (!text.contains("\r\n") && text.contains('\n')) content.eol = "\n";
    text.replace("\r\n", "\n");
    content.lines = text.split('\n');
    // Drops the empty piece after a final newline, which write adds back, so "a\nb\n" gives
    // ["a","b"] and no blank line grows on each write.
    if (!content.lines.isEmpty() && content.lines.last().isEmpty()) content.lines.removeLast();
    return content;
}

// A file that cannot be read reads as an empty one.
Content Load(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? FromBytes(file.readAll()) : Content{};
}

// The file as a write starts from: only a missing file is empty, since a write from a file that
// could not be read would drop every other setting in it.
bool LoadToWrite(const QString& path, Content& content, QString* reason) {
    QByteArray bytes;
    if (ReadWholeFile(path, bytes, reason)) {
        content = FromBytes(bytes);
        return true;
    }
    // On a read failure the content stays empty and this returns true only for a missing path; any
    // other failure makes write stop with `reason`.
    return LookUpPath(path).kind == PathLookup::Missing;
}

bool Fail(QString* failure, const QString& line) {
    if (failure) *failure = line;
    return false;
}

// Shared by every IniWriteNotice; points at the most recently constructed one still alive, or is
// null.
IniWriteNotice*& ActiveNotice() {
    static IniWriteNotice* notice = nullptr;
    return notice;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QString& raw : Load(path_).lines) {
        const Line line = Parse(raw);
        if (line.kind == Line::Section) {
            // A later section with the same name is never searched, even if only it holds the key.
            if (inSection) return {};  // the first section of that name decides
            inSection = SameName(line.name, section);
        } else if (inSection && line.kind == Line::Entry && SameName(line.name, key)) {
            return line.value;
        }
    }
    return {};
}

bool IniFile::write(const QString& section, const QString& key, const QString& value, QString* failure) const {
    Content content;
    QString reason;
    if (!LoadToWrite(path_, content, &reason)) return Fail(failure, IniWriteFailureLine(path_, reason));
    QStringList& lines = content.lines;
    // Without this a value with a line break would load back as extra lines.
    QString oneLine = value;  // a value never spans lines
    oneLine.replace('\r', ' ').replace('\n', ' ');
    const QString entry = key + "=" + oneLine;

    qsizetype sectionLine = -1;
    // Placing a new key after the last non-blank line keeps blank lines that separate this section
    // from the next one after it.
    qsizetype insertAt = -1;  // after the section's last non-blank line
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const Line line = Parse(lines[i]);
        if (line.kind == Line::Section) {
            // The next header after the matched one ends the section; only the first section of
            // that name is edited, as in read.
            if (sectionLine >= 0) break;
            if (SameName(line.name, section)) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0) continue;
        if (line.kind == Line::Entry && SameName(line.name, key)) {
            const QString& raw = lines[i];
            const qsizetype eq = raw.indexOf('=');
            // Parse found a '=' here, so eq >= 0; the spacing before it stays. "Width = 10" set to
            // 20 becomes "Width =20".
            lines[i] = raw.left(eq + 1) + oneLine;  // keep the key as it was spelt
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (!done) {
        if (sectionLine >= 0) {
            lines.insert(insertAt, entry);
        } else {
            // A new section gets one blank line before it unless the file is empty or already ends
            // in a blank line.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
            lines.append("[" + section + "]");
            lines.append(entry);
        }
    }

    // A file the user may not write stays so (and one others could read becomes his own).
    if (LookUpPath(path_).kind != PathLookup::Missing && !PrepareOwnerOnlyFile(path_, &reason))
        return Fail(failure, IniWriteFailureLine(path_, reason));
    QByteArray bytes = content.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // Every line, the last included, ends with the file's own line ending.
    bytes += (lines.join(content.eol) + content.eol).toUtf8();
    // Fail returns false, so the result is WriteWholeFile's, with the failure line filled only
    // when it fails.
    return WriteWholeFile(path_, bytes, &reason) || Fail(failure, IniWriteFailureLine(path_, reason));
}

QString IniWriteFailureLine(const QString& path, const QString& reason) {
    return QStringLiteral("设置文件〖") + QDir::toNativeSeparators(path) + QStringLiteral("〗不能写入：") + reason;
}

QString ReadIni(const QString& section, const QString& key) { return IniFile(IniFilePath()).read(section, key); }

bool WriteIni(const QString& section, const QString& key, const QString& value, QString* failure) {
    QString line;
    // The write always gets a line pointer, so the message exists whether the caller or the notice
    // tells it.
    if (IniFile(IniFilePath()).write(section, key, value, &line)) return true;
    if (failure)
        *failure = line;
    else if (IniWriteNotice* notice = IniWriteNotice::active())
        notice->tell(line);
    return false;
}

IniWriteNotice::IniWriteNotice(std::function<void(const QString& line)> tell)
    : tell_(std::move(tell)), previous_(ActiveNotice()) {
    ActiveNotice() = this;
}

IniWriteNotice::~IniWriteNotice() { ActiveNotice() = previous_; }

IniWriteNotice* IniWriteNotice::active() { return ActiveNotice(); }

void IniWriteNotice::tell(const QString& line) {
    // exchange sets told_ and returns its old value, so only the first call reaches tell_.
    if (std::exchange(told_, true)) return;
    tell_(line);
}
