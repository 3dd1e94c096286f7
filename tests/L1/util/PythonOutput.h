/*
 * Gathers the text Python prints by connecting to the two output signals of the shared PythonQt
 * object for as long as the collector lives.
 */
#pragma once

#include <QMetaObject>
#include <QString>

#include "util/python/PythonQt.h"

namespace kilntest {

// Collects what Python writes to its standard output and error while alive.
class PythonOutput {
 public:
  PythonOutput() {
    _out = QObject::connect(PythonQt::self(), &PythonQt::pythonStdOut,
                            [this](const QString& text) { out += text; });
    _err = QObject::connect(PythonQt::self(), &PythonQt::pythonStdErr,
                            [this](const QString& text) { err += text; });
  }
  // The connected lambdas hold this, so they must be cut off before the strings go.
  ~PythonOutput() {
    QObject::disconnect(_out);
    QObject::disconnect(_err);
  }
  // A copy would disconnect the original's connections when destroyed.
  PythonOutput(const PythonOutput&) = delete;
  PythonOutput& operator=(const PythonOutput&) = delete;

  QString out, err;

 private:
  QMetaObject::Connection _out, _err;
};

}  // namespace kilntest
