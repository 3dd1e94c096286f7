/*
 * Wraps Qt's event delivery so that application errors end in a dialog; exceptions of other types
 * pass through.
 */
#include "app/KilnUIApplication.h"

#include "exception/KilnUIError.h"
#include "ui/dialog/FatalErrorDialog.h"

KilnUIApplication::KilnUIApplication(int& argc, char** argv) : QApplication(argc, argv) {}

KilnUIApplication::~KilnUIApplication() = default;

bool KilnUIApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const exception::KilnUIError& error) {
    // Undoes an override cursor the interrupted handler may have left, before the dialog appears.
    QGuiApplication::restoreOverrideCursor();
    ui::dialog::FatalErrorDialog dialog(error, nullptr);
    dialog.exec();
    if (error.isFatal()) QCoreApplication::exit(1);
    return false;
  }
}
