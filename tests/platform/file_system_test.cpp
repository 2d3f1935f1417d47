#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "platform/file_system.h"
#include "platform/shell.h"
#include "support/file_mode.h"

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
