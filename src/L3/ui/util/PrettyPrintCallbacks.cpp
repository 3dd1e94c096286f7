/*
 * Lays out each callback as a ruled block of labelled lines, choosing between a plain ready line
 * and a table by the triggers text, and adding the code only where there is some.
 */
#include "ui/util/PrettyPrintCallbacks.h"

#include <QStringList>

namespace ui {

void prettyPrintCallbacks(const QList<type::KilnCallback>& callbacks, QString& text) {
  const QString heavy = QString(45, QLatin1Char('=')) + QLatin1Char('\n');
  const QString light = QString(30, QLatin1Char('-')) + QLatin1Char('\n');
  const QString rule = QString(15, QLatin1Char('-')) + QLatin1Char('\n');
  for (const type::KilnCallback& callback : callbacks) {
    text += heavy;
    text += QStringLiteral("id        : %1\n").arg(callback.id);
    text += QStringLiteral("count     : %1\n").arg(callback.count);
    text += QStringLiteral("ready     :");
    if (callback.triggers.contains(QStringLiteral("&&"))) {
      text += QLatin1Char('\n') + rule;
      text += QStringLiteral(" T/F :  -- trigger --\n");
      // Skipping empty parts keeps doubled spaces from shifting the pairs. "a true b false" gives
      // the rows "true  : a" and "false  : b"; a last word without a partner is dropped.
      const QStringList words = callback.ready.split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // The ready text reads "trigger state trigger state ...": the state goes in front.
      for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        text += QStringLiteral("  %1  : %2\n").arg(words[i + 1], words[i]);
      text += rule;
    } else {
      text += QStringLiteral(" %1\n").arg(callback.ready);
    }
    text += QStringLiteral("language  : %1\n").arg(callback.language);
    if (!callback.code.isEmpty()) {
      text += QStringLiteral("code      :\n") + light;
      text += callback.code + QLatin1Char('\n');
    }
    text += heavy;
  }
}

}  // namespace ui
