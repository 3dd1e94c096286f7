/*
 * Turns a key pressed with Ctrl, Alt or Meta into a shortcut text, which it stores, shows and
 * announces. Neither handler calls the base class, so ordinary typing does not reach the line
 * edit.
 */
#include "ui/widget/ShortcutRecorderWidget.h"

#include <QKeyEvent>
#include <QStringList>

namespace ui::widget {

namespace {

constexpr Qt::KeyboardModifiers recordedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

ShortcutRecorderWidget::ShortcutRecorderWidget(int minimumModifiers, const QString& shortcut,
                                               QWidget* parent)
    : QLineEdit(shortcut, parent), shortcut_(shortcut), minimumModifiers_(minimumModifiers) {}

void ShortcutRecorderWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers() & recordedModifiers;
  // Shift alone is not enough: Shift+J is left to the parent widget, as is a key without text,
  // such as a modifier pressed by itself.
  if (event->text().isEmpty() || held == Qt::NoModifier || held == Qt::ShiftModifier) {
    event->ignore();
    return;
  }
  QStringList words;
  if (held & Qt::ShiftModifier) words << QStringLiteral("SHIFT");
  if (held & Qt::ControlModifier) words << QStringLiteral("CTRL");
  if (held & Qt::AltModifier) words << QStringLiteral("ALT");
  if (held & Qt::MetaModifier) words << QStringLiteral("META");
  // With a minimum of 2, Ctrl+J ends here and the recorded shortcut stays as it was.
  if (words.size() < minimumModifiers_) return;
  words << QString(QChar(static_cast<char16_t>(event->key() & 0xffff)));
  shortcut_ = words.join(QLatin1Char('+'));
  setText(shortcut_);
  emit shortcutSet(shortcut_);
}

void ShortcutRecorderWidget::keyReleaseEvent(QKeyEvent* event) {
  if (!(event->modifiers() & recordedModifiers)) setText(shortcut_);
}

}  // namespace ui::widget
