#pragma once

#include <QString>

class Database;
class QWidget;

// The login password asked again before the corrections and undos of movement lines.
// While AskPasswordBeforeEdit is set it shows the masked input box "请输入你的登陆密码:"
// under `title`; a correct password clears the flag for the rest of the run, a wrong one
// shows `refusal` (48, `refusalTitle`). True when the action may go on: the flag was
// clear or the password was right. Cancel ends silently.
bool AskLoginPasswordAgain(Database& db, const QString& title, const QString& refusal, const QString& refusalTitle,
                           QWidget* parent);
