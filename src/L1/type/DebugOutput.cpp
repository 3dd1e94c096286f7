/*
 * Writes the project's types to QDebug; the saver in the ZxString operator restores the caller's
 * quoting and spacing after noquote has changed them.
 */
#include "type/DebugOutput.h"

QDebug operator<<(QDebug debug, const ZxString& text) {
  const QDebugStateSaver saver(debug);
  debug.noquote() << QString::fromUtf8(text.value(), text.length());
  return debug;
}

QDebug operator<<(QDebug debug, const ChoiceValue& choice) {
  debug << choice.first << choice.second;
  return debug;
}

QDebug operator<<(QDebug debug, const StringMap& pairs) {
  for (const auto& [first, second] : pairs) debug << first << second;
  return debug;
}
