#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/file_system.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "support/database_files.h"
#include "support/disk_space.h"
#include "support/file_mode.h"

#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

QString Repeat(const QString& text, int times) { return text.repeated(times); }

qsizetype Bytes(const QString& name) { return name.toUtf8().size(); }

}  // namespace

TEST(FileNameFromData, MakesOneFileNameThatFitsAndReadsAsItIs) {
    const QString backupTail = "于2016年12月17日19时55分59秒备份.bak";  // 45 bytes
    const QString reportHead = "2015年5月1日9时5分7秒";                 // 27 bytes
    const struct {
        const char* what;
        QString head, data, tail;
        int maxBytes;
        QString expected;
    } cases[] = {
        {"plain", "4.2版", "张三", "于2016年5月7日9时5分备份.bak", kMaxFileNameBytes,
         "4.2版张三于2016年5月7日9时5分备份.bak"},
        {"70 CJK user name: the name gives way, the time and extension stay", "4.2版", Repeat("检", 70), backupTail,
         kMaxFileNameBytes, "4.2版" + Repeat("检", 68) + backupTail},
        {"long document number", reportHead, "[入]" + Repeat("9", 300), ".txt", kMaxFileNameBytes,
         reportHead + "[入]" + Repeat("9", 219) + ".txt"},
        {"right-to-left override", reportHead, QString("[入]1") + QChar(0x202E) + "fdp.txt", ".txt", kMaxFileNameBytes,
         reportHead + "[入]1_fdp.txt.txt"},
        {"every bidirectional control", "",
         QString("a") + QChar(0x202A) + QChar(0x202B) + QChar(0x202C) + QChar(0x202D) + QChar(0x2066) + QChar(0x2067) +
             QChar(0x2068) + QChar(0x2069) + QChar(0x200E) + QChar(0x200F) + QChar(0x061C) + "b",
         ".txt", kMaxFileNameBytes, "a___________b.txt"},
        {"path separators", "", "a/b\\c", ".txt", kMaxFileNameBytes, "a_b_c.txt"},
        {"controls and what Windows refuses", "", QString("a\tb:c*d?e\"f<g>h|i") + QChar(0x85) + "j", "",
         kMaxFileNameBytes, "a_b_c_d_e_f_g_h_i_j"},
        {"parent folder", "", "..", "", kMaxFileNameBytes, "_"},
        {"climbing path", "", "../../x", ".txt", kMaxFileNameBytes, "_.._x.txt"},
        {"empty", "", "", ".txt", kMaxFileNameBytes, "_.txt"},
        {"trailing dots and blanks", "", "abc. ", "", kMaxFileNameBytes, "abc"},
        {"a lone surrogate", "", QString("a") + QChar(0xD800) + "b", "", kMaxFileNameBytes, "a_b"},
        {"a cut never splits a surrogate pair", "", "ab" + QString::fromUtf8("\xF0\x9D\x84\x9E\xF0\x9D\x84\x9E"), ".t",
         10, "ab" + QString::fromUtf8("\xF0\x9D\x84\x9E") + ".t"},
        {"nor a letter from its accent", "", QString("xe") + QChar(0x301), "", 3, "x"},
        {"fixed parts too long: cut before the extension", "", "x", Repeat("a", 300) + ".txt", kMaxFileNameBytes,
         Repeat("a", 251) + ".txt"},
    };
    for (const auto& c : cases) {
        const QString name = FileNameFromData(c.head, c.data, c.tail, c.maxBytes);
        EXPECT_EQ(name, c.expected) << c.what;
        EXPECT_LE(Bytes(name), c.maxBytes) << c.what;

        // The name is one file, made in the folder it is meant for.
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << c.what << ": " << file.errorString().toStdString();
        file.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name})
            << c.what;
    }
}

