/*
 * Builds a job dictionary in C++ and turns it into Python objects in one pass. treeToDict and
 * treeValue call each other, one step down for each nested tree, and toPython takes the lock
 * around the whole walk.
 */
#include "plugin/impl/JobTree.h"

#include "util/python/Conversion.h"
#include "util/python/PythonLock.h"

namespace plugin::impl {

namespace {

py::object treeValue(const QVariant& value);

py::object treeToDict(const JobTree& tree) {
  py::dict dict;
  for (const QString& key : tree.keys())
    dict[util::python::toPython(key)] = treeValue(tree.value(key));
  return dict;
}

// Lists are walked for the trees they may hold; everything else converts as the layer does.
py::object treeValue(const QVariant& value) {
  if (value.metaType() == QMetaType::fromType<JobTree::Pointer>()) {
    const JobTree::Pointer tree = value.value<JobTree::Pointer>();
    // A null tree becomes None, not an empty dict.
    return tree ? treeToDict(*tree) : py::none();
  }
  if (value.typeId() == QMetaType::QVariantList) {
    const QVariantList items = value.toList();
    py::list list(items.size());
    // PyList_SET_ITEM takes over the reference, hence release(); the list starts with empty slots,
    // each filled once.
    for (qsizetype i = 0; i < items.size(); ++i)
      PyList_SET_ITEM(list.ptr(), i, treeValue(items.at(i)).release().ptr());
    return list;
  }
  return util::python::toPython(value);
}

}  // namespace

JobTree::Pointer JobTree::fromMap(const QVariantMap& map) {
  auto tree = std::make_shared<JobTree>();
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    // Only maps directly under a key become trees; maps inside lists stay plain values.
    if (entry.value().typeId() == QMetaType::QVariantMap)
      tree->set(entry.key(), held(fromMap(entry.value().toMap())));
    else
      tree->set(entry.key(), entry.value());
  }
  return tree;
}

JobTree::Pointer JobTree::child(const QString& key) const {
  const QVariant held = _entries.value(key);
  return held.metaType() == QMetaType::fromType<Pointer>() ? held.value<Pointer>() : nullptr;
}

// The entry shares the returned tree, so filling it later fills the parent too. An earlier value
// under key is replaced.
JobTree::Pointer JobTree::makeChild(const QString& key) {
  auto tree = std::make_shared<JobTree>();
  set(key, held(tree));
  return tree;
}

PythonQtObjectPtr JobTree::toPython() const {
  util::python::PythonLock lock;
  if (!lock.held()) return {};
  const py::object dict = treeToDict(*this);
  return PythonQtObjectPtr(dict.ptr());
}

}  // namespace plugin::impl
