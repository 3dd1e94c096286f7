#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QString>

namespace type {

// One callback of a job.
class KilnCallback {
 public:
  bool operator==(const KilnCallback&) const = default;

  QString ready;
  QString triggers;
  QString code;
  QString language;  // the name of the callback's language
  int id = 0;
  int count = 0;
};

QDataStream& operator<<(QDataStream& stream, const KilnCallback& callback);
QDataStream& operator>>(QDataStream& stream, KilnCallback& callback);

}  // namespace type

Q_DECLARE_METATYPE(type::KilnCallback)
