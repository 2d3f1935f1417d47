#pragma once

#include <QList>
#include <QString>

class Database;

enum class ColumnKind {
    Counter,  // auto-numbered key; a key is never handed out twice
    Key,      // integer key given by the program
    Integer,
    Real,  // quantities, prices, limits: double precision
    Text,
    Date,      // ISO text "2026-12-14"
    DateTime,  // ISO text "2026-12-14 08:03:09"
};

struct ColumnDef {
    QString name;
    ColumnKind kind;
    QString notNullDefault;  // non-empty: NOT NULL with this default text
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};

// The thirteen tables, each with its columns in the binding order.
const QList<TableDef>& SchemaTables();

// The table of that name in the schema, or null.
const TableDef* FindSchemaTable(const QString& name);

// Whether databases of older releases of this program lack the table (no column given)
// or the column, which the upgrade window then adds. A column or table that joins the
// schema later must be named here and be added by an upgrade step, or every database
// made before it would be taken for a foreign one.
bool AddedByUpgrade(const QString& table, const QString& column = {});

// One column's definition ("名称 TEXT NOT NULL DEFAULT '1'") for the connection's database.
QString ColumnDefinitionSql(const ColumnDef& column, bool sqlite);

// The CREATE TABLE statement of one table for the connection's database.
QString CreateTableSql(const TableDef& table, bool sqlite);

// Creates every table, its indexes and the rows a new database holds, in one transaction.
bool CreateSchema(Database& db, QString* error = nullptr);

// Adds the indexes of the schema that a database made by an older build lacks.
bool EnsureSchemaIndexes(Database& db, QString* error = nullptr);

// Makes the database file with the whole schema when the system says there is none (a
// file that cannot be looked up is left alone). The file is built under a temporary name
// and moved into place complete, so the program never finds a half-made database; it is
// readable and writable by its owner only. A file that cannot be made leaves nothing
// behind, not even the folders made for it.
bool EnsureDatabaseFile(const QString& path, QString* error = nullptr);
