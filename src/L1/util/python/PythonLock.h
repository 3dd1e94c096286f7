#pragma once

#include <functional>

namespace util::python {

// What every entry point into the interpreter holds while it touches Python objects, on any
// thread: the interpreter lock, and a share of the gate that the interpreter's end closes, so
// the end waits for calls under way and no call reaches an interpreter that has gone. Nests on
// one thread. held() is false once the interpreter has ended (or, with start false, before it
// has started): the caller then leaves Python alone.
class PythonLock {
 public:
  explicit PythonLock(bool start = true);
  ~PythonLock();
  PythonLock(const PythonLock&) = delete;
  PythonLock& operator=(const PythonLock&) = delete;

  bool held() const { return _held; }

 private:
  bool _outer = false;
  bool _held = false;
  int _gilState = 0;
};

// Runs with the interpreter lock just before the interpreter ends: owners of cached Python
// objects drop them there.
void atFinalize(std::function<void()> release);

}  // namespace util::python
