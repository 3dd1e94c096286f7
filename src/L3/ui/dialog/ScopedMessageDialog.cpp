/*
 * Shows a centred message from construction to destruction, without blocking the caller as exec()
 * would.
 */
#include "ui/dialog/ScopedMessageDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace ui::dialog {

ScopedMessageDialog::ScopedMessageDialog(const QString& message, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ScopedMessageDialog"));
  resize(368, 86);
  setWindowTitle(tr("Please wait..."));
  _verticalLayout = new QVBoxLayout(this);
  _verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  _messageText = new QLabel(message, this);
  _messageText->setObjectName(QStringLiteral("messageText"));
  _messageText->setAlignment(Qt::AlignCenter);
  _verticalLayout->addWidget(_messageText);
  show();
  // Runs whatever events are pending, user input included, before the constructor returns.
  QCoreApplication::processEvents();
}

ScopedMessageDialog::~ScopedMessageDialog() {
  try {
    // Closed before the events run, so the window can vanish from the screen without waiting for
    // the caller's event loop.
    close();
    QCoreApplication::processEvents();
  } catch (...) {
    // Nothing may leave a destructor.
  }
}

}  // namespace ui::dialog
