#pragma once

#include <QObject>
#include <QString>

#include "util/python/PythonQtObjectPtr.h"

// The embedded interpreter: Debian's CPython, started once per process and left without its
// lock while C++ runs; every entry point takes the lock (util::python::PythonLock). Python's
// standard output and error arrive as the two signals, from the thread that wrote them; with
// nothing connected they go to the process's own streams.
//
// The interpreter ends when the application object is destroyed, before its widgets are (a
// post routine): Python-owned Qt objects are deleted while Qt still runs. Qt objects that went
// from Python to C++ were handed to C++ then and are not deleted by Python.
class PythonQt : public QObject {
  Q_OBJECT

 public:
  // Starts the interpreter unless it has started; callable from any thread.
  static void init();
  // The instance; starts the interpreter first when needed.
  static PythonQt* self();
  // Started and not yet ended.
  static bool isRunning();
  // Ends the interpreter (the post routine calls it on the thread that started it); later
  // entry points find no interpreter and do nothing.
  static void cleanup();

  // The interpreter's main module.
  PythonQtObjectPtr getMainModule();
  // A new module with a unique name, kept alive only by its holders.
  PythonQtObjectPtr createUniqueModule();
  // Whether the last evaluation or call made on this thread raised.
  bool hadError() const;

  // Delivers text that Python wrote (stream 1 standard output, 2 standard error).
  void write(int stream, const QString& text);

 signals:
  void pythonStdOut(const QString& text);
  void pythonStdErr(const QString& text);

 private:
  PythonQt() = default;
};
