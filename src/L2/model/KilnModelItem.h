#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "exception/EbzAssert.h"

namespace model {

// One row of a record model (or its invisible root, whose values are the column titles). The
// parent owns its children; a child only refers to its parent, so a row handed out elsewhere
// keeps no tree alive and the tree is freed with the model.
template <class Item>
class KilnModelItem : public std::enable_shared_from_this<Item> {
 public:
  KilnModelItem(const QList<QVariant>& values, const std::shared_ptr<Item>& parent)
      : _values(values), _parent(parent), _heldBy(parent.get()) {}

  void appendChild(const std::shared_ptr<Item>& child) { _children.append(child); }
  void reserveChildren(int count) { _children.reserve(count); }

  std::shared_ptr<Item>& child(int row) {
    EBZ_ASSERT(row >= 0, QStringLiteral("Negative row requested"));
    EBZ_ASSERT(row < childCount(), QStringLiteral("Requested row %1 but number of children is "
                                                  "only %2")
                                       .arg(row)
                                       .arg(childCount()));
    return _children[row];
  }

  int childCount() const { return int(_children.size()); }
  int columnCount() const { return int(_values.size()); }

  // The role is not looked at: a row has one value per column.
  QVariant data(int column, int = Qt::DisplayRole) const {
    EBZ_ASSERT(column >= 0, QStringLiteral("Negative column requested"));
    EBZ_ASSERT(column < columnCount(),
               QStringLiteral("Data requested for column %1 but number of columns is only %2")
                   .arg(column)
                   .arg(columnCount()));
    return _values[column];
  }

  // Null for the root, and for a row whose model is gone.
  std::shared_ptr<Item> parentItem() const { return _parent.lock(); }
  // The parent without a reference of its own: only while the model holds this row, as in the
  // calls a view or proxy makes per cell.
  Item* heldBy() const { return _heldBy; }

  int row() const {
    const std::shared_ptr<Item> parent = _parent.lock();
    if (!parent) return 0;
    int found = -1;
    const QList<std::shared_ptr<Item>>& siblings =
        static_cast<const KilnModelItem&>(*parent)._children;
    for (int i = 0; i < siblings.size() && found < 0; ++i) {
      if (siblings[i].get() == this) found = i;
    }
    EBZ_ASSERT(found >= 0, QStringLiteral("Negative row requested"));
    return found;
  }

  void clear() { _children.clear(); }
  void removeChildren(int first, int count) { _children.remove(first, count); }

 protected:
  ~KilnModelItem() = default;

 private:
  QList<std::shared_ptr<Item>> _children;
  QList<QVariant> _values;
  std::weak_ptr<Item> _parent;
  Item* _heldBy;
};

}  // namespace model
