/*
 * Turns each accepted log message into one time-stamped block at the end of a QTextEdit and
 * scrolls it into view. Messages that arrive while the logger is disabled, or on another thread
 * than the constructing one, return before the widget is touched.
 */
#include "logging/impl/TextFieldLogger.h"

#include <QScrollBar>
#include <QTextCursor>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "util/Clock.h"

namespace logging::impl {

TextFieldLogger::TextFieldLogger(QTextEdit* edit)
    : _edit(edit), _creator(QThread::currentThread()) {
  EBZ_ASSERT(edit != nullptr, QStringLiteral("Invalid text field passed to TextFieldLog"));
}

void TextFieldLogger::disable(bool disabled) {
  _enabled = !disabled;
}

void TextFieldLogger::log_(const QString& level, const QString& message, const QString&, int) {
  // The enabled test comes before the assertion, so a disabled logger may outlive its pane without
  // tripping it.
  if (!_enabled || QThread::currentThread() != _creator) return;
  EBZ_ASSERT(!_edit.isNull(), QStringLiteral("Invalid text field used in TextFieldLog"));
  const QString time = util::Clock::now().toString(QStringLiteral("HH:mm:ss"));
  const QString line = level == config::constants::logLevelInfo
                           ? QStringLiteral("%1  %2").arg(time, message)
                           : QStringLiteral("%1  -- %2 --: %3").arg(time, level, message);
  // As plain text: a message is never read as markup.
  QTextCursor cursor(_edit->document());
  cursor.movePosition(QTextCursor::End);
  // An empty document already holds one empty block, so a new block is opened only for later
  // lines; otherwise the pane would start with a blank line.
  if (!_edit->document()->isEmpty()) cursor.insertBlock();
  cursor.insertText(line);
  QScrollBar* bar = _edit->verticalScrollBar();
  bar->setValue(bar->maximum());
}

}  // namespace logging::impl
