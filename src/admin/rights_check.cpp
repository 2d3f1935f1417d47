/*
 * Takes the position's test form and refusal word from the rights table, then tests the logged-in
 * user's rights string. When refused, it shows the refusal and returns false.
 */
#include "admin/rights_check.h"

#include "app/globals.h"
#include "platform/message_box.h"

bool CheckRight(int position, QWidget* parent) {
    // The position must lie between 1 and 33 for this lookup.
    const RightPosition& right = RightsTable().at(position - 1);
    const QString what = right.what.isEmpty() ? QStringLiteral("使用本功能") : right.what;
    return CheckRight(position, right.test, RightsRefusalEnding(what), parent);
}

bool CheckRight(int position, RightTest test, const QString& ending, QWidget* parent) {
    if (RightGranted(CurrentUserRights, position, test)) return true;
    ShowMessage(RightsRefusalText(CurrentUserName, ending), kTipTitle, 64, parent);
    return false;
}
