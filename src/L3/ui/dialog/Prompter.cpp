/*
 * Routes message boxes and text prompts through one replaceable object. Callers fetch it with
 * current() at the time of asking, so a prompter installed later takes effect at once.
 * ScopedPrompter swaps it for a scope and puts the former one back.
 */
#include "ui/dialog/Prompter.h"

#include <QInputDialog>

namespace ui::dialog {

namespace {
// Not owned. Null stands for the built-in prompter in current().
Prompter* installed = nullptr;
}

QMessageBox::StandardButton Prompter::question(QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton) {
  return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

void Prompter::warning(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::warning(parent, title, text);
}

void Prompter::information(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::information(parent, title, text);
}

std::optional<QString> Prompter::getText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text) {
  bool ok = false;
  QString typed = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  // Cancelling and confirming an empty field differ: the first gives nullopt, the second an empty
  // string.
  if (!ok) return std::nullopt;
  return typed;
}

QMessageBox::StandardButton Prompter::warningQuestion(QWidget* parent, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton) {
  return QMessageBox::warning(parent, title, text, buttons, defaultButton);
}

void Prompter::critical(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

Prompter& Prompter::current() {
  // Created on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static Prompter dialogs;
  return installed ? *installed : dialogs;
}

void Prompter::setCurrent(Prompter* prompter) {
  installed = prompter;
}

// The old pointer is saved before the body replaces it. With scope B inside scope A, the end of B
// brings back A and the end of A brings back what was there before, so scopes must end in reverse
// order.
ScopedPrompter::ScopedPrompter(Prompter& prompter) : previous_(installed) {
  Prompter::setCurrent(&prompter);
}

ScopedPrompter::~ScopedPrompter() {
  Prompter::setCurrent(previous_);
}

}  // namespace ui::dialog
