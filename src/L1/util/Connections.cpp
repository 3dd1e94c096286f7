/*
 * Cuts connections in bulk, either signal by signal through the meta-object, inherited signals
 * included, or child by child through the whole subtree; both dereference their argument at once,
 * so it must not be null.
 */
#include "util/Connections.h"

#include <QMetaMethod>
#include <QObject>

namespace util {

void disconnectAllButDestroyed(QObject* object) {
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.methodType() == QMetaMethod::Signal && method.name() != "destroyed")
      QObject::disconnect(object, method, nullptr, QMetaMethod());
  }
}

void disconnectDescendantsFrom(QObject* receiver) {
  for (QObject* child : receiver->findChildren<QObject*>())
    QObject::disconnect(child, nullptr, receiver, nullptr);
}

}  // namespace util
