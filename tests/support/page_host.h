#pragma once

#include <QTest>
#include <QWidget>

#include "app/globals.h"

// The administrator logged in with every right, as the work pages' tests start.
inline void LogInAdministrator() {
    CurrentUserName = QStringLiteral("管理员");
    CurrentUserId = QStringLiteral("1");
    CurrentUserRights = QString(33, '1');
}

// Shows a page in a window of its own at the given size, exposed and active, as the main
// window shows it; false when the window system did not show or activate it.
inline bool ShowActive(QWidget& page, int width, int height) {
    page.resize(width, height);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page)) return false;
    page.activateWindow();
    return QTest::qWaitForWindowActive(&page);
}
