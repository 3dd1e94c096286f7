#include "ui/widget/util/MainWindowPalette.h"

#include "ui/ThemeManager.h"

namespace ui::widget::util {

QPalette mainWindowPalette() {
  return ThemeManager::palette();
}

}  // namespace ui::widget::util
