#pragma once

#include <QString>

#include "admin/rights.h"

class QWidget;

// The one check every guarded feature calls before it runs: tests the logged-in user's
// character at `position` and, when the feature is refused, shows the refusal (64,
// "朔禾软件友情提示：") and returns false.

// With the position's own test form and refusal word.
bool CheckRight(int position, QWidget* parent);

// With a test form and the whole text after the user's name, for the features that
// word their refusal otherwise.
bool CheckRight(int position, RightTest test, const QString& ending, QWidget* parent);
