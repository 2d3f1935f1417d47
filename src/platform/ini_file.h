#pragma once

#include <QString>

// qkpz.ini: a hand-editable UTF-8 INI file whose section and key names are Chinese.
// Reading and writing keep names literally, keep comments, blank lines, unknown
// sections and the line endings, and rewrite only the one line that changes.
// Names compare case-insensitively for ASCII letters, so a name typed by hand in
// another case still finds its entry; an absent file, section or key reads as empty text.
class IniFile {
public:
    explicit IniFile(QString path);

    QString read(const QString& section, const QString& key) const;
    bool write(const QString& section, const QString& key, const QString& value) const;

    const QString& path() const { return path_; }

private:
    QString path_;
};

// The program's own qkpz.ini in the program folder.
QString ReadIni(const QString& section, const QString& key);
bool WriteIni(const QString& section, const QString& key, const QString& value);
