/*
 * Compares packages and streams a single node of the tree. Only name, value and objectType travel,
 * so a package with children differs from a fresh one read back from its own bytes.
 */
#include "type/KilnPackage.h"

#include "type/stream/DataStream.h"

namespace type {

// Not defaulted: the list of children needs the type complete.
bool KilnPackage::operator==(const KilnPackage& other) const {
  // Comparing the lists calls this operator again for each child, down the tree; the order of the
  // children counts.
  return packages == other.packages && name == other.name && value == other.value &&
         objectType == other.objectType;
}

QDataStream& operator<<(QDataStream& stream, const KilnPackage& package) {
  stream::writeAll(stream, package.name, package.value, qint32(package.objectType));
  return stream;
}

QDataStream& operator>>(QDataStream& stream, KilnPackage& package) {
  return stream::readWhole(stream, package, [&stream](KilnPackage& p) {
    stream::readAll(stream, p.name, p.value, p.objectType);
  });
}

}  // namespace type
