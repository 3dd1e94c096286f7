#pragma once

// Answers the modal dialogs a call opens, in the order they open: each new modal widget gets the
// next step. Dialogs opened after the steps ran out are rejected, so a call that asks more than
// expected ends instead of hanging; answered() tells how many there were.

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QList>
#include <QTimer>
#include <functional>

namespace kilntest {

class ModalAnswers {
 public:
  using Step = std::function<void(QWidget* dialog)>;

  explicit ModalAnswers(QList<Step> steps) : _steps(std::move(steps)) {
    QObject::connect(&_timer, &QTimer::timeout, [this] { answer(); });
    _timer.start(5);
  }

  // How many modal dialogs opened.
  int answered() const { return _answered; }

  // Steps for the text-input dialogs: the title and label seen, then the text entered and
  // accepted, or the dialog cancelled.
  static Step text(const QString& entered, QStringList* seen = nullptr) {
    return [entered, seen](QWidget* widget) {
      auto* input = qobject_cast<QInputDialog*>(widget);
      if (seen) seen->append(input ? input->windowTitle() + '|' + input->labelText() : "?");
      if (!input) return reject(widget);
      input->setTextValue(entered);
      input->accept();
    };
  }
  static Step cancel(QStringList* seen = nullptr) {
    return [seen](QWidget* widget) {
      if (auto* input = qobject_cast<QInputDialog*>(widget); input && seen)
        seen->append(input->windowTitle() + '|' + input->labelText());
      reject(widget);
    };
  }
  static void reject(QWidget* widget) {
    if (auto* dialog = qobject_cast<QDialog*>(widget))
      dialog->reject();
    else
      widget->close();
  }

 private:
  void answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->property("kilntestAnswered").toBool()) return;
    modal->setProperty("kilntestAnswered", true);
    const int step = _answered++;
    if (step < _steps.size())
      _steps.at(step)(modal);
    else
      reject(modal);
  }

  QList<Step> _steps;
  QTimer _timer;
  int _answered = 0;
};

}  // namespace kilntest
