#pragma once

#include <QGuiApplication>
#include <QString>

namespace ui {

// The wait cursor for the length of a scope. The place names the caller for tracing.
class ScopedBusyCursor {
 public:
  ScopedBusyCursor(const QString& file, int line) {
    static_cast<void>(file);
    static_cast<void>(line);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~ScopedBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  ScopedBusyCursor(const ScopedBusyCursor&) = delete;
  ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;
};

}  // namespace ui
