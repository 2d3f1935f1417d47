#pragma once

#include <QList>
#include <QPoint>
#include <QString>

// A user's rights: 33 characters "1" (granted) or "0" (refused); position i, counted
// from 1, belongs to the i-th check box of the user window.
constexpr int kRightsLength = 33;

// How a feature tests its character. On a full 33-character string both forms agree;
// they differ only where a shorter string has no character at the position.
enum class RightTest {
    RunsOnOne,      // the feature runs only when the character is "1"
    RefusedOnZero,  // the feature is refused only when the character is "0"
};

struct RightPosition {
    int position;
    QString box;      // the check box's object name
    QString caption;  // the check box's text
    QString group;    // the labelled frame that holds it
    QPoint place;     // its place inside that frame
    RightTest test;   // how its main feature tests it
    QString what;     // the feature's word in the refusal text; empty where no feature tests it
};

// The 33 positions in order.
const QList<RightPosition>& RightsTable();

// Whether `rights` grants the feature at `position` in the given form.
bool RightGranted(const QString& rights, int position, RightTest test);

// "用户〖" + user + ending; `ending` is the whole text after the name.
QString RightsRefusalText(const QString& user, const QString& ending);

// The usual ending: "〗目前没有" + what + "的权限，如果要使用本功能请与管理员联系！".
QString RightsRefusalEnding(const QString& what);

// A stored rights string lengthened with "1" to 33 characters.
QString PadRights(const QString& rights);
