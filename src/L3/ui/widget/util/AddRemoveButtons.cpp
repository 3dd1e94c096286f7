#include "ui/widget/util/AddRemoveButtons.h"

#include <QApplication>
#include <QToolButton>

#include "image/ButtonIcon.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"

namespace ui::widget::util {

void dressAddRemoveButtons(QToolButton* add, QToolButton* remove) {
  const KilnUIMainWindow* window = plugin::PluginManager::mainWindow();
  const QPalette palette = window ? window->palette() : QApplication::palette();
  const QColor colour = palette.color(palette.currentColorGroup(), QPalette::WindowText);
  const int side = window ? window->standardButtonSize().width() : 32;
  image::buildButtonIcon(add, QStringLiteral("add.png"), colour, side);
  image::buildButtonIcon(remove, QStringLiteral("remove.png"), colour, side);
}

}  // namespace ui::widget::util
