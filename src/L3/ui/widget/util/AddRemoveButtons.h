#pragma once

class QToolButton;

namespace ui::widget::util {

// Square "+" and "-" buttons of the main window's standard size (32 pixels before there is
// one), their icons "add.png" and "remove.png" 8 pixels smaller, drawn in the window-text colour
// of the main window's palette (the application's before there is one).
void dressAddRemoveButtons(QToolButton* add, QToolButton* remove);

}  // namespace ui::widget::util
