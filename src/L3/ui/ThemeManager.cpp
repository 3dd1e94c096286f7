#include "ui/ThemeManager.h"

namespace ui {

ThemeManager* ThemeManager::self() {
  static ThemeManager* const instance = new ThemeManager;
  return instance;
}

}  // namespace ui
