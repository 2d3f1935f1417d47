#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class Database;

// A throw-away program folder: the program's folder points at it for the test's
// lifetime, and it can hold a new database (date/qksjk.mdb) made from the schema.
class TempProgram {
public:
    explicit TempProgram(bool withDatabase = true);
    ~TempProgram();

    QString folder() const { return dir_.path(); }
    QString path(const QString& relative) const { return dir_.filePath(relative); }
    QString databasePath() const;

    // A new connection to the folder's database.
    std::unique_ptr<Database> open() const;
    // A connection as the engine makes one on a file it may not write: it reads, and
    // every write fails.
    std::unique_ptr<Database> openReadOnly() const;

    // Writes the INI file's full text.
    void writeIni(const QByteArray& utf8) const;
    QByteArray readIni() const;

private:
    QTemporaryDir dir_;
};
