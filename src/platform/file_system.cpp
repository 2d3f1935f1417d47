#include "platform/file_system.h"

#include "platform/program_folder.h"

#include <sys/vfs.h>

#include <QDir>
#include <QFileInfo>

namespace {

constexpr long kNfs = 0x6969;
constexpr long kSmb = 0x517B;
constexpr long kCifs = 0xFF534D42;
constexpr long kSmb2 = 0xFE534D42;
constexpr long kFuse = 0x65735546;

}  // namespace

bool IsOnNetworkFileSystem(const QString& path) {
    // Walk up to the nearest existing folder: the file itself may not exist yet.
    QFileInfo info(path);
    QString probe = info.absoluteFilePath();
    while (!QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe) return false;
        probe = parent;
    }
    struct statfs fs {};
    if (statfs(QFile::encodeName(probe).constData(), &fs) != 0) return false;
    const long type = static_cast<long>(static_cast<unsigned int>(fs.f_type));
    return type == kNfs || type == kSmb || type == kCifs || type == kSmb2 || type == kFuse;
}

int IsRunningOnClient() { return IsOnNetworkFileSystem(DatabaseFilePath()) ? 1 : 0; }
