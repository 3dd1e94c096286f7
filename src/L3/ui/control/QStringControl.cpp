/*
 * Edits one text entry in a line field. The entry is written when editing finishes, not at each
 * keystroke, and building or updating the field writes nothing.
 */
#include "ui/control/QStringControl.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/widget/StringWidget.h"

namespace ui::control {

IControl::Widgets QStringControl::createWidget_(QWidget* parent,
                                                const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = new widget::StringWidget(parent);
  // A key or password is readable only to whoever is typing it.
  if (config->keyValue(QStringLiteral("secret")).toBool())
    editor->lineEdit()->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  editor->setText(config->value().toString());
  // The text is read when the signal arrives. The editor is also the connection's context, so the
  // captured pointer is not used after the editor is gone, while the captured shared pointer keeps
  // the entry alive until then.
  QObject::connect(editor, &widget::StringWidget::editingFinished, editor,
                   [config, editor] { config->setValue(editor->text(), false); });
  return {editor, editor};
}

void QStringControl::updateWidget_(QWidget* widget,
                                   const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::StringWidget*>(widget);
  if (!editor) return;
  // Keeps the refresh from reaching the entry through the field's own signals.
  const QSignalBlocker blocker(editor);
  editor->setText(config->value().toString());
}

}  // namespace ui::control
