/*
 * Pushes an override cursor on construction and pops it on destruction, both under the flag copied
 * at construction, so a push is matched by one pop.
 */
#include "ui/ScopedBusyCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace ui {

bool ScopedBusyCursor::enabled_ = true;

ScopedBusyCursor::ScopedBusyCursor(const QString& file, int line) : _active(enabled_) {
  static_cast<void>(file);
  static_cast<void>(line);
  if (!_active) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Slots can run here, before the caller's guarded work begins.
  QCoreApplication::processEvents();
}

ScopedBusyCursor::~ScopedBusyCursor() {
  if (!_active) return;
  try {
    QGuiApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
  } catch (...) {
    // An event handler's exception must not leave a destructor.
  }
}

}  // namespace ui
