#pragma once

#include <QIcon>
#include <QString>

// The program's artwork, drawn rather than loaded: its icon and the looks of the
// frame bars and navigation labels.
QIcon ProgramIcon();

namespace FrameStyle {
extern const QString TopBar;
extern const QString BottomBar;
extern const QString Edge;
extern const QString NavNormal;     // white text
extern const QString NavHighlight;  // text colour 128 (dark red)
extern const QString CaptionButton;
extern const QString CloseButton;
extern const QString StripText;
}  // namespace FrameStyle
