#pragma once

class Database;
class QWidget;

// The exit routine of the main window's close button and the tray's "退出软件": offers a
// backup first (into the backup folder on the host, into a file the user picks on a
// client, where removable media are advised) and tells whether the program goes on to
// its closing steps (true) or returns to the main window (false).
bool ExitWithBackupPrompt(Database& db, bool onClient, QWidget* parent);

// The host's backup at exit: into the backup folder, reported by message, with its
// usage-log row on success.
void BackupDatabaseOnHost(Database& db, QWidget* parent);
