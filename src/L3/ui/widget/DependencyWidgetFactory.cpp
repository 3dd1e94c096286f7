/*
 * Creates dependency editors, filled with the argument's configured default if there is one, and
 * writes values into them, reporting whether the text was replaced.
 */
#include "ui/widget/DependencyWidgetFactory.h"

namespace ui::widget {

Widget* DependencyWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                         QWidget* parent) const {
  auto* editor = new DependencyWidget(parent);
  if (argument->config().contains(QStringLiteral("default")))
    editor->setText(argument->config().value(QStringLiteral("default")).toString());
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return editor;
}

bool DependencyWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<DependencyWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  if (own->text() == text) return false;
  // Silences the editor's own textChanged; the line edit inside still emits, so valueDidChange
  // runs all the same.
  const QSignalBlocker blocker(own);
  own->setText(present ? text : QString());
  return true;
}

}  // namespace ui::widget
