/*
 * Filters and sorts the rows of a source model. The filter pattern is compiled into a search that
 * is kept between rows, and each row is matched over the columns given at construction. Sorting
 * compares edit-role values under the column's rule; those of top-level rows are read once into
 * _sortKeys, which holds one column at a time. Signals from the source drop these keys, so the
 * next comparison reads fresh values.
 */
#include "model/CustomFieldFilterProxyModel.h"

#include <algorithm>

#include "exception/EbzAssert.h"
#include "model/SortValues.h"

namespace model {

CustomFieldFilterProxyModel::CustomFieldFilterProxyModel(const QList<int>& columns, QObject* parent)
    : QSortFilterProxyModel(parent), _columns(columns) {
  setFilterCaseSensitivity(Qt::CaseInsensitive);
  connect(this, &QSortFilterProxyModel::sourceModelChanged, this,
          &CustomFieldFilterProxyModel::rebuildColumnNames);
}

CustomFieldFilterProxyModel::~CustomFieldFilterProxyModel() = default;

void CustomFieldFilterProxyModel::setNumericalSorting(int column) {
  EBZ_ASSERT(column >= 0, QStringLiteral("Negative column requested"));
  _numericalColumns.append(column);
  // Rows already sorted by this column were placed under the old rule, so they are sorted again.
  if (sortColumn() == column) invalidate();
}

// A column registered for both rules sorts by this one, as lessThan() looks for it first.
void CustomFieldFilterProxyModel::setDotNumericalSorting(int column) {
  EBZ_ASSERT(column >= 0, QStringLiteral("Negative column requested"));
  _dotNumericalColumns.append(column);
  if (sortColumn() == column) invalidate();
}

void CustomFieldFilterProxyModel::rebuildColumnNames() {
  QAbstractItemModel* source = sourceModel();
  if (!source) return;
  for (int column : _columns) {
    _columnNames.insert(source->headerData(column, Qt::Horizontal).toString().toLower(), column);
  }
  // The pattern may be the same while its names now mean other columns, so search() must compile
  // again.
  _compiled = false;
}

// Asked for each row filtered, so it compiles only when something changed. Comparing the pattern
// here catches a new filter whichever setter brought it.
const filter::Search& CustomFieldFilterProxyModel::search() const {
  const QString pattern = filterRegularExpression().pattern();
  if (!_compiled || pattern != _compiledPattern || !_search.isCurrent()) {
    _search = filter::Search(pattern, false, filter::Search::FreeText::Wildcard, _columnNames);
    _compiledPattern = pattern;
    _compiled = true;
  }
  return _search;
}

bool CustomFieldFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                   const QModelIndex& sourceParent) const {
  return filterOnColumns(sourceRow, sourceParent);
}

bool CustomFieldFilterProxyModel::filterOnColumns(int sourceRow,
                                                  const QModelIndex& sourceParent) const {
  const filter::Search& compiled = search();
  if (compiled.isEmpty()) return true;
  const QAbstractItemModel* source = sourceModel();
  // Passed as functions, so a cell or the parent's text is read only when the search asks for it.
  const auto cell = [&](int column) {
    return filter::cellText(source->index(sourceRow, column, sourceParent).data(Qt::EditRole));
  };
  const auto parentText = [&]() -> std::optional<QString> {
    // No value for a top-level row, which differs from a parent whose text is empty.
    if (!sourceParent.isValid()) return std::nullopt;
    return filter::cellText(sourceParent.data(Qt::EditRole));
  };
  return compiled.matches(cell, _columns, parentText);
}

bool CustomFieldFilterProxyModel::lessThan(const QModelIndex& left,
                                           const QModelIndex& right) const {
  const int column = left.column();
  const SortRule rule = _dotNumericalColumns.contains(column) ? SortRule::DotNumerical
                        : _numericalColumns.contains(column)  ? SortRule::Numerical
                                                              : SortRule::Text;
  // Rows with children come first and keep their order among themselves.
  if (readTopLevelKey(left) && readTopLevelKey(right)) {
    // Taken only after both keys are read: reading the second may resize _sortKeys and move the
    // first.
    const SortKey* l = &_sortKeys[left.row()];
    const SortKey* r = &_sortKeys[right.row()];
    if (l->parent || r->parent) return l->parent && !r->parent;
    // Equal integers tie under every rule; a column of one job's id is all ties.
    if (l->integer && r->integer && l->number == r->number) return false;
    return compareSortValues(l->value, r->value, rule) < 0;
  }
  // Child rows have no keys, since their row numbers repeat under each parent, so their values are
  // read on each comparison.
  const QAbstractItemModel* source = sourceModel();
  const bool leftParent = source->hasChildren(left.siblingAtColumn(0));
  const bool rightParent = source->hasChildren(right.siblingAtColumn(0));
  if (leftParent || rightParent) return leftParent && !rightParent;
  return compareSortValues(left.data(Qt::EditRole), right.data(Qt::EditRole), rule) < 0;
}

