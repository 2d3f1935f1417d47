#pragma once

#include <QString>

#include <functional>

// qkpz.ini: a hand-editable UTF-8 INI file whose section and key names are Chinese.
// Reading and writing keep names literally, keep comments, blank lines, unknown
// sections and the line endings, and rewrite only the one line that changes.
// Names compare case-insensitively for ASCII letters, so a name typed by hand in
// another case still finds its entry; an absent file, section or key reads as empty text.
class IniFile {
public:
    explicit IniFile(QString path);

    QString read(const QString& section, const QString& key) const;
    // Writes the new text whole beside the file and puts it in its place (WriteWholeFile), so
    // that a write that fails (a full disk, a file-size limit) leaves the older file byte for
    // byte as it was. A file that cannot be read, or that the user may not write, is left alone.
    // False on failure, with the line that tells it in `failure` (IniWriteFailureLine).
    bool write(const QString& section, const QString& key, const QString& value, QString* failure = nullptr) const;

    const QString& path() const { return path_; }

private:
    QString path_;
};

// How a failed write of the settings file at `path` is told: "设置文件〖…/qkpz.ini〗不能写入："
// and the system's reason.
QString IniWriteFailureLine(const QString& path, const QString& reason);

// The program's own qkpz.ini in the program folder.
QString ReadIni(const QString& section, const QString& key);
// A caller that gives `failure` tells a failed write itself, with the line it gets there; any
// other failed write is told by the IniWriteNotice that lives, once.
bool WriteIni(const QString& section, const QString& key, const QString& value, QString* failure = nullptr);

// While one lives, the first failed write of the program's qkpz.ini that its caller does not
// tell itself is told through `tell`, with its IniWriteFailureLine; the writes after it are not
// told again. Settings are written at many places, some often (column widths each time a border
// is dragged) and the run count at start: one message says that the workstation's settings are
// not kept, rather than one for every write. The program keeps one for its run; without one, a
// failed write is told nowhere.
class IniWriteNotice {
public:
    explicit IniWriteNotice(std::function<void(const QString& line)> tell);
    ~IniWriteNotice();
    IniWriteNotice(const IniWriteNotice&) = delete;
    IniWriteNotice& operator=(const IniWriteNotice&) = delete;

    static IniWriteNotice* active();
    // Tells `line` unless a failure was told already.
    void tell(const QString& line);

private:
    std::function<void(const QString&)> tell_;
    bool told_ = false;
    IniWriteNotice* previous_ = nullptr;
};
