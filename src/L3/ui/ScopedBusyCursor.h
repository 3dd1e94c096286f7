#pragma once

#include <QString>

namespace ui {

// The wait cursor for the length of a scope; guards nest, restoring in reverse order. Pending
// events run once when the cursor changes, so it shows before the long work starts.
class ScopedBusyCursor {
 public:
  // The caller's place, for tracing; not used.
  ScopedBusyCursor(const QString& file, int line);
  ~ScopedBusyCursor();
  ScopedBusyCursor(const ScopedBusyCursor&) = delete;
  ScopedBusyCursor& operator=(const ScopedBusyCursor&) = delete;

  // Off: new guards change nothing (scripted runs, tests). A guard keeps the switch's value at
  // its construction, so one made while off stays inert when the switch goes on meanwhile.
  static bool enabled_;

 private:
  bool _active;
};

}  // namespace ui
