/*
 * Builds date-time editors for plugin arguments and carries their values as text. Reading and
 * setting share one text form, while a configured default is parsed in another. Each method taking
 * an existing editor first passes it through checked, with its own message for a wrong widget
 * type.
 */
#include "ui/widget/DateTimeWidgetFactory.h"

#include "ui/widget/DateTimeWidget.h"

namespace ui::widget {

namespace {

// Stops at the minute: 14:07:42 is written as 14:07 and reads back as 14:07:00.
const QString valueForm = QStringLiteral("yyyy/MM/dd hh:mm");

}  // namespace

Widget* DateTimeWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                       QWidget* parent) const {
  auto* editor = new DateTimeWidget(parent);
  editor->associateArgument(argument);
  const QVariantMap& config = argument->config();
  // The default is read in Qt's text form, such as "Wed May 20 03:40:13 1998", not in valueForm.
  // Without one, or if it does not parse, the editor keeps its starting time.
  if (config.contains(QStringLiteral("default")))
    editor->setDateTime(
        QDateTime::fromString(config.value(QStringLiteral("default")).toString(), Qt::TextDate));
  return editor;
}

QVariant DateTimeWidgetFactory::value_(const Widget* editor) const {
  return checked<const DateTimeWidget>(
             editor, QStringLiteral("Invalid widget passed to DateTimeWidgetFactory"))
      ->dateTime()
      .toString(valueForm);
}

void DateTimeWidgetFactory::linkWidgets_(Widget* to, Widget* from,
                                         plugin::Argument* argument) const {
  auto* target = checked<DateTimeWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source =
      checked<DateTimeWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  // Hands over the date-time itself, not its text, so seconds are not cut off by valueForm.
  linkEditors<DateTimeWidget>(target, source, argument, &DateTimeWidget::dateTimeChanged,
                              [](DateTimeWidget* destination, const DateTimeWidget* origin) {
                                destination->setDateTime(origin->dateTime());
                              });
}

void DateTimeWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const DateTimeWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &DateTimeWidget::dateTimeChanged);
}

bool DateTimeWidgetFactory::setValue_(Widget* editor, const QString& text, bool) const {
  auto* own = checked<DateTimeWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  // Always a change: a text that does not parse leaves the editor as it is.
  return writeQuietly(own, true, [own, &text] {
    // Empty text means five minutes from the moment of this call, not from the editor's creation.
    own->setDateTime(text.isEmpty() ? DateTimeWidget::soon()
                                    : QDateTime::fromString(text, valueForm));
  });
}

}  // namespace ui::widget
