/*
 * Builds and serves the editors for integer arguments. Creation opens the full 32-bit range and
 * then applies the argument's config; the other methods narrow the generic widget to IntWidget
 * through checked before they read, link, connect or write it.
 */
#include "ui/widget/IntWidgetFactory.h"

#include <limits>

#include "ui/widget/IntWidget.h"

namespace ui::widget {

Widget* IntWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                  QWidget* parent) const {
  auto* editor = new IntWidget(parent);
  // A new QSpinBox covers only 0 to 99, so without this a config lacking "min" or "max" would keep
  // those narrow limits.
  editor->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
  editor->setValue(0);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  if (config.contains(QStringLiteral("min")))
    editor->setMinimum(config.value(QStringLiteral("min")).toInt());
  if (config.contains(QStringLiteral("max")))
    editor->setMaximum(config.value(QStringLiteral("max")).toInt());
  // Applied after the bounds, so it is clamped to them: with "min" 5, a default of 2 gives 5.
  // Without this key, the 0 set earlier is clamped in the same way.
  if (config.contains(QStringLiteral("default")))
    editor->setValue(config.value(QStringLiteral("default")).toInt());
  return editor;
}

QVariant IntWidgetFactory::value_(const Widget* editor) const {
  return checked<const IntWidget>(editor,
                                  QStringLiteral("Invalid widget passed to IntWidgetFactory"))
      ->value();
}

void IntWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<IntWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<IntWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // The lambda copies from source to target, so the target is the one that follows.
  linkEditors<IntWidget>(target, source, argument, &IntWidget::valueChanged,
                         [](IntWidget* destination, const IntWidget* origin) {
                           destination->setValue(origin->value());
                         });
}

void IntWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const IntWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &IntWidget::valueChanged);
}

bool IntWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<IntWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  bool parsed = false;
  const int number = text.toInt(&parsed);
  // Refuses text that is not a whole 32-bit number, such as "", "12.5" or "2147483648", and leaves
  // the editor untouched.
  if (!parsed) return false;
  // The parsed number is what gets compared with the current value, but 0 is written when present
  // is false.
  return writeQuietly(own, number != own->value(),
                      [own, number, present] { own->setValue(present ? number : 0); });
}

}  // namespace ui::widget
