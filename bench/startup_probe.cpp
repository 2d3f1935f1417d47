// Runs the program's start on a given program folder and exits as soon as the login
// window is on screen ("login"), or logs in as the administrator and prints how many
// nanoseconds passed from the click to the main window on screen ("main").
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

#include "app/login_window.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/built_in_settings.h"
#include "platform/program_folder.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: reagent-startup-probe <program folder> login|main\n");
        return 2;
    }
    QApplication app(argc, argv);
    SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    const bool toMain = QString::fromLatin1(argv[2]) == QLatin1String("main");
    return RunProgram(app, [toMain](LoginWindow& login) {
        if (!QTest::qWaitForWindowExposed(&login)) QCoreApplication::exit(3);
        if (!toMain) {
            QCoreApplication::exit(0);
            return;
        }
        login.findChild<QLineEdit*>(QStringLiteral("编辑框_登陆密码"))->setText(InitialAdminPassword());
        QElapsedTimer timer;
        timer.start();
        login.OnLoginClicked();
        MainWindow* window = login.mainWindow();
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            QCoreApplication::exit(4);
            return;
        }
        QCoreApplication::processEvents();  // the start-up work queued behind the first paint
        std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
