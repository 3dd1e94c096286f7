#pragma once

#include <QPlainTextEdit>
#include <QStringList>

#include "util/python/PythonQtObjectPtr.h"

namespace ui::widget {

// An interactive Python prompt over a context: each line typed after the prompt goes to an
// interpreter of the standard module code, which asks for more lines while a statement is open;
// what Python writes appears in the pane.
class PythonConsole : public QPlainTextEdit {
  Q_OBJECT

 public:
  PythonConsole(QWidget* parent, const PythonQtObjectPtr& context);

  // Runs one line as if typed at the prompt.
  void executeLine(const QString& line);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void appendOutput(const QString& text);
  void showPrompt();

  PythonQtObjectPtr _context;
  QStringList _pending;
  int _promptEnd = 0;
};

}  // namespace ui::widget
