#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "type/OrderedMap.h"
#include "util/python/PythonQtObjectPtr.h"

namespace plugin::impl {

// A job dictionary while it is being filled: keys in the order they were first set, as a Python
// dict keeps them, a replaced value keeping its key's place. A value is a plain one (text,
// number, bool, list, map: converted as the Python layer converts values), a Python object, or
// a dictionary of its own (a JobTree held by QVariant, also inside lists). It turns into Python
// objects in one go, once complete. GUI thread only.
class JobTree {
 public:
  using Pointer = std::shared_ptr<JobTree>;

  // A loaded job: its maps, nested ones too, become trees of their own in the maps' key order.
  static Pointer fromMap(const QVariantMap& map);
  static QVariant held(const Pointer& tree) { return QVariant::fromValue(tree); }

  bool contains(const QString& key) const { return _entries.contains(key); }
  QVariant value(const QString& key) const { return _entries.value(key); }
  // The dictionary under key; null when the key is missing or holds another value.
  Pointer child(const QString& key) const;
  // A new empty dictionary under key.
  Pointer makeChild(const QString& key);
  void set(const QString& key, const QVariant& value) { _entries.insert(key, value); }
  void remove(const QString& key) { _entries.remove(key); }
  const QList<QString>& keys() const { return _entries.keys(); }

  // The whole tree as a new Python dict; null when the interpreter has gone.
  PythonQtObjectPtr toPython() const;

 private:
  type::OrderedMap<QString, QVariant> _entries;
};

}  // namespace plugin::impl

Q_DECLARE_METATYPE(plugin::impl::JobTree::Pointer)