TEST(NetworkFileSystem, OnlyFileSystemsThatReachAnotherComputerCount) {
    const struct {
        const char* type;
        bool network;
    } cases[] = {
        {"nfs", true},
        {"nfs4", true},
        {"cifs", true},
        {"smb3", true},
        {"smbfs", true},
        {"9p", true},
        {"fuse.sshfs", true},
        {"fuse.rclone", true},
        {"fuse.s3fs", true},
        {"FUSE.SSHFS", true},
        {"ext4", false},
        {"btrfs", false},
        {"xfs", false},
        {"tmpfs", false},
        {"overlay", false},
        {"ecryptfs", false},
        {"fuse", false},
        {"fuseblk", false},
        {"fuse.gocryptfs", false},
        {"fuse.encfs", false},
        {"fuse.cryfs", false},
        {"fuse.gvfsd-fuse", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNetworkFileSystemType(c.type), c.network) << c.type;

    // A local folder, also for a file that does not exist yet.
    QTemporaryDir dir;
    EXPECT_FALSE(IsOnNetworkFileSystem(dir.path()));
    EXPECT_FALSE(IsOnNetworkFileSystem(dir.filePath("date/qksjk.mdb")));
}

TEST(OwnerOnly, FoldersAndFilesAreMadeForTheirOwnerAlone) {
    const ScopedFileMask loose(022);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("shared")));

    // Only the folders it makes become owner-only.
    QString error;
    ASSERT_TRUE(MakeOwnerOnlyFolder(dir.filePath("shared/a/b"), &error)) << error.toStdString();
    EXPECT_EQ(ModeOf(dir.filePath("shared")), 0755);
    EXPECT_EQ(ModeOf(dir.filePath("shared/a")), 0700);
    EXPECT_EQ(ModeOf(dir.filePath("shared/a/b")), 0700);
    EXPECT_TRUE(MakeOwnerOnlyFolder(dir.filePath("shared/a/b")));  // an existing folder is fine

    // A new file is made empty and owner-only; an existing one keeps its text and loses others' rights.
    const QString fresh = dir.filePath("shared/a/new.txt");
    ASSERT_TRUE(PrepareOwnerOnlyFile(fresh, &error)) << error.toStdString();
    EXPECT_EQ(ModeOf(fresh), 0600);
    EXPECT_EQ(QFileInfo(fresh).size(), 0);
    const QString old = dir.filePath("shared/old.txt");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_EQ(ModeOf(old), 0644);
    ASSERT_TRUE(PrepareOwnerOnlyFile(old));
    EXPECT_EQ(ModeOf(old), 0600);
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept");

    // Failures name the reason.
    const QString blocked = dir.filePath("shared/old.txt/x");
    EXPECT_FALSE(MakeOwnerOnlyFolder(blocked, &error));
    EXPECT_EQ(error, "路径中的〖" + old + "〗是文件，不是文件夹");
    EXPECT_FALSE(MakeOwnerOnlyFolder(old + "/x/y", &error));
    EXPECT_EQ(error, "路径中的〖" + old + "〗是文件，不是文件夹");
    EXPECT_FALSE(MakeOwnerOnlyFolder(old, &error));
    EXPECT_EQ(error, "〖" + old + "〗不是文件夹");
    error.clear();
    EXPECT_FALSE(PrepareOwnerOnlyFile(blocked, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The program stays in the executable's folder whenever the user may write there: a disk
// with no room for one more file does not send it to another folder and a new, empty database.
TEST(ProgramFolders, AFolderIsWritableByRightsNotByTheRoomLeft) {
    const SmallDisk disk(64 << 10, 2);
    if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kCannot;
    const QString folder = disk.path("程序");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_FALSE(QFile(folder + "/one more").open(QIODevice::WriteOnly));  // no file can be made
    EXPECT_TRUE(IsWritableFolder(folder));

    QTemporaryDir dir;
    EXPECT_TRUE(IsWritableFolder(dir.path()));
    EXPECT_FALSE(IsWritableFolder(dir.filePath("没有")));
    const ScopedMode shut(dir.path(), 0500);
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    EXPECT_FALSE(IsWritableFolder(dir.path()));
}

// What a library that takes no notice of a failed write met is told afterwards by a file of the
// size it could not write, made where it wrote: the disk's room and the size limit both count,
// and nothing of the file made to find out is left.
TEST(NewFileError, TellsWhyAFileOfThatSizeCannotBeWrittenThere) {
    const SmallDisk disk(16 << 10);
    if (!disk.mounted()) GTEST_SKIP() << SmallDisk::kCannot;
    const QString small = disk.path(QString());
    EXPECT_EQ(NewFileError(small, 8 << 10), 0);
    EXPECT_EQ(NewFileError(small, 64 << 10), ENOSPC);
    QTemporaryDir dir;
    {
        const FileSizeLimit limit(4096);
        EXPECT_EQ(NewFileError(dir.path(), 4096), 0);
        EXPECT_EQ(NewFileError(dir.path(), 4097), EFBIG);
    }
    EXPECT_EQ(NewFileError(dir.filePath("没有"), 1), ENOENT);
    EXPECT_EQ(FolderListing(small), QStringList());
    EXPECT_EQ(FolderListing(dir.path()), QStringList());
}

// The laboratory's database keeps the program in the executable's folder whether or not the
// user may write there: only a folder known to hold none is left for the user's data folder.
TEST(ProgramFolders, TheExecutablesFolderIsLeftOnlyWhenItHoldsNoDatabase) {
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    enum Holds { Nothing, Database, ShutDateFolder };
    const struct {
        const char* what;
        Holds holds;
        bool writable;
        bool kept;  // the executable's folder is the program folder
    } cases[] = {
        {"a folder that may be written", Nothing, true, true},
        {"a folder that may not be written", Nothing, false, false},
        {"a folder that may not be written, holding the database", Database, false, true},
        {"a folder that may not be written, with a date folder that may not be entered", ShutDateFolder, false, true},
    };
    for (const auto& c : cases) {
        QTemporaryDir exe;
        if (c.holds != Nothing) {
            ASSERT_TRUE(QDir().mkpath(exe.filePath("date")));
        }
        if (c.holds == Database) WriteBytes(exe.filePath("date/qksjk.mdb"), "SQLite format 3");
        std::optional<ScopedMode> shutDate;
        if (c.holds == ShutDateFolder) shutDate.emplace(exe.filePath("date"), 0);
        std::optional<ScopedMode> shut;
        if (!c.writable) shut.emplace(exe.path(), 0555);
        const QString chosen = ProgramFolderFor(exe.path());
        EXPECT_EQ(chosen == exe.path(), c.kept) << c.what << ": " << chosen.toStdString();
        if (!c.kept) {
            EXPECT_TRUE(chosen.startsWith(home.path()) && QFileInfo(chosen).isDir()) << c.what;
        }
        EXPECT_EQ(FolderWriteRefusal(exe.path()), c.writable ? QString() : QString("权限被拒绝")) << c.what;
    }
    qputenv("HOME", homeBefore);
}

TEST(PathReasons, APathBehindAFolderThatLetsNobodyInNamesThatFolder) {
    QTemporaryDir dir;
    const QString locked = dir.filePath("锁住");
    ASSERT_TRUE(QDir().mkpath(locked + "/a/b"));
    const ScopedMode shut(locked, 0);
    const PermissionsBind plain;
    if (!plain.binds()) GTEST_SKIP() << PermissionsBind::kCannot;
    const QString refused = "没有进入文件夹〖" + locked + "〗的权限";
    const struct {
        QString path;
        QString reason;
        PathLookup::Kind found;  // a path that cannot be looked up is never called missing
    } cases[] = {
        {locked + "/a", refused, PathLookup::Unknown},
        {locked + "/a/b/c", refused, PathLookup::Unknown},  // however deep, and whether or not it is there
        {locked, "", PathLookup::Folder},                   // the folder itself can be looked up
        {dir.filePath("没有"), "", PathLookup::Missing},    // missing, not refused
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoEntryAboveReason(c.path), c.reason) << c.path.toStdString();
        const PathLookup lookup = LookUpPath(c.path);
        EXPECT_EQ(lookup.kind, c.found) << c.path.toStdString();
        EXPECT_EQ(lookup.reason, c.reason) << c.path.toStdString();
    }
}

TEST(OwnerOnly, TheProgramsMaskCoversWhatLibrariesWriteButNotWhatItStarts) {
    const ScopedFileMask loose(022);  // restored after the test: the mask is the process's
    RestrictNewFilesToOwner();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("made/by/qt")));
    EXPECT_EQ(ModeOf(dir.filePath("made")), 0700);
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    EXPECT_EQ(ModeOf(plain.fileName()), 0600);

    // A program started from here keeps the mask this process started with.
    const QString out = dir.filePath("mask.txt");
    ASSERT_TRUE(StartDetached("/bin/sh", {"-c", "umask > '" + out + ".part' && mv '" + out + ".part' '" + out + "'"}));
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(out) && waited.elapsed() < 10000) QThread::msleep(10);
    QFile mask(out);
    ASSERT_TRUE(mask.open(QIODevice::ReadOnly));
    EXPECT_EQ(mask.readAll().trimmed(), "0022");
}

