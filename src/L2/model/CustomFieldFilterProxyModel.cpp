#include "model/CustomFieldFilterProxyModel.h"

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
  if (sortColumn() == column) invalidate();
}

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
  _compiled = false;
}

const filter::Search& CustomFieldFilterProxyModel::search() const {
  const QString pattern = filterRegularExpression().pattern();
  if (!_compiled || pattern != _compiledPattern) {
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
  const auto cell = [&](int column) {
    return filter::cellText(source->index(sourceRow, column, sourceParent).data(Qt::EditRole));
  };
  const auto parentText = [&]() -> std::optional<QString> {
    if (!sourceParent.isValid()) return std::nullopt;
    return filter::cellText(sourceParent.data(Qt::EditRole));
  };
  return compiled.matches(cell, _columns, parentText);
}

bool CustomFieldFilterProxyModel::lessThan(const QModelIndex& left,
                                           const QModelIndex& right) const {
  // Rows with children come first and keep their order among themselves.
  const QAbstractItemModel* source = sourceModel();
  const bool leftParent = source->hasChildren(left.siblingAtColumn(0));
  const bool rightParent = source->hasChildren(right.siblingAtColumn(0));
  if (leftParent || rightParent) return leftParent && !rightParent;
  const int column = left.column();
  const SortRule rule = _dotNumericalColumns.contains(column) ? SortRule::DotNumerical
                        : _numericalColumns.contains(column)  ? SortRule::Numerical
                                                              : SortRule::Text;
  return compareSortValues(left.data(Qt::EditRole), right.data(Qt::EditRole), rule) < 0;
}

}  // namespace model
