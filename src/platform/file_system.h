#pragma once

#include <QString>

// True when the path lies on a network file system (NFS, SMB/CIFS, FUSE mounts).
bool IsOnNetworkFileSystem(const QString& path);
