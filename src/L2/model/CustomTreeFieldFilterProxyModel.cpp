#include "model/CustomTreeFieldFilterProxyModel.h"

#include <QRegularExpression>

#include "exception/EbzAssert.h"
#include "model/KilnItemCustomTreeProxyModel.h"
#include "model/SortValues.h"
#include "model/filter/FilterTerms.h"
#include "type/KilnItem.h"

namespace model {
namespace {

// The tree's main column is 0, so only level rows are empty in column 1.
constexpr int kLevelProbeColumn = 1;

}  // namespace

CustomTreeFieldFilterProxyModel::CustomTreeFieldFilterProxyModel(const QList<int>& filterColumns,
                                                                 QObject* parent)
    : QSortFilterProxyModel(parent), _filterColumns(filterColumns) {
  setFilterCaseSensitivity(Qt::CaseInsensitive);
  connect(this, &QSortFilterProxyModel::sourceModelChanged, this,
          &CustomTreeFieldFilterProxyModel::rebuildColumnNames);
}

CustomTreeFieldFilterProxyModel::~CustomTreeFieldFilterProxyModel() = default;

void CustomTreeFieldFilterProxyModel::setSourceModel(QAbstractItemModel* model) {
  auto* tree = qobject_cast<KilnItemCustomTreeProxyModel*>(model);
  EBZ_ASSERT(tree, QStringLiteral("Invalid Tree Proxy"));
  _treeModel = tree;
  QSortFilterProxyModel::setSourceModel(model);
}

void CustomTreeFieldFilterProxyModel::setNumericalSorting(int column) {
  EBZ_ASSERT(column >= 0, QStringLiteral("Negative column requested"));
  _numericalColumns.append(column);
  if (sortColumn() == column) invalidate();
}

void CustomTreeFieldFilterProxyModel::setSearch(const QString& text) {
  _orClauses.clear();
  if (!text.isEmpty()) {
    const QMap<QString, QString> terms = filter::getFilterTerms();
    const QString termSeparator = terms.value(QStringLiteral("UI_FILTER_TERM_SEPARATOR"));
    for (const QString& clause : text.split(terms.value(QStringLiteral("UI_FILTER_OR_SEPARATOR")),
                                            Qt::KeepEmptyParts, Qt::CaseSensitive)) {
      _orClauses.append(clause.split(termSeparator, Qt::KeepEmptyParts, Qt::CaseSensitive));
    }
  }
  compile();
  // The base's expression only starts the pass; acceptance is filterAcceptsRow's. The same text
  // again still filters anew: the settings may have changed.
  const QRegularExpression expression(text, QRegularExpression::CaseInsensitiveOption);
  if (filterRegularExpression() == expression) {
    invalidateFilter();
  } else {
    setFilterRegularExpression(expression);
  }
}

// Both pick rows only. Rows go and come as removals and insertions: a whole new layout would
// have the view's header lay its sections out again from the persistent indexes of the first
// row, and with that row filtered out every column went back to the default width.
void CustomTreeFieldFilterProxyModel::setStatuses(int column, const QList<QString>& statuses) {
  _statusColumn = statuses.isEmpty() ? -1 : column;
  _statuses = statuses;
  invalidateRowsFilter();
}

void CustomTreeFieldFilterProxyModel::forceExcludeNotMatchedOnColumn(int column,
                                                                     const QVariant& value) {
  _forcedColumn = column;
  _forcedValue = value;
  invalidateRowsFilter();
}

const QList<QStringList>& CustomTreeFieldFilterProxyModel::orClauses() const {
  return _orClauses;
}

void CustomTreeFieldFilterProxyModel::rebuildColumnNames() {
  QAbstractItemModel* source = sourceModel();
  if (!source) return;
  for (int column = 0; column < source->columnCount(); ++column) {
    _columnNames.insert(source->headerData(column, Qt::Horizontal).toString().toLower(), column);
  }
  compile();
}

void CustomTreeFieldFilterProxyModel::compile() const {
  _search = filter::Search(_orClauses, filter::Search::FreeText::RegularExpression, _columnNames);
}

const filter::Search& CustomTreeFieldFilterProxyModel::search() const {
  if (!_search.isCurrent()) compile();
  return _search;
}

bool CustomTreeFieldFilterProxyModel::filterAcceptsRow(int sourceRow,
                                                       const QModelIndex& sourceParent) const {
  const type::KilnItem* node = _treeModel ? nodeAt(sourceRow, sourceParent) : nullptr;
  if (!node || isLevelRow(*node)) return true;
  if (_statusColumn != -1 && _statusColumn < _treeModel->columnCount() && !_statuses.isEmpty() &&
      !_statuses.contains(filter::cellText(node->data(_statusColumn)))) {
    return false;
  }
  if (_forcedColumn != -1 && node->data(_forcedColumn) != _forcedValue) return false;
  return matches(*node, sourceParent);
}

bool CustomTreeFieldFilterProxyModel::filtering() const {
  return !_search.isEmpty() || (_statusColumn != -1 && !_statuses.isEmpty()) || _forcedColumn != -1;
}

bool CustomTreeFieldFilterProxyModel::hasChildren(const QModelIndex& parent) const {
  // Every row passes without a filter, so the source knows; the base would map, filter and sort
  // all rows of a collapsed group just to draw its arrow, after every change of the layout.
  if (parent.isValid() && !filtering() && sourceModel()) {
    return sourceModel()->hasChildren(mapToSource(parent));
  }
  return QSortFilterProxyModel::hasChildren(parent);
}

bool CustomTreeFieldFilterProxyModel::filterOnColumns(int sourceRow,
                                                      const QModelIndex& sourceParent) const {
  const type::KilnItem* node = _treeModel ? nodeAt(sourceRow, sourceParent) : nullptr;
  return matches(node ? *node : emptyNode(), sourceParent);
}

bool CustomTreeFieldFilterProxyModel::matches(const type::KilnItem& node,
                                              const QModelIndex& sourceParent) const {
  const filter::Search& search = this->search();
  if (search.isEmpty()) return true;
  const auto cell = [&node](int column) { return filter::cellText(node.data(column)); };
  // The group key of the row's level row, so a row passes free text its group matches.
  const auto parentText = [&sourceParent]() -> std::optional<QString> {
    const type::KilnItem* parent = nodeOf(sourceParent);
    if (!parent) return std::nullopt;
    return filter::cellText(parent->data(sourceParent.column()));
  };
  return search.matches(cell, _filterColumns, parentText);
}

bool CustomTreeFieldFilterProxyModel::lessThan(const QModelIndex& left,
                                               const QModelIndex& right) const {
  const type::KilnItem* leftNode = nodeOf(left);
  const type::KilnItem* rightNode = nodeOf(right);
  if (!leftNode || !rightNode) return false;
  // Level rows keep the order of their level functions; they are only ever siblings of level
  // rows, but a strict weak ordering must hold whatever the pair.
  const bool leftLevel = isLevelRow(*leftNode);
  const bool rightLevel = isLevelRow(*rightNode);
  if (leftLevel || rightLevel) return leftLevel && !rightLevel;
  const SortRule rule =
      _numericalColumns.contains(left.column()) ? SortRule::Numerical : SortRule::Text;
  return compareSortValues(leftNode->data(left.column()), rightNode->data(right.column()), rule) <
         0;
}

const type::KilnItem* CustomTreeFieldFilterProxyModel::nodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<const type::KilnItem*>(index.internalPointer()) : nullptr;
}

const type::KilnItem* CustomTreeFieldFilterProxyModel::nodeAt(
    int sourceRow, const QModelIndex& sourceParent) const {
  return nodeOf(_treeModel->index(sourceRow, 0, sourceParent));
}

bool CustomTreeFieldFilterProxyModel::isLevelRow(const type::KilnItem& node) {
  return !node.data(kLevelProbeColumn).isValid();
}

const type::KilnItem& CustomTreeFieldFilterProxyModel::emptyNode() {
  static const type::KilnItem empty(QList<QVariant>{}, nullptr);
  return empty;
}

}  // namespace model
