#pragma once

#include <QString>

namespace type {

// One copy of the texts many records repeat (statuses, worker and user names, frame names, the
// fixed parts of frame results): a text handed to share() takes the data of an equal text shared
// before, when there is one. Texts no record holds any longer leave the pool as it grows, so a
// list that shrinks gives their memory back. Safe on any thread.
class SharedTexts {
 public:
  static void share(QString& text);
  template <typename... Texts>
  static void shareAll(Texts&... texts) {
    (share(texts), ...);
  }
  static void shareAll(QStringList& texts) {
    for (QString& text : texts) share(text);
  }
  static QString shared(const QString& text) {
    QString out = text;
    share(out);
    return out;
  }
  // Texts in the pool now; for the tests.
  static qsizetype size();
  // Drops the texts only the pool holds.
  static void sweep();
};

}  // namespace type
