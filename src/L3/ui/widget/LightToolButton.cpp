/*
 * Makes a checkable tool button that repaints its background through its own style sheet whenever
 * its check state is about to change.
 */
#include "ui/widget/LightToolButton.h"

#include "ui/ThemeManager.h"

namespace ui::widget {

LightToolButton::LightToolButton(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
}

void LightToolButton::setShowLight(bool show) {
  _showLight = show;
  update();
}

bool LightToolButton::showLight() const {
  return _showLight;
}

void LightToolButton::nextCheckState() {
  // isChecked() still holds the old state here; the base call below flips it. As an example,
  // #202020 is shown as #303030 while checked.
  const QColor background = ThemeManager::backgroundColor();
  // About to be checked: lighter; about to be cleared: the plain background.
  const bool checking = !isEnabled() || !isChecked();
  const QColor shown = checking ? background.lighter(150) : background;
  setStyleSheet(
      QStringLiteral("border: 0 solid black; padding: 0; background-color: %1;").arg(shown.name()));
  QToolButton::nextCheckState();
}

}  // namespace ui::widget
