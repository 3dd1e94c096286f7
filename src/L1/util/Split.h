#pragma once

#include <QList>
#include <QVariant>

namespace util {

// The list cut into consecutive pieces of size values, the last one shorter; none for an empty
// list or a size below 1.
QList<QList<QVariant>> split(const QList<QVariant>& list, int size);

}  // namespace util
