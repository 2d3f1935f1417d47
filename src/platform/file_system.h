#pragma once

#include <QString>

// True when the path lies on a network file system (NFS, SMB/CIFS, FUSE mounts).
bool IsOnNetworkFileSystem(const QString& path);

// 1 when the program's database lies on a network file system (the program then runs
// on a client of the machine that holds the data), 0 when it is local (the host).
int IsRunningOnClient();
