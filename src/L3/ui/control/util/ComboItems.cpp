/*
 * Collects a combo's items into a list in index order; a combo without items gives an empty list.
 */
#include "ui/control/util/ComboItems.h"

#include "ui/widget/ComboWidget.h"

namespace ui::control {

QStringList getComboItems(const ui::widget::ComboWidget* combo) {
  QStringList items;
  const int count = combo->count();
  items.reserve(count);
  for (int index = 0; index < count; ++index) items.append(combo->itemText(index));
  return items;
}

}  // namespace ui::control
