#include "ui/workbook_writer.h"

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/file_system.h"
#include "platform/system_reason.h"

namespace {

constexpr int kSheetNameLength = 31;
const QString kExtension = QStringLiteral(".xlsx");

// Every value this writer stores is text; "@" keeps a spreadsheet from reading it as a number.
void MakeText(lxw_format* format) { format_set_num_format(format, "@"); }

// Whether the library failed at a step of the file system (the workbook's file or its
// temporary files), whose cause it leaves in errno, as its own report of it reads it.
bool IsFileStep(lxw_error result) {
    switch (result) {
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_CLOSE:
            return true;
        default:
            return false;
    }
}

// The folder of the library's temporary files beside a staged workbook bears the program's mark
// and the staged copy's tag, so that the copy tells whether the folder is in use: the copy's
// writer holds it.
const QString kPartsPrefix = QLatin1Char('.') + kTemporaryMark + QStringLiteral("parts-");

// Removes from `folder` what exports killed while they wrote left there: the staged copies of
// workbooks that no writer holds (RemoveLeftStagedFiles), and the folders of the library's
// temporary files whose staged copy is gone, where nothing but such files is in them (the
// library names them "tmp." and ten letters or digits, and removes each as it makes it); one
// whose copy is there belongs to a writer, or to one that cannot be told: a copy of that tag
// without the mark, as earlier releases named it, keeps the folder too. The folders made by
// earlier releases still bore no copy's tag.
void RemoveLeftWorkbookParts(const QString& folder) {
    RemoveLeftStagedFiles(folder, QString(),
                          [](const QString& name) { return name.endsWith(kExtension, Qt::CaseInsensitive); });
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(kPartsPrefix) + kStagedTagForm));
    static const QRegularExpression libraryFile(
        QRegularExpression::anchoredPattern(QStringLiteral("tmp\\.[0-9A-Za-z]{10}")));
    const QDir dir(folder, kPartsPrefix + QLatin1Char('*'), QDir::Name,
                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::CaseSensitive);
    for (const QString& name : dir.entryList()) {
        if (!form.match(name).hasMatch()) continue;
        const QDir copies(folder, QLatin1Char('*') + name.right(6) + QStringLiteral(".part"), QDir::NoSort,
                          QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
        if (copies.entryList().isEmpty())
            RemoveLeftFolder(dir.filePath(name),
                             [](const QString& file) { return libraryFile.match(file).hasMatch(); });
    }
}

// Reads one XML part of a workbook as it is unpacked, piece by piece: whether it is whole,
// well formed to the end of its root element, and the parts it declares (the package's list of
// content types names every part but the relationships by its name).
class XmlPart {
public:
    void add(QByteArrayView bytes) {
        xml_.addData(bytes.toByteArray());
        while (!xml_.atEnd())
            if (xml_.readNext() == QXmlStreamReader::StartElement && xml_.name() == QLatin1String("Override"))
                declared_.append(xml_.attributes().value(QLatin1String("PartName")).toString().mid(1));
    }
    bool whole() const { return !xml_.hasError() && xml_.tokenType() == QXmlStreamReader::EndDocument; }
    const QStringList& declared() const { return declared_; }

private:
    QXmlStreamReader xml_;
    QStringList declared_;
};

// What reading a packed workbook back finds.
struct ReadBack {
    bool whole = false;
    qint64 cutAt = -1;  // where it is a part cut short that was found: the size the part has
    QString cutPart;    // and its name in the package
};

// Reads the packed workbook at `path` back: it is whole when every part unpacks to the size and
// check sum that the packing recorded, every XML part is whole, and the parts the package
// declares are all there.
ReadBack ReadBackWorkbook(const QString& path) {
    ReadBack found;
    const unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) return found;
    QStringList parts{QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels")};
    QStringList unpacked;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    int step = unzGoToFirstFile(zip);
    for (; step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[512];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        const QString part = QString::fromUtf8(name, qsizetype(std::min<uLong>(info.size_filename, sizeof name)));
        const bool isXml = part.endsWith(QLatin1String(".xml")) || part.endsWith(QLatin1String(".rels"));
        XmlPart xml;
        qint64 size = 0;
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
            size += read;
            if (isXml) xml.add(QByteArrayView(buffer.constData(), read));
        }
        // Closing checks the sum of what was read, once all of it was.
        if (unzCloseCurrentFile(zip) != UNZ_OK || read != 0 || quint64(size) != info.uncompressed_size) break;
        if (isXml && !xml.whole()) {
            found.cutAt = size;
            found.cutPart = part;
            break;
        }
        unpacked.append(part);
        parts.append(xml.declared());
    }
    unzClose(zip);
    found.whole =
        step == UNZ_END_OF_LIST_OF_FILE &&
        std::all_of(parts.cbegin(), parts.cend(), [&](const QString& part) { return unpacked.contains(part); });
    return found;
}

// Why the packed workbook read back is not whole. A part cut short was cut where the library
// could write no further in its folder: the reason is the system's for a file one byte longer
// made there (a full disk, the file-size limit), told of that copy of the part, not of the
// workbook, which is smaller by far (a sheet packs to about an eighth of its size).
QString NotWholeReason(const ReadBack& found, const QString& partsFolder) {
    if (found.cutAt >= 0)
        if (const int error = NewFileError(partsFolder, found.cutAt + 1); error != 0)
            return QStringLiteral("临时文件夹〖%1〗中工作簿部件〖%2〗的未压缩副本写到 %3 字节时不能再写入：%4")
                .arg(QDir::toNativeSeparators(partsFolder), found.cutPart)
                .arg(found.cutAt)
                .arg(SystemReason(error));
    return QStringLiteral("工作簿没有写完整");
}

}  // namespace

