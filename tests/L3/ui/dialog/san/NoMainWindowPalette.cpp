// This binary has no main window (the window's layer is not in the sanitized build): its
// palette is the application's, as it is before a window registers.
#include <QApplication>

#include "ui/widget/util/MainWindowPalette.h"

namespace ui::widget {

QPalette mainWindowPalette() {
  return QApplication::palette();
}

}  // namespace ui::widget
