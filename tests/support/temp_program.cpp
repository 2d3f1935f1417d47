/*
 * Gives each test its own program folder: the constructor points the program at a temporary
 * directory and can copy in a database built once per run, and the other methods open connections
 * to that copy or read and write its INI file.
 */
#include "support/temp_program.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "data/schema.h"
#include "platform/database.h"
#include "platform/program_folder.h"

namespace {

// Building a database hashes the initial password, which is slow on purpose;
// the tests copy one template instead of building a database each time.
QString TemplateDatabase() {
    // Both statics last the whole run; path is set only after a successful build, so a failed
    // build throws again on the next call instead of handing out a missing file.
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString file = dir.filePath("template.mdb");
        QString error;
        if (!EnsureDatabaseFile(file, &error)) throw std::runtime_error(error.toStdString());
        path = file;
    }
    return path;
}

}  // namespace

TempProgram::TempProgram(bool withDatabase) {
    SetProgramFolder(dir_.path());
    if (withDatabase) {
        // QFile::copy makes no folders, so the date folder must exist before the template is
        // copied into it.
        QDir().mkpath(dir_.filePath("date"));
        QFile::copy(TemplateDatabase(), databasePath());
        QFile(databasePath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

TempProgram::~TempProgram() = default;

QString TempProgram::databasePath() const { return dir_.filePath("date/qksjk.mdb"); }

std::unique_ptr<Database> TempProgram::open() const {
    auto db = std::make_unique<Database>();
    if (!db->open(databasePath())) throw std::runtime_error(db->lastError().toStdString());
    return db;
}

std::unique_ptr<Database> TempProgram::openReadOnly() const {
    auto db = open();
    db->handle().close();
    // Connect options take effect when the connection opens, hence the close before setting them
    // and the open after.
    db->handle().setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db->handle().open()) throw std::runtime_error("cannot reopen the database read-only");
    return db;
}

void TempProgram::writeIni(const QByteArray& utf8) const {
    QFile f(dir_.filePath("qkpz.ini"));
    if (f.open(QIODevice::WriteOnly)) f.write(utf8);
}

QByteArray TempProgram::readIni() const {
    QFile f(dir_.filePath("qkpz.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