// A file written whole replaces an older one only once it is whole and on the disk: a write
// that is refused or fails part-way leaves the older file byte for byte as it was, and leaves
// no temporary copy behind.
enum class Where { Plain, OtherAccountsFile, FullDisk, SizeLimit, FolderAtTheName, NoSuchFolder, LinkToAFile };
struct WholeFileCase {
    const char* what;
    Where where;
    QByteArray older;  // the file there before; empty: none
    QString reason;    // empty: written
};
void PrintTo(const WholeFileCase& c, std::ostream* out) { *out << c.what; }

class WholeFileTest : public ::testing::TestWithParam<WholeFileCase> {};

TEST_P(WholeFileTest, AFileIsReplacedOnlyOnceItIsWhole) {
    const WholeFileCase& c = GetParam();
    const QByteArray bytes = QByteArray("新的内容 ").repeated(20000);  // 260 KB
    QTemporaryDir dir;
    const SmallDisk disk(64 << 10);
    if (c.where == Where::FullDisk && !disk.mounted()) GTEST_SKIP() << SmallDisk::kCannot;
    QString folder = c.where == Where::FullDisk ? disk.path(".") : dir.path();
    QString path = QDir(folder).filePath("报表.pdf");
    std::optional<OtherAccountsFile> others;
    if (c.where == Where::OtherAccountsFile) {
        others.emplace(dir.path(), "报表.pdf", c.older);
        if (!others->ready()) GTEST_SKIP() << OtherAccountsFile::kCannot;
        folder = others->folder();
        path = others->path();
    } else if (c.where == Where::FolderAtTheName) {
        ASSERT_TRUE(QDir().mkdir(path));
    } else if (c.where == Where::NoSuchFolder) {
        folder = dir.filePath("没有");
        path = QDir(folder).filePath("报表.pdf");
    } else if (!c.older.isEmpty()) {
        WriteBytes(path, c.older);
    }
    QString target = path;  // where the bytes land
    if (c.where == Where::LinkToAFile) {
        target = dir.filePath("别处.pdf");
        WriteBytes(target, c.older);
        path = dir.filePath("链接.pdf");
        ASSERT_TRUE(QFile::link(target, path));
    }
    const QStringList before = FolderListing(folder);

    QString error;
    bool written;
    {
        std::optional<FileSizeLimit> room;
        if (c.where == Where::SizeLimit) room.emplace(64 << 10);
        written = WriteWholeFile(path, bytes, &error);
    }
    others.reset();  // this process's own account again

    EXPECT_EQ(written, c.reason.isEmpty()) << error.toStdString();
    EXPECT_EQ(error.toStdString(), c.reason.toStdString());
    if (c.where == Where::FolderAtTheName) {
        EXPECT_TRUE(QFileInfo(path).isDir());
    } else if (c.where != Where::NoSuchFolder) {
        EXPECT_EQ(ReadBytes(target).toStdString(), (written ? bytes : c.older).toStdString());
    }
    if (written) {
        EXPECT_EQ(ModeOf(target), 0600);
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.where == Where::LinkToAFile);  // a link stays one
    }
    // Nothing of the new file is left beside it.
    const QStringList expected = c.older.isEmpty() && written ? QStringList{"报表.pdf"} : before;
    EXPECT_EQ(FolderListing(folder).join(" ").toStdString(), expected.join(" ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WholeFileTest,
    ::testing::Values(WholeFileCase{"a new file", Where::Plain, {}, {}},
                      WholeFileCase{"over an older file", Where::Plain, "旧的内容", {}},
                      WholeFileCase{"over a link: where it points", Where::LinkToAFile, "旧的内容", {}},
                      WholeFileCase{"a file of another account in a shared folder", Where::OtherAccountsFile,
                                    "别人的内容", "不允许的操作"},
                      WholeFileCase{"a full disk over an older file", Where::FullDisk, "旧的内容",
                                    "设备中已没有剩余空间"},
                      WholeFileCase{"a file-size limit over an older file", Where::SizeLimit, "旧的内容", "文件太大"},
                      WholeFileCase{"a folder at the name", Where::FolderAtTheName, {}, "是文件夹，不是文件"},
                      WholeFileCase{"no such folder", Where::NoSuchFolder, {}, "此文件或目录不存在"}));

// The temporary copy of a file written whole lies beside it under a name of its own, within
// the 255 bytes of a name, so that a library writes it by name; it goes when it is not put in
// place.
TEST(StagedFile, ALibraryWritesTheCopyByNameAndACopyNotPutInPlaceGoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("工作簿.xlsx");
    WriteBytes(path, "旧的");
    {
        StagedFile first(path), second(path);
        ASSERT_TRUE(first.open()) << first.reason().toStdString();
        ASSERT_TRUE(second.open()) << second.reason().toStdString();
        EXPECT_NE(first.temporaryPath(), second.temporaryPath());  // two writers never meet
        EXPECT_EQ(QFileInfo(first.temporaryPath()).path(), dir.path());
        // The copy bears the program's own mark before its tag, which no user's name has.
        EXPECT_TRUE(QFileInfo(first.temporaryPath()).fileName().startsWith("工作簿.xlsx.reagent-stock-"));
        EXPECT_EQ(FinalNameOfStagedFile(QFileInfo(first.temporaryPath()).fileName()), "工作簿.xlsx");
        EXPECT_EQ(ModeOf(first.temporaryPath()), 0600);
        QFile library(first.temporaryPath());
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("库写的");
        library.close();
        EXPECT_EQ(ReadBytes(path), "旧的");
        ASSERT_TRUE(first.install()) << first.reason().toStdString();
        EXPECT_EQ(ReadBytes(path), "库写的");
    }
    EXPECT_EQ(FolderListing(dir.path()), QStringList{"工作簿.xlsx"});

    // A final name of 255 bytes gives way at its end in the copy's name.
    const QString longest = QString(84, QChar(0x8868)) + "abc";  // 255 bytes
    StagedFile staged(dir.filePath(longest));
    ASSERT_TRUE(staged.open()) << staged.reason().toStdString();
    const QString name = QFileInfo(staged.temporaryPath()).fileName();
    EXPECT_LE(name.toUtf8().size(), kMaxFileNameBytes);
    EXPECT_TRUE(name.startsWith(QString(76, QChar(0x8868)))) << name.toStdString();
    EXPECT_NE(FinalNameOfStagedFile(name), longest);  // its copy is not taken for the whole name's

    // One with an extension keeps it, so that the sweep of the next export or PDF knows the copy
    // a killed run left; the stem gives way between characters, a pair of UTF-16 halves whole.
    for (const QString& longName : {QString(83, QChar(0x8868)) + ".xlsx", QString(83, QChar(0x8868)) + ".pdf",
                                    QString::fromUcs4(U"𠀀").repeated(61) + "a.xlsx"}) {
        const QString cut = StagedFileName(longName, "k3v9x0");
        EXPECT_LE(Bytes(cut), kMaxFileNameBytes) << cut.toStdString();
        const QString extension = longName.mid(longName.lastIndexOf('.'));
        EXPECT_TRUE(cut.endsWith(extension + ".reagent-stock-k3v9x0.part")) << cut.toStdString();
        const QString kept = FinalNameOfStagedFile(cut);
        EXPECT_TRUE(kept.endsWith(extension)) << kept.toStdString();
        EXPECT_TRUE(longName.startsWith(kept.chopped(extension.size()))) << kept.toStdString();
        EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
    }
}

// What a killed run left goes; a copy that a writer holds (another running copy of the
// program: its lock is the same whether the writer is in this process or another) stays, and
// so do files of other forms or of other final names, and files of the copies' form that the
// program did not make so: not owner-only, a link, or a second name of a user's file (a hard
// link). A name with the tag but without the program's mark is a user's (a umask of 077 makes
// "预算.xlsx.backup.part" 0600), and so is a copy of that form an earlier release left.
TEST(StagedFile, ACopyBeingWrittenIsHeldAndOneAKilledRunLeftGoes) {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    StagedFile writing(dir.filePath("报表.xlsx"));
    ASSERT_TRUE(writing.open()) << writing.reason().toStdString();
    const QString writingName = QFileInfo(writing.temporaryPath()).fileName();
    const QStringList left = {"报表.xlsx.reagent-stock-k3v9x0.part", "另一个.XLSX.reagent-stock-000aaa.part"};
    const QStringList kept = {"报表.xlsx.part",
                              "报表.xlsx.reagent-stock-K3V9X0.part",
                              "报表.txt.reagent-stock-k3v9x0.part",
                              "报表.xlsx.reagent-stock-k3v9x.part",
                              "报表.xlsx.k3v9x0.part",
                              "预算.xlsx.backup.part"};
    for (const QString& name : left + kept) WriteOwnerOnly(dir.filePath(name), "x");
    const std::pair<const char*, mode_t> notOwnerOnly[] = {{"预算.xlsx.reagent-stock-k3v9x1.part", 0644},
                                                           {"预算.xlsx.reagent-stock-k3v9x2.part", 0640},
                                                           {"预算.xlsx.reagent-stock-k3v9x3.part", 0400}};
    for (const auto& [name, mode] : notOwnerOnly) {
        WriteBytes(dir.filePath(name), "x");
        ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath(name)).constData(), mode), 0);
    }
    WriteOwnerOnly(elsewhere.filePath("目标"), "x");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("目标"), dir.filePath("链接.xlsx.reagent-stock-k3v9x4.part")));
    ASSERT_EQ(::link(QFile::encodeName(elsewhere.filePath("目标")).constData(),
                     QFile::encodeName(dir.filePath("硬链接.xlsx.reagent-stock-k3v9x5.part")).constData()),
              0);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("文件夹.xlsx.reagent-stock-k3v9x1.part")));

    RemoveLeftStagedFiles(dir.path(), QString(),
                          [](const QString& name) { return name.endsWith(".xlsx", Qt::CaseInsensitive); });
    QStringList expected =
        kept + QStringList{writingName, "文件夹.xlsx.reagent-stock-k3v9x1.part", "链接.xlsx.reagent-stock-k3v9x4.part",
                           "硬链接.xlsx.reagent-stock-k3v9x5.part"};
    for (const auto& [name, mode] : notOwnerOnly) expected.append(name);
    expected.sort();
    EXPECT_EQ(FolderListing(dir.path()), expected);
    EXPECT_EQ(ReadBytes(elsewhere.filePath("目标")), "x");

    // The copy still held is written and put in place as usual.
    ASSERT_TRUE(writing.write("新的"));
    ASSERT_TRUE(writing.install()) << writing.reason().toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("报表.xlsx")), "新的");
}

// A file moved into place is on the disk before it moves, and its folder holds the new name
// on the disk before the move is reported done.
TEST(MoveFile, TheFileIsSyncedBeforeTheMoveAndTheFoldersAfterIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("to")));
    const QString from = dir.filePath("a.part");
    const QString to = dir.filePath("to/a");
    WriteBytes(from, "x");
    std::vector<std::pair<DiskStep, QString>> steps;
    DiskStepWatcher() = [&steps](DiskStep step, const QString& path) {
        steps.emplace_back(step, path);
        return 0;
    };
    const bool moved = MoveFile(from, to);
    DiskStepWatcher() = nullptr;
    EXPECT_TRUE(moved);
    const std::vector<std::pair<DiskStep, QString>> expected{{DiskStep::SyncFile, from},
                                                             {DiskStep::Rename, to},
                                                             {DiskStep::SyncFolder, dir.filePath("to")},
                                                             {DiskStep::SyncFolder, dir.path()}};
    EXPECT_EQ(steps, expected);
}
