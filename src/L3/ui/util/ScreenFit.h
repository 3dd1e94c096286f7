#pragma once

#include <QRect>

// Where a window goes on a screen. Plain values, no widget touched.
namespace ui {

// The window's outer rectangle (frame included) as it stands where the area holds it; otherwise
// cut to the area's size and moved inside it. Cutting takes the right and bottom edges.
QRect fitIntoArea(const QRect& frame, const QRect& area);

}  // namespace ui
