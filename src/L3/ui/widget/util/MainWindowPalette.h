#pragma once

#include <QPalette>

namespace ui::widget {

// The main window's palette, the application's before there is a window.
QPalette mainWindowPalette();

// A colour of that palette in its current colour group.
inline QColor mainWindowColour(QPalette::ColorRole role) {
  const QPalette palette = mainWindowPalette();
  return palette.color(palette.currentColorGroup(), role);
}

}  // namespace ui::widget
