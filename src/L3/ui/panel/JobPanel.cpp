/*
 * Tells whether a panel's widget can be seen; null counts as hidden.
 */
#include "ui/panel/JobPanel.h"

#include <QWidget>

namespace ui::panel {

bool JobPanel::hidden(const QWidget* widget) {
  return !widget || widget->visibleRegion().isEmpty();
}

}  // namespace ui::panel
