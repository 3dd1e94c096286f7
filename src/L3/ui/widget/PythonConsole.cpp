/*
 * Runs an interactive Python prompt inside a plain text pane. The constructor creates an
 * interpreter in the context's globals and routes Python's output and error text to appendOutput.
 * Return in keyPressEvent lifts the text typed after the prompt and gives it to executeLine, which
 * adds it to _pending and runs the whole pending source. showPrompt then picks the prompt from
 * _pending and records in _promptEnd where typed text begins, the boundary that key handling
 * relies on.
 */
#include "ui/widget/PythonConsole.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

#include "config/InternalConfigManager.h"
#include "util/python/PythonQt.h"

namespace ui::widget {

namespace {
const QString interpreterName = QStringLiteral("__kiln_console__");
}

PythonConsole::PythonConsole(QWidget* parent, const PythonQtObjectPtr& context)
    : QPlainTextEdit(parent), _context(context) {
  setObjectName(QStringLiteral("pythonConsole"));
  setFont(config::InternalConfigManager::fixedFont());
  setUndoRedoEnabled(false);
  _context.evalScript(QStringLiteral("import code as __kiln_code__\n") + interpreterName +
                      QStringLiteral(" = __kiln_code__.InteractiveInterpreter(globals())\n"));
  connect(PythonQt::self(), &PythonQt::pythonStdOut, this, &PythonConsole::appendOutput);
  connect(PythonQt::self(), &PythonQt::pythonStdErr, this, &PythonConsole::appendOutput);
  showPrompt();
}

void PythonConsole::appendOutput(const QString& text) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  setTextCursor(cursor);
}

void PythonConsole::showPrompt() {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // Output that did not end in a newline, such as "abc", would otherwise share its line with the
  // prompt.
  if (!cursor.block().text().isEmpty()) cursor.insertText(QStringLiteral("\n"));
  cursor.insertText(_pending.isEmpty() ? QStringLiteral(">>> ") : QStringLiteral("... "));
  _promptEnd = cursor.position();
  setTextCursor(cursor);
}

void PythonConsole::executeLine(const QString& line) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // Text already standing after the prompt suppresses the insertion, so keyPressEvent removes the
  // typed text before it calls here.
  if (cursor.position() == _promptEnd) cursor.insertText(line);
  cursor.insertText(QStringLiteral("\n"));
  _promptEnd = cursor.position();
  _pending.append(line);
  // The source goes to Python as a value; runsource tells whether the statement is still open.
  const QVariant more = _context.call(
      interpreterName + QStringLiteral(".runsource"),
      {_pending.join(QLatin1Char('\n')), QStringLiteral("<console>"), QStringLiteral("single")});
  // After "for i in y:" runsource returns true and the line stays pending. An indented body and
  // then an empty line complete the statement, and the list is cleared. This must come before
  // showPrompt, which shows "... " while lines are pending.
  if (!more.toBool()) _pending.clear();
  showPrompt();
}

void PythonConsole::keyPressEvent(QKeyEvent* event) {
  QTextCursor cursor = textCursor();
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    cursor.setPosition(_promptEnd);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QString line = cursor.selectedText();
    cursor.removeSelectedText();
    executeLine(line);
    return;
  }
  // Text before the prompt is history: typing there goes to the end instead.
  if (cursor.position() < _promptEnd ||
      (event->key() == Qt::Key_Backspace && cursor.position() == _promptEnd &&
       !cursor.hasSelection())) {
    // Backspace is dropped here, since moving to the end first would delete the last typed
    // character.
    if (event->key() == Qt::Key_Backspace) return;
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
  }
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace ui::widget
