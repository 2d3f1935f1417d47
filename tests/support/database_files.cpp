/*
 * Helpers for tests that write, read and list files, and that make SQLite files which are not, or
 * no longer, this program's database. AlterDatabase is the one path by which the others run SQL:
 * it opens the file through the program's Database class, runs each statement in order and throws
 * at the first failure. MakeForeignDatabase and MakeLookalikeDatabase first write an empty file,
 * so nothing that was at the path stays before their tables are made.
 */
#include "support/database_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

#include "data/schema.h"
#include "platform/database.h"

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write fails the same as an open that fails, so a test never goes on with a
    // half-written file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) throw std::runtime_error("cannot write file");
}

void WriteOwnerOnly(const QString& path, const QByteArray& bytes) {
    WriteBytes(path, bytes);
    // The mode is set after the write, so the file ends at owner read and write whatever mask the
    // process gave it when it was made.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("cannot make the file owner-only");
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives empty bytes, just as an empty file does.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList FolderListing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList FolderTree(const QString& folder) {
    QStringList names;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names.append(root.relativeFilePath(it.next()));
    // QDirIterator gives names in no set order; sorting lets two listings of the same tree compare
    // equal.
    names.sort();
    return names;
}

void AlterDatabase(const QString& path, const QStringList& statements) {
    Database db;
    if (!db.open(path)) throw std::runtime_error(db.lastError().toStdString());
    for (const QString& sql : statements)
        if (!db.execute(sql)) throw std::runtime_error((sql + ": " + db.lastError()).toStdString());
    // If the database keeps a write-ahead log, a TRUNCATE checkpoint moves its content into the
    // main file and empties it, so the file at `path` carries the changes by itself; the result is
    // not checked.
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
}

void MakeForeignDatabase(const QString& path) {
    WriteBytes(path, {});
    AlterDatabase(path, {"CREATE TABLE 别的表 (a TEXT)", "INSERT INTO 别的表 VALUES ('x')"});
}

void MakeLookalikeDatabase(const QString& path) {
    WriteBytes(path, {});
    QStringList statements;
    // One single-column table for each schema table name; a schema of three tables gives three
    // CREATE TABLE statements, run in that order.
    for (const TableDef& table : SchemaTables()) statements.append("CREATE TABLE " + table.name + " (x TEXT)");
    AlterDatabase(path, statements);
}

QStringList OlderReleaseStatements() { return {"ALTER TABLE 试剂信息表 DROP COLUMN 条码输出", "DROP TABLE 关联"}; }
