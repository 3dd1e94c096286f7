/*
 * Gives the sorting tests their input and their judge: mixedValues draws a random list of numbers,
 * texts, dates and empty values, and strictWeakOrderingFault tries a comparison on every triple of
 * a list. The fault comes back as text, so a test can compare it with an empty string and print
 * the values that broke the rule.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

namespace mixedvalues {

// Values of every kind a list column may hold, a few of each, with repeats.
inline QList<QVariant> mixedValues(QRandomGenerator& random, int count) {
  const QDateTime base(QDate(2024, 1, 1), QTime(0, 0));
  QList<QVariant> values;
  for (int i = 0; i < count; ++i) {
    // Only 0 to 29 can come up, so equal values recur, also across kinds: 8 may appear as the int
    // 8, the text "8" or, from 32 / 4.0, a double.
    const int n = random.bounded(30);
    switch (random.bounded(12)) {
      case 0:
        values.append(n);
        break;
      case 1:
        values.append(n / 4.0);
        break;
      case 2:
        values.append(QString::number(n));
        break;
      case 3:
        values.append(QStringLiteral("frame %1").arg(n));
        break;
      case 4:
        values.append(QStringLiteral("%1-%2").arg(n % 4).arg(n));
        break;
      case 5:
        values.append(QStringLiteral("x%1.%2").arg(n % 3).arg(n));
        break;
      case 6:
        values.append(QString(QChar('a' + n % 5)));
        break;
      case 7:
        values.append(QString());
        break;
      case 8:
        values.append(base.addSecs(n * 3600));
        break;
      case 9:
        values.append(QDateTime());
        break;
      case 10:
        values.append(QVariant());
        break;
      default:
        // Texts that are easy to misjudge as numbers; "007" and "7" are equal in value but differ
        // as text.
        values.append(QStringList({"nan", "inf", "-3", "1e2", "007", "7"})[n % 6]);
        break;
    }
  }
  return values;
}

// Whether less is a strict weak ordering on the items: irreflexive, transitive, with a
// transitive equivalence. The first broken triple as text, or "" when none.
template <typename T, typename Less, typename Name>
QString strictWeakOrderingFault(const QList<T>& items, const Less& less, const Name& name) {
  // The work grows with the cube of the list: 30 items make 27000 triples.
  for (const T& a : items) {
    if (less(a, a)) return QStringLiteral("%1 < itself").arg(name(a));
    for (const T& b : items) {
      if (less(a, b) && less(b, a)) return QStringLiteral("%1 <> %2").arg(name(a), name(b));
      for (const T& c : items) {
        if (less(a, b) && less(b, c) && !less(a, c)) {
          return QStringLiteral("%1 < %2 < %3 but not %1 < %3").arg(name(a), name(b), name(c));
        }
        // Neither being less makes two items equivalent. A rule such as "smaller by more than 1"
        // fails here: 1 ~ 2 and 2 ~ 3, yet 1 < 3.
        const bool ab = !less(a, b) && !less(b, a);
        const bool bc = !less(b, c) && !less(c, b);
        if (ab && bc && (less(a, c) || less(c, a))) {
          return QStringLiteral("%1 ~ %2 ~ %3 but not %1 ~ %3").arg(name(a), name(b), name(c));
        }
      }
    }
  }
  return QString();
}

}  // namespace mixedvalues
