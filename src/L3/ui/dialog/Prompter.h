#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

class QWidget;

namespace ui::dialog {

// The modal questions, messages and text prompts of the panels and dialogs. They go through the
// current prompter so tests answer them without a modal loop; the default shows Qt's dialogs.
class Prompter {
 public:
  virtual ~Prompter() = default;

  virtual QMessageBox::StandardButton question(
      QWidget* parent, const QString& title, const QString& text,
      QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
      QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
  virtual void warning(QWidget* parent, const QString& title, const QString& text);
  virtual void information(QWidget* parent, const QString& title, const QString& text);
  // The text typed, or nothing when the prompt was cancelled.
  virtual std::optional<QString> getText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text = {});
  // A question asked with the warning icon, for what cannot be undone.
  virtual QMessageBox::StandardButton warningQuestion(QWidget* parent, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton);
  // A message with the critical icon and an OK button, for a failed operation.
  virtual void critical(QWidget* parent, const QString& title, const QString& text);

  static Prompter& current();
  // nullptr restores the dialogs. The caller keeps ownership and restores before it goes.
  static void setCurrent(Prompter* prompter);
};

// Installs a prompter for a scope, restoring the one before it.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(Prompter& prompter);
  ~ScopedPrompter();
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  Prompter* previous_;
};

}  // namespace ui::dialog
