#pragma once

#include <QApplication>

// The application object: an error of the application that escapes an event handler is shown
// to the user, and a fatal one ends the event loop with 1.
class KilnUIApplication : public QApplication {
 public:
  KilnUIApplication(int& argc, char** argv);
  ~KilnUIApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;
};
