/*
 * Passes on the theme manager's palette, so callers need not include it.
 */
#include "ui/widget/util/MainWindowPalette.h"

#include "ui/ThemeManager.h"

namespace ui::widget {

QPalette mainWindowPalette() {
  return ThemeManager::palette();
}

}  // namespace ui::widget
