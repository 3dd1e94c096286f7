#pragma once

#include "ui/IWidgetFactory.h"

namespace ui::widget {

// What the factories of editors whose value is the text of one line share: Editor has text(),
// setText() and the signal textChanged. name is the factory's class name, for the message of a
// refused read.
template <typename Editor>
class TextEditorFactory : public IWidgetFactory {
 public:
  explicit TextEditorFactory(const char* name) : _name(QString::fromLatin1(name)) {}

 protected:
  QVariant value_(const Widget* editor) const override {
    return checked<const Editor>(editor, QStringLiteral("Invalid widget passed to ") + _name)
        ->text();
  }

  void linkWidgets_(Widget* to, Widget* from, plugin::Argument* argument) const override {
    auto* target = checked<Editor>(to, QStringLiteral("Trying to link to invalid widget"));
    auto* source = checked<Editor>(from, QStringLiteral("Trying to link from invalid widget"));
    linkEditors<Editor>(
        target, source, argument, &Editor::textChanged,
        [](Editor* destination, const Editor* origin) { destination->setText(origin->text()); });
  }

  void connect_(plugin::Argument* argument, const Widget* editor) const override {
    connectChange(
        argument,
        checked<const Editor>(editor, QStringLiteral("Trying to connect an invalid widget")),
        &Editor::textChanged);
  }

  bool setValue_(Widget* editor, const QString& text, bool present) const override {
    auto* own = checked<Editor>(editor, QStringLiteral("Trying to set an invalid widget"));
    return writeQuietly(own, own->text() != text,
                        [own, &text, present] { own->setText(present ? text : QString()); });
  }

  // The editor's size, its argument, and the keys "default", then "value" (which wins), then
  // "editable".
  static Editor* prepare(Editor* editor, const std::shared_ptr<plugin::Argument>& argument) {
    editor->setMinimumWidth(250);
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    editor->associateArgument(argument);
    const QVariantMap& config = argument->config();
    if (config.contains(QStringLiteral("default")))
      editor->setText(config.value(QStringLiteral("default")).toString());
    if (config.contains(QStringLiteral("value")))
      editor->setText(config.value(QStringLiteral("value")).toString());
    if (config.contains(QStringLiteral("editable")))
      editor->setEnabled(config.value(QStringLiteral("editable")).toBool());
    return editor;
  }

 private:
  QString _name;
};

}  // namespace ui::widget
