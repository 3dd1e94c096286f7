/*
 * Ties a check box to one configuration entry. Building copies the stored value into the box and
 * then connects its changes to the entry; updating copies the value in again with the box's
 * signals held back.
 */
#include "ui/control/BoolControl.h"

#include <QSignalBlocker>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/widget/BoolWidget.h"

namespace ui::control {

IControl::Widgets BoolControl::createWidget_(QWidget* parent,
                                             const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = new widget::BoolWidget(parent);
  // Set before the connection exists, so showing the stored value does not write it back.
  editor->setChecked(config->value().toBool());
  QObject::connect(editor, &widget::BoolWidget::valueChanged, editor,
                   [config](bool checked) { config->setValue(checked, false); });
  return {editor, editor};
}

void BoolControl::updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::BoolWidget*>(widget);
  if (!editor) return;
  const QSignalBlocker blocker(editor);
  editor->setChecked(config->value().toBool());
}

}  // namespace ui::control
