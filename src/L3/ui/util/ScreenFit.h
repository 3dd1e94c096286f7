#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window goes on a screen: every top-level window of the application, frame and all,
// inside the available area of its screen, cut to it where it is larger.
namespace ui {

// The window's outer rectangle (frame included) as it stands where the area holds it; otherwise
// cut to the area's size and moved inside it. Cutting takes the right and bottom edges.
QRect fitIntoArea(const QRect& frame, const QRect& area);

// The geometry (inside the frame) of a window whose frame has these margins, so that the frame
// lies inside the area. A window that cannot be as small as the area keeps its minimum size
// with its top-left corner, the title bar, inside the area.
QRect fitWindowGeometry(const QRect& geometry, const QMargins& frame, const QSize& minimum,
                        const QRect& area);

// The margins the window manager's frame adds around the window: its own once the window is
// framed, else those of another framed window of the application, else none.
QMargins expectedFrameMargins(const QWidget* window);

// Fits the top-level window into its screen's available area now: the scrolling parts inside
// it (widget::FittingScrollArea) give up the height the screen lacks, then the window is cut and
// moved in; `move` false keeps its place, for a window whose place is yet to be chosen.
void fitWindowToScreen(QWidget* window, bool move = true);

// From now on every top-level window the application shows, dialogs and message boxes alike,
// is fitted when shown, once more when its own show has run, and again while the window manager
// frames and places it (its frame is known only then), until it is first activated. Installed
// once; later calls do nothing.
void fitWindowsWhenShown();

}  // namespace ui