// Makes sure _sortKeys holds the key of a top-level row, and returns false for a child row, which
// the caller must compare without keys.
bool CustomFieldFilterProxyModel::readTopLevelKey(const QModelIndex& index) const {
  if (index.column() != _sortKeysColumn) {
    _sortKeys.clear();
    _sortKeysColumn = index.column();
  }
  const int row = index.row();
  // A read key whose index matches proves the row top-level without a look at the source.
  if (row < int(_sortKeys.size()) && _sortKeys[row].read)
    return _sortKeys[row].id == index.internalId();
  // A child's key would take the slot of the top-level row with the same number.
  if (index.parent().isValid()) return false;
  // Room for the whole source at once, not row by row: row 7 of 500 makes 500 slots.
  if (row >= int(_sortKeys.size())) _sortKeys.resize(std::max(row + 1, sourceModel()->rowCount()));
  SortKey& key = _sortKeys[row];
  key.id = index.internalId();
  // Asked of column 0, where Qt models by convention hang their children.
  key.parent = sourceModel()->hasChildren(index.siblingAtColumn(0));
  key.value = index.data(Qt::EditRole);
  key.integer = isSortInteger(key.value);
  if (key.integer) key.number = sortIntegerOf(key.value);
  key.read = true;
  return true;
}

void CustomFieldFilterProxyModel::setSourceModel(QAbstractItemModel* source) {
  // Changes in the former source must not drop keys read from the new one.
  for (const auto& connection : std::as_const(_sortKeyConnections)) disconnect(connection);
  _sortKeyConnections.clear();
  dropSortKeys();
  if (source) {
    const auto drop = [this] { dropSortKeys(); };
    // Connected before the base class connects to a new source. Qt calls slots in the order of
    // connection, so the old keys are gone before the proxy sorts again on the same signal.
    _sortKeyConnections = {
        connect(source, &QAbstractItemModel::dataChanged, this,
                qOverload<const QModelIndex&, const QModelIndex&>(
                    &CustomFieldFilterProxyModel::dropSortKeys)),
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, drop),
        connect(source, &QAbstractItemModel::modelReset, this, drop),
        connect(source, &QAbstractItemModel::layoutChanged, this, drop),
        connect(source, &QAbstractItemModel::rowsInserted, this, drop),
        connect(source, &QAbstractItemModel::rowsRemoved, this, drop),
        connect(source, &QAbstractItemModel::rowsMoved, this, drop),
        connect(source, &QAbstractItemModel::columnsInserted, this, drop),
        connect(source, &QAbstractItemModel::columnsRemoved, this, drop),
        connect(source, &QAbstractItemModel::columnsMoved, this, drop),
    };
  }
  QSortFilterProxyModel::setSourceModel(source);
}

void CustomFieldFilterProxyModel::dropSortKeys() {
  _sortKeys.clear();
}

void CustomFieldFilterProxyModel::dropSortKeys(const QModelIndex& topLeft,
                                               const QModelIndex& bottomRight) {
  if (!topLeft.isValid() || !bottomRight.isValid()) return dropSortKeys();
  // Keys are of one column: a change beside it leaves them as they are.
  if (topLeft.parent().isValid() || _sortKeysColumn < topLeft.column() ||
      _sortKeysColumn > bottomRight.column())
    return;
  // Clipped to the slots there are: with 10 keys and rows 8 to 20 changed, only 8 and 9 are reset.
  // With no keys, last is -1 and the loop does not run.
  const int last = std::min(bottomRight.row(), int(_sortKeys.size()) - 1);
  for (int row = topLeft.row(); row <= last; ++row) _sortKeys[row] = SortKey();
}

}  // namespace model
