#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QVariant>
#include <memory>

#include "type/KilnElement.h"

namespace type {

// A node of the list and tree models: one row's column values, its children, and for job and
// worker rows the record the row was made from. Grouping rows (levels) are nodes whose main
// column holds a value and whose second column holds none. Nodes own their children; the link
// to the parent is weak, so a tree is freed with its root.
//
// A job row keeps the application's own average frame time across a change of its record
// (setElement) and works its estimate out again from the new record; where it has none, its ETA
// and Average cells read "--".
class KilnItem : public std::enable_shared_from_this<KilnItem> {
 public:
  KilnItem(const QList<QVariant>& data, const std::shared_ptr<KilnItem>& parent);

  // This node as owned by its shared pointer; std::bad_weak_ptr when none owns it.
  std::shared_ptr<KilnItem> shared();
  bool isLevel() const;
  // Rows without children below this node (the node itself when it has none), levels not
  // counted. Worked out again after any change of the children here or further down.
  int descendantCount();

  std::shared_ptr<KilnItem> child(int row) const;
  // The same without touching the child's count of owners: model indexes only need the address.
  KilnItem* childAt(int row) const {
    return row >= 0 && row < _children.size() ? _children.at(row).get() : nullptr;
  }
  int childCount() const;
  // All children at once, shared: no copy of the list or of its owners.
  const QList<std::shared_ptr<KilnItem>>& children() const { return _children; }
  // The row among the parent's children: 0 without parent, -1 when the parent lacks it. Found
  // from the row the node last had there, so a row that only moved up is found in a few steps.
  int childNumber();
  int columnCount() const;
  // The value of a column; an invalid value outside the columns.
  const QVariant& data(int column) const;
  const QList<QVariant>& data() const;
  bool setData(int column, const QVariant& value);

  // Null for a root, or when the parent is gone.
  std::shared_ptr<KilnItem> parent() const;
  // Only the link up: the old parent keeps this node among its children.
  void setParent(const std::shared_ptr<KilnItem>& parent);

  bool appendChild(const std::shared_ptr<KilnItem>& child);
  // The same for many at once; null entries are skipped.
  void appendChildren(const QList<std::shared_ptr<KilnItem>>& children);
  // Inserts count blank children at position, each with columns invalid values.
  bool insertChildren(int position, int count, int columns);
  bool removeChildren(int position, int count);
  void removeChild(const std::shared_ptr<KilnItem>& child);
  void removeChildren();
  // Gives back the room of children removed.
  void squeezeChildren() { _children.squeeze(); }
  // Also in every descendant.
  bool insertColumns(int position, int columns);
  bool removeColumns(int position, int columns);

  const std::shared_ptr<KilnElement>& element() const { return _element; }
  void setElement(const std::shared_ptr<KilnElement>& element);

  void setIndex(const QPersistentModelIndex& index);
  const QPersistentModelIndex& index() const;

 private:
  // The count of this node and of every ancestor must be worked out again.
  void invalidateDescendantCount();
  int countDescendants() const;
  // After a column operation, so that data(0) and data(1) answer what data() holds.
  void refreshColumnCopies();

  QList<std::shared_ptr<KilnItem>> _children;
  QList<QVariant> _data;
  QPersistentModelIndex _index;
  std::shared_ptr<KilnElement> _element;
  std::weak_ptr<KilnItem> _parent;
  // Copies of columns 0 and 1, read without a bounds check.
  QVariant _firstColumnValue;
  QVariant _secondColumnValue;
  int _rowHint = 0;
  int _descendantCountCache = 0;
  bool _descendantCountDirty = true;
  bool _level = false;
};

}  // namespace type
