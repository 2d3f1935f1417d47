#pragma once

#include <functional>

class LoginWindow;
class QApplication;
class SingleInstance;
class QString;

// Chinese font, Qt's Chinese translations and the program's icon.
void InstallChineseUi(QApplication& app);

// The objects that live for the whole run: the report print layout and the two
// barcode controls. Released when the program ends.
void CreateGlobalObjects();
void ReleaseGlobalObjects();

// Seeds the program's random generator from the clock.
void InitRandomSeed();

// How the program tells the first failed write of its settings file in a run (IniWriteNotice).
void TellSettingsWriteFailure(const QString& line);

// Ends the run asked to end by `signal` (EndingSignalNotice) as a normal end leaves the program
// folder: the database closed, with its log files gone, and the run's lock and its file gone;
// then the program ends as the signal ends it.
[[noreturn]] void EndRunOnSignal(SingleInstance& instance, int signal);

// The whole start: the single-copy check, the login window and the event loop.
// `afterShown`, when given, runs once the login window has been shown (start-up
// measurements use it).
int RunProgram(QApplication& app, const std::function<void(LoginWindow&)>& afterShown = {});
