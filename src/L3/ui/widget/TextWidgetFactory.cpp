/*
 * Builds and serves editors whose text spans several lines while the argument's value stays on
 * one. value_ writes each line break as backslash and n, and TextWidget::setPlainText splits at
 * that pair on the way in. Linking and connecting both hang on textChanged.
 */
#include "ui/widget/TextWidgetFactory.h"

#include "ui/widget/TextWidget.h"

namespace ui::widget {

Widget* TextWidgetFactory::create_(const std::shared_ptr<plugin::Argument>& argument,
                                   QWidget* parent) const {
  // With true the editor emits textChanged at every edit, not just when editing finishes, so
  // connected arguments and linked editors follow the typing.
  auto* editor = new TextWidget(parent, true);
  editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  editor->associateArgument(argument);
  if (argument->config().contains(QStringLiteral("default")))
    editor->setPlainText(argument->config().value(QStringLiteral("default")).toString());
  return editor;
}

QVariant TextWidgetFactory::value_(const Widget* editor) const {
  // The replacement works on the returned copy, so the editor keeps its line breaks. Lines a and b
  // come out as four characters: a, backslash, n, b.
  return checked<const TextWidget>(editor,
                                   QStringLiteral("Invalid widget passed to TextWidgetFactory"))
      ->toPlainText()
      .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

Qt::Alignment TextWidgetFactory::labelAlignment_() const {
  return Qt::AlignTop;
}

void TextWidgetFactory::linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const {
  auto* target = checked<TextWidget>(to, QStringLiteral("Trying to link to invalid widget"));
  auto* source = checked<TextWidget>(from, QStringLiteral("Trying to link from invalid widget"));
  linkEditors<TextWidget>(target, source, argument, &TextWidget::textChanged,
                          [](TextWidget* destination, const TextWidget* origin) {
                            destination->setPlainText(origin->toPlainText());
                          });
}

void TextWidgetFactory::connect_(plugin::Argument* argument, const Widget* editor) const {
  connectChange(
      argument,
      checked<const TextWidget>(editor, QStringLiteral("Trying to connect an invalid widget")),
      &TextWidget::textChanged);
}

bool TextWidgetFactory::setValue_(Widget* editor, const QString& text, bool present) const {
  auto* own = checked<TextWidget>(editor, QStringLiteral("Trying to set an invalid widget"));
  // With present false the lambda writes an empty text in place of the one passed.
  return writeQuietly(own, own->toPlainText() != text,
                      [own, &text, present] { own->setPlainText(present ? text : QString()); });
}

}  // namespace ui::widget
