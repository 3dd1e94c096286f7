/*
 * Keeps the nodes of a tree together with figures that save repeated work: the count of rows
 * below, the node's last known row and copies of the first two columns. Methods that add or remove
 * children mark the count stale here and in the ancestors, and descendantCount works it out when
 * next asked. The column methods refresh the copies and pass the change down the tree. setElement
 * swaps the record and may rewrite the estimate cells.
 */
#include "type/KilnItem.h"

#include "config/Constants.h"
#include "exception/MakeShared.h"
#include "type/KilnJob.h"
#include "util/DateText.h"

namespace type {
namespace {

// One static value, so that data() can return a reference even for a column that does not exist.
const QVariant& noValue() {
  static const QVariant none;
  return none;
}

}  // namespace

KilnItem::KilnItem(const QList<QVariant>& data, const std::shared_ptr<KilnItem>& parent)
    : _data(data),
      _parent(parent),
      _firstColumnValue(data.value(0)),
      _secondColumnValue(data.value(1)) {
  // Settled here for good: later setData or column changes do not alter it. value() gives an
  // invalid QVariant past the end, so short rows need no check.
  _level =
      data.value(config::constants::genericListMainColumn).isValid() && !data.value(1).isValid();
}

std::shared_ptr<KilnItem> KilnItem::shared() {
  return shared_from_this();
}

bool KilnItem::isLevel() const {
  return _level;
}

int KilnItem::descendantCount() {
  if (_descendantCountDirty) {
    _descendantCountCache = countDescendants();
    _descendantCountDirty = false;
  }
  return _descendantCountCache;
}

int KilnItem::countDescendants() const {
  // A level that holds one level with three rows and another with none counts 3 + 0 = 3.
  if (_children.isEmpty()) return _level ? 0 : 1;
  int count = 0;
  for (const auto& child : _children) count += child->countDescendants();
  return count;
}

void KilnItem::invalidateDescendantCount() {
  _descendantCountDirty = true;
  for (auto node = parent(); node; node = node->parent()) node->_descendantCountDirty = true;
}

std::shared_ptr<KilnItem> KilnItem::child(int row) const {
  return row >= 0 && row < _children.size() ? _children.at(row) : nullptr;
}

int KilnItem::childCount() const {
  return int(_children.size());
}

int KilnItem::childNumber() {
  const auto up = parent();
  if (!up) return 0;
  const auto& siblings = up->_children;
  const int count = int(siblings.size());
  // Rows only move up when earlier siblings go; insertions before this one are rare.
  int row = qMin(_rowHint, count - 1);
  while (row >= 0 && siblings[row].get() != this) --row;
  // The search upwards has failed, so the rows after the hint are tried. With a hint of 5 and two
  // earlier siblings gone from a long list, the first loop looks at rows 5, 4 and 3 and this part
  // is not needed.
  if (row < 0) {
    row = qMax(_rowHint + 1, 0);
    while (row < count && siblings[row].get() != this) ++row;
    if (row >= count) return -1;
  }
  _rowHint = row;
  return row;
}

int KilnItem::columnCount() const {
  return int(_data.size());
}

const QVariant& KilnItem::data(int column) const {
  if (column == 0) return _firstColumnValue;
  if (column == 1) return _secondColumnValue;
  return column > 1 && column < _data.size() ? _data.at(column) : noValue();
}

const QList<QVariant>& KilnItem::data() const {
  return _data;
}

bool KilnItem::setData(int column, const QVariant& value) {
  if (column < 0 || column >= _data.size()) return false;
  _data[column] = value;
  if (column == 0) _firstColumnValue = value;
  if (column == 1) _secondColumnValue = value;
  return true;
}

std::shared_ptr<KilnItem> KilnItem::parent() const {
  return _parent.lock();
}

void KilnItem::setParent(const std::shared_ptr<KilnItem>& parent) {
  _parent = parent;
}

bool KilnItem::appendChild(const std::shared_ptr<KilnItem>& child) {
  if (!child) return false;
  _children.append(child);
  child->_parent = shared();
  child->_rowHint = int(_children.size()) - 1;
  invalidateDescendantCount();
  return true;
}

void KilnItem::appendChildren(const QList<std::shared_ptr<KilnItem>>& children) {
  _children.reserve(_children.size() + children.size());
  // Unlike shared(), this does not throw when no shared pointer owns the node; the children then
  // get an empty parent link.
  const std::weak_ptr<KilnItem> self = weak_from_this();
  for (const auto& child : children) {
    if (!child) continue;
    _children.append(child);
    child->_parent = self;
    child->_rowHint = int(_children.size()) - 1;
  }
  invalidateDescendantCount();
}

bool KilnItem::insertChildren(int position, int count, int columns) {
  if (position < 0 || position > _children.size()) return false;
  const auto self = shared();
  for (int i = 0; i < count; ++i) {
    _children.insert(position,
                     exception::makeShared<KilnItem>(QList<QVariant>(qMax(columns, 0)), self));
    // Each insert pushes the new nodes made before it one row down, so the first made ends up
    // last: position 2 with count 3 gives the hints 4, 3 and 2.
    _children[position]->_rowHint = position + count - 1 - i;
  }
  invalidateDescendantCount();
  return true;
}

bool KilnItem::removeChildren(int position, int count) {
  // A range that reaches past the last child is refused whole. Removed children keep their link
  // up, and childNumber answers -1 for them while the parent lives.
  if (position < 0 || position + count > _children.size()) return false;
  if (count > 0) _children.remove(position, count);
  invalidateDescendantCount();
  return true;
}

void KilnItem::removeChild(const std::shared_ptr<KilnItem>& child) {
  _children.removeOne(child);
  invalidateDescendantCount();
}

void KilnItem::removeChildren() {
  _children.clear();
  invalidateDescendantCount();
}

bool KilnItem::insertColumns(int position, int columns) {
  if (position < 0 || position > _data.size()) return false;
  for (int i = 0; i < columns; ++i) _data.insert(position, QVariant());
  refreshColumnCopies();
  // A child with too few columns refuses, and its own children are then left alone; the value
  // returned speaks for this node only.
  for (const auto& child : _children) child->insertColumns(position, columns);
  return true;
}

bool KilnItem::removeColumns(int position, int columns) {
  if (position < 0 || position + columns > _data.size()) return false;
  if (columns > 0) _data.remove(position, columns);
  refreshColumnCopies();
  for (const auto& child : _children) child->removeColumns(position, columns);
  return true;
}

void KilnItem::setElement(const std::shared_ptr<KilnElement>& element) {
  const KilnJob* before = _element ? _element->asJob() : nullptr;
  // A record before that came from the farm or the list holds an ETA, a moment, "--" or the
  // list's estimate.
  const bool estimated = before && before->eta.isValid();
  // Read before _element is replaced, since that may free the old record and leave the pointer
  // dangling.
  const double average = before ? before->averageFrameTime : 0;
  _element = element;
  KilnJob* job = _element ? _element->asJob() : nullptr;
  if (!job) return;
  // The average the application worked out outlives a new record; the estimate is the new
  // record's own, at that pace, so a job done since reads "--" rather than the time it had.
  if (!job->hasListEstimate) {
    if (!estimated) return;
    setListEstimate(*job, average);
  }
  // An ETA held as a double is taken as seconds; one of another type is passed on as 0.
  const double seconds = job->eta.typeId() == QMetaType::Double ? job->eta.toDouble() : 0;
  setData(config::constants::jobListETAColumn, util::durationText(seconds));
  setData(config::constants::jobListAverageColumn, util::durationText(job->averageFrameTime));
}

void KilnItem::refreshColumnCopies() {
  _firstColumnValue = _data.value(0);
  _secondColumnValue = _data.value(1);
}

void KilnItem::setIndex(const QPersistentModelIndex& index) {
  _index = index;
}

const QPersistentModelIndex& KilnItem::index() const {
  return _index;
}

}  // namespace type
