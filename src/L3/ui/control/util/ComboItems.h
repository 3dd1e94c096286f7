#pragma once

#include <QStringList>

namespace ui::widget {
class ComboWidget;
}

namespace ui::control {

// Every item of the combo from first to last: its stored value where it keeps values, else its
// text.
QStringList getComboItems(const ui::widget::ComboWidget* combo);

}  // namespace ui::control
