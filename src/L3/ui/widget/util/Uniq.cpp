/*
 * Drops repeated texts in one pass: the set answers membership, the list keeps order, so b, a, b
 * gives b, a.
 */
#include "ui/widget/util/Uniq.h"

#include <QSet>

namespace ui::widget::util {

QStringList uniq(const QStringList& list) {
  QStringList kept;
  QSet<QString> seen;
  for (const QString& text : list) {
    if (!seen.contains(text)) {
      seen.insert(text);
      kept.append(text);
    }
  }
  return kept;
}

}  // namespace ui::widget::util
