/*
 * Runs three file-system set-up calls before the QApplication is built, names the application, and
 * returns RunProgram's result as the process exit code.
 */
#include <QApplication>

#include "app/program.h"
#include "platform/file_system.h"

int main(int argc, char* argv[]) {
    SurviveFileSizeLimit();
    RemoveHeldFilesWhenEnded();
    RestrictNewFilesToOwner();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reagent-stock"));
    QApplication::setApplicationDisplayName(QStringLiteral("检验科试剂管理系统"));
    return RunProgram(app);
}
