/*
 * Edits one non-negative floating-point entry in a fixed-width number field. Each value change
 * goes straight to the entry, while building and updating only read from it.
 */
#include "ui/control/DoubleControl.h"

#include <QSignalBlocker>
#include <limits>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/widget/FloatWidget.h"

namespace ui::control {

IControl::Widgets DoubleControl::createWidget_(QWidget* parent,
                                               const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = new widget::FloatWidget(parent);
  // The limits come first, so that the stored value meets the final range, 0.0 to the largest
  // finite double, and not the one the widget starts with.
  editor->setMinimum(0.0);
  editor->setMaximum(std::numeric_limits<double>::max());
  editor->setValue(config->value().toDouble());
  editor->setFixedWidth(100);
  QObject::connect(editor, &widget::FloatWidget::valueChanged, editor,
                   [config](double value) { config->setValue(value, false); });
  return {editor, editor};
}

void DoubleControl::updateWidget_(QWidget* widget, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::FloatWidget*>(widget);
  if (!editor) return;
  // Without this the refreshed value would be stored again through the valueChanged connection.
  const QSignalBlocker blocker(editor);
  editor->setValue(config->value().toDouble());
}

}  // namespace ui::control
