#include "app/program.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "admin/backup.h"
#include "app/frame_art.h"
#include "app/globals.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_folder.h"
#include "platform/removed_when_ended.h"
#include "ui/barcode_control.h"
#include "ui/print_layout.h"

void InstallChineseUi(QApplication& app) {
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    QApplication::setWindowIcon(ProgramIcon());
    static QTranslator qtbase;
    if (qtbase.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtbase);
}

void CreateGlobalObjects() {
    CreatePrintLayout();
    CreateBarcodeControls();
}

void ReleaseGlobalObjects() {
    ReleaseBarcodeControls();
    ReleasePrintLayout();
}

void InitRandomSeed() {
    const quint64 now = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    ProgramRandom().seed(static_cast<quint32>(now ^ (now >> 32)));
}

void TellSettingsWriteFailure(const QString& line) { ShowMessage(line, kTipTitle, 48); }

void EndRunOnSignal(SingleInstance& instance, int signal) {
    // The database's log is folded into it and its log files go, as when its last connection
    // closes at a normal end; a unit of work left open by the step the signal came in is undone.
    CloseDatabaseConnections();
    instance.release();
    EndAsSignalled(signal);
}

int RunProgram(QApplication& app, const std::function<void(LoginWindow&)>& afterShown) {
    const IniWriteNotice settingsNotice(TellSettingsWriteFailure);
    InstallChineseUi(app);
    CreateGlobalObjects();
    InitRandomSeed();

    // Nothing of the program's works in a folder it may not write (the lock, the settings, the
    // database's log files), and a folder that holds the laboratory's database is never left
    // for another one (ProgramFolderFor).
    const QString folder = ProgramFolder();
    SingleInstance instance(folder);
    const EndingSignalNotice ending([&instance](int signal) { EndRunOnSignal(instance, signal); });
    if (const QString reason = FolderWriteRefusal(folder); !reason.isEmpty()) {
        ShowMessage(QStringLiteral("程序文件夹〖") + QDir::toNativeSeparators(folder) + QStringLiteral("〗不能写入：") +
                        reason + QStringLiteral("。\n软件将退出。"),
                    kTipTitle, 16);
        ReleaseGlobalObjects();
        return 1;
    }
    switch (instance.acquire()) {
        case SingleInstance::Lock::Taken:
            break;
        case SingleInstance::Lock::HeldByAnotherCopy:
            ShowMessage(QStringLiteral("《") + kProgramTitle + QStringLiteral("》已运行，请在托盘区将其激活!"),
                        kTipTitle, 64);
            ReleaseGlobalObjects();
            return 0;
        case SingleInstance::Lock::Refused:
            ShowMessage(LockRefusedText(instance), kTipTitle, 16);
            ReleaseGlobalObjects();
            return 1;
    }

    LoginWindow login;
    QObject::connect(&instance, &SingleInstance::activationRequested, &login, [&login] {
        QWidget* shown = login.mainWindow() ? static_cast<QWidget*>(login.mainWindow()) : &login;
        shown->showNormal();
        shown->raise();
        shown->activateWindow();
    });
    int result = 1;
    if (login.Initialize()) {
        login.show();
        if (afterShown) QTimer::singleShot(0, &login, [&] { afterShown(login); });
        result = app.exec();
    }
    ReleaseGlobalObjects();
    return result;
}
