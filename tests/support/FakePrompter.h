/*
 * Lets code that opens dialogs run unattended. Each prompt first adds its line to `asked`; those
 * that need a reply then take the front of a queue, so a test fills the queues in the order the
 * prompts will come.
 */
#pragma once

#include <QStringList>
#include <deque>

#include "ui/dialog/Prompter.h"

// Answers the prompts from queues and records what was asked, one line per prompt:
// "question|title|text", "warning|title|text", "information|title|text", "getText|title|label",
// "warningQuestion|title|text", "critical|title|text".
// An empty queue answers No and cancels.
class FakePrompter : public ui::dialog::Prompter {
 public:
  // Shared by question() and warningQuestion(), so answers for both go in here in the order of
  // asking.
  std::deque<QMessageBox::StandardButton> answers;
  // An empty optional in the queue cancels that one prompt and leaves later texts in place.
  std::deque<std::optional<QString>> texts;
  QStringList asked;

  // The offered buttons and the default are ignored: a queued answer is returned even if the
  // dialog would not have offered it.
  QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                       QMessageBox::StandardButtons,
                                       QMessageBox::StandardButton) override {
    asked << QStringLiteral("question|%1|%2").arg(title, text);
    return take(answers, QMessageBox::No);
  }
  void warning(QWidget*, const QString& title, const QString& text) override {
    asked << QStringLiteral("warning|%1|%2").arg(title, text);
  }
  void information(QWidget*, const QString& title, const QString& text) override {
    asked << QStringLiteral("information|%1|%2").arg(title, text);
  }
  std::optional<QString> getText(QWidget*, const QString& title, const QString& label,
                                 const QString&) override {
    asked << QStringLiteral("getText|%1|%2").arg(title, label);
    return take(texts, std::optional<QString>());
  }
  QMessageBox::StandardButton warningQuestion(QWidget*, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons,
                                              QMessageBox::StandardButton) override {
    asked << QStringLiteral("warningQuestion|%1|%2").arg(title, text);
    return take(answers, QMessageBox::No);
  }
  void critical(QWidget*, const QString& title, const QString& text) override {
    asked << QStringLiteral("critical|%1|%2").arg(title, text);
  }

 private:
  // The front is copied before pop_front() destroys it.
  template <typename T>
  static T take(std::deque<T>& queue, T fallback) {
    if (queue.empty()) return fallback;
    T front = queue.front();
    queue.pop_front();
    return front;
  }
};