WorkbookWriter::WorkbookWriter(const QString& path) : file_(path) {
    // The library writes the file it is given by name under the rights it finds there, and its
    // temporary files into the folder it is given, before any other.
    if (stage()) {
        QByteArray partsFolder = QFile::encodeName(parts_);
        lxw_workbook_options options{};
        options.tmpdir = partsFolder.data();  // copied by the library
        workbook_ = workbook_new_opt(QFile::encodeName(file_.temporaryPath()).constData(), &options);
    }
    if (!workbook_) {
        failed_ = true;
        return;
    }
    title_ = workbook_add_format(workbook_);
    format_set_bold(title_);
    format_set_align(title_, LXW_ALIGN_CENTER);
    format_set_align(title_, LXW_ALIGN_VERTICAL_CENTER);
    MakeText(title_);
    text_ = workbook_add_format(workbook_);
    format_set_border(text_, LXW_BORDER_THIN);
    format_set_border_color(text_, LXW_COLOR_BLACK);
    MakeText(text_);
}

WorkbookWriter::~WorkbookWriter() {
    // A workbook never closed is no workbook: nothing is written in place of an older one.
    if (workbook_) lxw_workbook_free(workbook_);
    removeParts();
}

bool WorkbookWriter::stage() {
    // A folder of that tag that an earlier run left makes it another tag's turn.
    for (int tries = 0; tries < 10 && file_.open(); ++tries) {
        const QString folder = QFileInfo(file_.temporaryPath()).absolutePath();
        // Swept at each try: a left folder of the tag just passed by goes once its copy is gone.
        RemoveLeftWorkbookParts(folder);
        const QString parts = QDir(folder).filePath(kPartsPrefix + file_.tag());
        if (::mkdir(QFile::encodeName(parts).constData(), S_IRWXU) == 0) {
            parts_ = parts;
            partsHeld_.hold(parts_, RemovedWhenEnded::Kind::EmptyFolder);
            return true;
        }
        const int error = errno;
        file_.discard();
        if (error != EEXIST) {
            reason_ = PathFailureReason(folder, error);
            return false;
        }
    }
    return false;
}

void WorkbookWriter::removeParts() {
    partsHeld_.release();
    if (!parts_.isEmpty()) QDir(std::exchange(parts_, QString())).removeRecursively();
}

bool WorkbookWriter::addSheet(const QString& title) {
    if (!workbook_) return false;
    sheet_ = workbook_add_worksheet(workbook_, CleanSheetName(title).toUtf8().constData());
    if (!sheet_) failed_ = true;
    return sheet_ != nullptr;
}

void WorkbookWriter::writeTitle(int row, int firstColumn, int lastColumn, const QString& text) {
    if (!sheet_) return;
    const QByteArray utf8 = text.toUtf8();
    if (worksheet_merge_range(sheet_, lxw_row_t(row), lxw_col_t(firstColumn), lxw_row_t(row), lxw_col_t(lastColumn),
                              utf8.constData(), title_) != LXW_NO_ERROR)
        failed_ = true;
}

void WorkbookWriter::writeTextCell(int row, int column, const QString& text) {
    if (!sheet_) return;
    const QByteArray utf8 = text.toUtf8();
    if (worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(column), utf8.constData(), text_) != LXW_NO_ERROR)
        failed_ = true;
}

void WorkbookWriter::writeTextRows(int firstRow, const QList<QStringList>& rows, int columns) {
    for (int i = 0; i < rows.size(); ++i)
        for (int c = 0; c < columns; ++c) writeTextCell(firstRow + i, c, rows[i].value(c));
}

bool WorkbookWriter::close(QString* error) {
    if (!workbook_) {
        if (error)
            *error = !file_.reason().isEmpty() ? file_.reason()
                     : !reason_.isEmpty()      ? reason_
                                               : QStringLiteral("不能建立工作簿");
        removeParts();
        return false;
    }
    errno = 0;
    const lxw_error result = workbook_close(workbook_);
    const int cause = errno;
    workbook_ = nullptr;
    sheet_ = nullptr;
    QString reason;
    if (result != LXW_NO_ERROR) {
        reason = IsFileStep(result) && cause != 0 ? SystemReason(cause) : QString::fromUtf8(lxw_strerror(result));
    } else if (!failed_) {
        if (const ReadBack found = ReadBackWorkbook(file_.temporaryPath()); !found.whole)
            reason = NotWholeReason(found, parts_);
    }
    removeParts();
    if (!reason.isEmpty() && error) *error = reason;
    // A workbook that lacks a sheet or a cell, or that the library could not write whole, is none.
    if (result != LXW_NO_ERROR || failed_ || !reason.isEmpty()) {
        file_.discard();
        return false;
    }
    if (file_.install()) return true;
    if (error) *error = file_.reason();
    return false;
}

QString CleanSheetName(const QString& title) {
    QString name;
    for (const QChar ch : title) name += QStringLiteral(":\\/?*[]").contains(ch) ? QChar('_') : ch;
    // Count characters, not UTF-16 halves, and never cut a pair apart.
    int characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isLowSurrogate()) continue;
        if (characters++ == kSheetNameLength) {
            name.truncate(i);
            break;
        }
    }
    while (name.startsWith('\'')) name.remove(0, 1);
    while (name.endsWith('\'')) name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

QString WorkbookFileName(const QString& chosen) {
    if (chosen.endsWith(kExtension, Qt::CaseInsensitive)) return chosen;
    if (chosen.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)) return chosen + QLatin1Char('x');
    return chosen + kExtension;
}

QString ProposedWorkbookName(const QString& title) {
    return FileNameFromData(QString(), title, QString(), kMaxFileNameBytes - kExtension.size());
}
