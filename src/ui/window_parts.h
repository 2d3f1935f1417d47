#pragma once

#include <QString>

#include "platform/query_rows.h"

class ItemComboBox;
class QLabel;
class QScrollArea;
class QWidget;

// Shows the failure of a read (RowsRead::failure and the outcomes that carry it) when there
// is one, as an error; true when there was one.
bool ShowReadFailure(const QString& failure, QWidget* parent);

// Fills a pick list with the items read, none chosen; a list that could not be read stays
// empty, and its failure is returned for the window to show.
QString FillPickList(ItemComboBox* box, const RowsRead<KeyedText>& items);

// The heading along the top of a window (标签_主标题).
QLabel* MakeHeadingLabel(QWidget* parent, const QString& text, int height);

// The report views' arrangement: `panel` at the left edge, full height; `caption` along the
// top of the rest, `grid` below it down to the bottom.
void ArrangePanelBesideGrid(QWidget& view, QWidget* panel, QLabel* caption, QWidget* grid);

// Fits a window to the screen it opens on, so that every control stays reachable on a
// screen as small as 1366 x 768 less its taskbar: the window's outer size is at most the
// screen's available area (QScreen::availableGeometry), its laid-out content moves into a
// scroll area when the layout cannot shrink that far, and a window placed by its code is
// moved back onto that area (a dialog left unplaced is centred over its opener by Qt, which
// keeps it on the area too).
//
// Every window calls it once, last in its constructor, after its layout is complete:
//     FitWindowToScreen(*this);
// A window whose layout already fits is left as it is. Work pages of the main window do
// not call it: the main window shows each page in a ScrollablePage.
void FitWindowToScreen(QWidget& window);

// A scroll area showing `page` at the area's size, or at the page's minimum size with
// scroll bars where the area is smaller. Laid-out pages need nothing more; a page that
// places its controls by hand (in resizeEvent) sets the minimum size its controls need,
// so that the area scrolls instead of cutting them off.
QScrollArea* ScrollablePage(QWidget* page);
