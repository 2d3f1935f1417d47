#include "platform/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <utility>

#include "platform/file_system.h"
#include "platform/program_folder.h"

namespace {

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
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = text.indexOf('=');
    if (eq <= 0) return line;
    line.kind = Line::Entry;
    line.name = text.left(eq).trimmed();
    line.value = text.mid(eq + 1).trimmed();
    return line;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Content {
    QStringList lines;
    QString eol = "\r\n";
    bool bom = false;
};

Content Load(const QString& path) {
    Content content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return content;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        content.bom = true;
        bytes.remove(0, 3);
    }
    QString text = QString::fromUtf8(bytes);
    if (!text.contains("\r\n") && text.contains('\n')) content.eol = "\n";
    text.replace("\r\n", "\n");
    content.lines = text.split('\n');
    if (!content.lines.isEmpty() && content.lines.last().isEmpty()) content.lines.removeLast();
    return content;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::read(const QString& section, const QString& key) const {
    bool inSection = false;
    for (const QString& raw : Load(path_).lines) {
        const Line line = Parse(raw);
        if (line.kind == Line::Section) {
            if (inSection) return {};  // the first section of that name decides
            inSection = SameName(line.name, section);
        } else if (inSection && line.kind == Line::Entry && SameName(line.name, key)) {
            return line.value;
        }
    }
    return {};
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) const {
    Content content = Load(path_);
    QStringList& lines = content.lines;
    QString oneLine = value;  // a value never spans lines
    oneLine.replace('\r', ' ').replace('\n', ' ');
    const QString entry = key + "=" + oneLine;

    qsizetype sectionLine = -1;
    qsizetype insertAt = -1;  // after the section's last non-blank line
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const Line line = Parse(lines[i]);
        if (line.kind == Line::Section) {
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
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.append(QString());
            lines.append("[" + section + "]");
            lines.append(entry);
        }
    }

    // The new text goes to a file beside it that takes over the old file's rights.
    if (!PrepareOwnerOnlyFile(path_)) return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = content.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += (lines.join(content.eol) + content.eol).toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

QString ReadIni(const QString& section, const QString& key) { return IniFile(IniFilePath()).read(section, key); }

bool WriteIni(const QString& section, const QString& key, const QString& value) {
    return IniFile(IniFilePath()).write(section, key, value);
}
