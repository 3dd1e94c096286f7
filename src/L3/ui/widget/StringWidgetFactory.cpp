#include "ui/widget/StringWidgetFactory.h"

#include "ui/widget/StringWidget.h"

namespace ui::widget {

Widget* StringWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                     QWidget* parent) const {
  auto* editor = new StringWidget(parent);
  editor->setMinimumWidth(250);
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  // "value" wins over "default".
  if (config.contains(QStringLiteral("default")))
    editor->setText(config.value(QStringLiteral("default")).toString());
  if (config.contains(QStringLiteral("value")))
    editor->setText(config.value(QStringLiteral("value")).toString());
  if (config.contains(QStringLiteral("editable")))
    editor->setEnabled(config.value(QStringLiteral("editable")).toBool());
  return editor;
}

QVariant StringWidgetFactory::value_(const Widget* editor) const {
  return checked<const StringWidget>(editor,
                                     QStringLiteral("Invalid widget passed to StringWidgetFactory"))
      ->text();
}

void StringWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<StringWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<StringWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  linkEditors<StringWidget>(target, source, argument, &StringWidget::textChanged,
                            [](StringWidget* destination, const StringWidget* origin) {
                              destination->setText(origin->text());
                            });
}

void StringWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const StringWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &StringWidget::textChanged);
}

bool StringWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<StringWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  return writeQuietly(own, own->text() != text,
                      [own, &text, present] { own->setText(present ? text : QString()); });
}

}  // namespace ui::widget
