/*
 * Builds and serves the editors for floating-point arguments. Creation sets a wide range and then
 * narrows it from the argument's config; the other methods first narrow the generic widget to
 * FloatWidget through checked, then read, link, connect or write it.
 */
#include "ui/widget/FloatWidgetFactory.h"

#include <limits>

#include "ui/widget/FloatWidget.h"

namespace ui::widget {

Widget* FloatWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                    QWidget* parent) const {
  auto* editor = new FloatWidget(parent);
  // A new QDoubleSpinBox covers only 0 to 99.99, so the range is opened fully first; a config with
  // just one bound leaves the other side at the limit of double.
  editor->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
  // Set before the config is applied, because bounds and values are rounded to it: a default of
  // 0.123456 becomes 0.12346.
  editor->setDecimals(5);
  editor->setValue(0);
  editor->associateArgument(argument);
  // Read as double: single precision would turn 16777217 into 16777216 and 0.1 into
  // 0.10000000149.
  const QVariantMap& config = argument->config();
  if (config.contains(QStringLiteral("min")))
    editor->setMinimum(config.value(QStringLiteral("min")).toDouble());
  if (config.contains(QStringLiteral("max")))
    editor->setMaximum(config.value(QStringLiteral("max")).toDouble());
  // Applied after the bounds, so it is clamped to them: with "max" 10, a default of 20 gives 10.
  if (config.contains(QStringLiteral("default")))
    editor->setValue(config.value(QStringLiteral("default")).toDouble());
  return editor;
}

QVariant FloatWidgetFactory::value_(const Widget* editor) const {
  return checked<const FloatWidget>(editor,
                                    QStringLiteral("Invalid widget passed to FloatWidgetFactory"))
      ->value();
}

void FloatWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<FloatWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<FloatWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // The lambda copies from source to target, so the target is the one that follows.
  linkEditors<FloatWidget>(target, source, argument, &FloatWidget::valueChanged,
                           [](FloatWidget* destination, const FloatWidget* origin) {
                             destination->setValue(origin->value());
                           });
}

void FloatWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const FloatWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &FloatWidget::valueChanged);
}

bool FloatWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<FloatWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  bool parsed = false;
  const double number = text.toDouble(&parsed);
  if (!parsed) return false;
  // The comparison has a relative tolerance, so 0.1 + 0.2 counts as equal to 0.3. When present is
  // false, the value written is 0 and not the parsed number.
  return writeQuietly(own, !qFuzzyCompare(number, own->value()),
                      [own, number, present] { own->setValue(present ? number : 0); });
}

}  // namespace ui::widget
