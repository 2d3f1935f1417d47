#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files that are not, or no longer, this program's database, for the checks made at
// start and before a restore; and what tells whether a check left a file alone.

void WriteBytes(const QString& path, const QByteArray& bytes);
// Writes a file as the program makes its temporary copies: owner-only (0600), whatever the mask.
void WriteOwnerOnly(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// The names in a folder, hidden ones too: what a check must leave as it found.
QStringList FolderListing(const QString& folder);
// Every name below a folder, at any depth, as paths relative to it: what a start that is
// refused must leave as it found.
QStringList FolderTree(const QString& folder);

// An SQLite file with one table of another program's.
void MakeForeignDatabase(const QString& path);
// An SQLite file with this program's table names, one column each, and no rows.
void MakeLookalikeDatabase(const QString& path);
// Runs statements on an existing database file (to take columns or rows away).
void AlterDatabase(const QString& path, const QStringList& statements);
// The statements that turn a current database into one of an older release: a column
// and a table that the upgrade window adds are taken away.
QStringList OlderReleaseStatements();
