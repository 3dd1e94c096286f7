/*
 * Edits a grid of texts and, separately, stores the check boxes of check-list tables in a
 * configuration entry. Cell edits, row removals and whole fills meet in announce, which tells the
 * listeners and the base class. For check lists, sync remembers the entry and starts a timer; its
 * timeout, or flushSync before that, reads the ticks from the cell widgets and writes them.
 */
#include "ui/widget/TableWidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QSpacerItem>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "config/Constants.h"
#include "config/IConfig.h"
#include "logging/LogManager.h"
#include "ui/widget/util/AddRemoveButtons.h"
#include "util/LiteralReader.h"
#include "util/SourcePath.h"

namespace ui::widget {

namespace {

const QStringList tableHeadings{QStringLiteral("Key"), QStringLiteral("Value")};

}  // namespace

TableWidget::TableWidget(QWidget* parent) : Widget(parent) {
  QVBoxLayout* layout =
      verticalForm(this, QStringLiteral("TableWidget"), QSize(239, 153), tr("Form"));

  _table = new QTableWidget(this);
  _table->setObjectName(QStringLiteral("tableWidget"));
  _table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  _table->setMinimumSize(100, 100);
  _table->setContextMenuPolicy(Qt::NoContextMenu);
  _table->setSelectionBehavior(QAbstractItemView::SelectRows);
  _table->verticalHeader()->setVisible(false);
  _table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  _table->horizontalHeader()->setVisible(true);
  _table->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(_table);

  const AddRemoveRow buttons = addRemoveRow(this, layout, QSize(192, 5));
  _addButton = buttons.add;
  _removeButton = buttons.remove;
  _spacer = buttons.spacer;

  _syncTimer.setSingleShot(true);
  _syncTimer.setInterval(250);
  connect(&_syncTimer, &QTimer::timeout, this, [this] { syncValues(); });
  // Without a current row currentRow() is -1, so the new row lands at 0; otherwise it goes below
  // the current one. An empty row changes no item and so is not announced yet.
  connect(_addButton, &QToolButton::released, this,
          [this] { _table->insertRow(_table->currentRow() + 1); });
  // Removing a row does not emit itemChanged, hence the explicit announcement.
  connect(_removeButton, &QToolButton::released, this, [this] {
    if (_table->currentRow() >= 0) _table->removeRow(_table->currentRow());
    announce();
  });
  connect(_table, &QTableWidget::itemChanged, this, [this] { announce(); });
}

TableWidget::~TableWidget() {
  // Closing the editor right after a tick must not lose it. A destructor cannot pass on what
  // the store throws.
  try {
    // The cell widgets still exist here: child widgets are deleted later, by the QWidget
    // destructor. Once this object's members are gone the ticks could no longer be written.
    flushSync();
  } catch (const std::exception& error) {
    logging::LogManager::log(config::constants::logLevelWarning,
                             QStringLiteral("Ticks not stored: %1").arg(error.what()),
                             util::sourcePath(__FILE__), __LINE__);
  }
}

void TableWidget::announce() {
  // Rebuilding the value for every cell of a fill is what makes fills slow: only for listeners.
  if (!signalsBlocked() && isSignalConnected(QMetaMethod::fromSignal(&TableWidget::valueChanged)))
    emit valueChanged(value());
  // Runs whether or not anything listens to valueChanged.
  valueDidChange();
}

void TableWidget::hideAddRemoveRows() {
  _addButton->hide();
  _removeButton->hide();
  // Hiding the buttons does not shrink the spacer, and a layout notices a spacer's new size only
  // after it is invalidated.
  _spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  if (QLayout* buttons = _addButton->parentWidget()->layout()) buttons->invalidate();
}

void TableWidget::setRows(int rows) {
  _table->setRowCount(rows);
  _table->horizontalHeader()->setStretchLastSection(true);
}

void TableWidget::setColumns(int columns) {
  _table->setColumnCount(columns);
  _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  if (columns == 2) _table->setHorizontalHeaderLabels(tableHeadings);
  _table->horizontalHeader()->setStretchLastSection(true);
}

void TableWidget::setDimensions(int rows, int columns) {
  setRows(rows);
  setColumns(columns);
}

void TableWidget::setValue(const type::Table& rows) {
  {
    // One announcement for the whole fill instead of one per cell.
    const QSignalBlocker blocker(_table);
    // clear() drops the headings together with the items, so they are set again even when there
    // are no rows to show.
    _table->clear();
    _table->setRowCount(0);
    _table->setColumnCount(2);
    _table->setHorizontalHeaderLabels(tableHeadings);
    if (!rows.isEmpty()) {
      qsizetype columns = 2;
      // Rows of one and three texts give three columns. The short row's other two cells get no
      // item and read back as empty texts.
      for (const QList<QString>& row : rows) columns = std::max(columns, row.size());
      _table->setRowCount(int(rows.size()));
      _table->setColumnCount(int(columns));
      for (int row = 0; row < rows.size(); ++row) {
        const QList<QString>& texts = rows.at(row);
        for (int column = 0; column < texts.size(); ++column)
          _table->setItem(row, column, new QTableWidgetItem(texts.at(column)));
      }
      _table->horizontalHeader()->setStretchLastSection(true);
    }
    // Has to follow the fill, because it measures the first row's items.
    fitRowHeights(rows);
  }
  // The blocker is gone by now, but the blocked table reported none of the new cells, so this call
  // is what makes the fill known.
  announce();
}

void TableWidget::fitRowHeights(const type::Table& rows) {
  QHeaderView* header = _table->verticalHeader();
  const bool multiLine = std::any_of(rows.cbegin(), rows.cend(), [](const QList<QString>& row) {
    return std::any_of(row.cbegin(), row.cend(), [](const QString& text) {
      return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    });
  });
  // An empty table has no first row to measure, so rows added later are sized by their own
  // contents.
  if (multiLine || rows.isEmpty()) {
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    return;
  }
  // Sizing every row to its contents measures every cell of a large table; rows of one line
  // share the height of the first.
  header->setSectionResizeMode(QHeaderView::Interactive);
  // QTableView redeclares sizeHintForRow as protected; the cast reaches the public declaration in
  // QAbstractItemView.
  header->setDefaultSectionSize(static_cast<const QAbstractItemView*>(_table)->sizeHintForRow(0));
}

void TableWidget::setAsVariantMap(const QVariantMap& map) {
  type::Table rows;
  rows.reserve(map.size());
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
    rows.append({entry.key(), util::LiteralReader::text(entry.value())});
  setValue(rows);
}

type::Table TableWidget::value() const {
  const int rows = _table->rowCount();
  const int columns = _table->columnCount();
  type::Table table;
  table.reserve(rows);
  for (int row = 0; row < rows; ++row) {
    QList<QString> texts;
    texts.reserve(columns);
    for (int column = 0; column < columns; ++column) texts.append(cellText(row, column));
    table.append(std::move(texts));
  }
  return table;
}

// Pairs are appended in row order, so duplicate and empty keys are kept.
StringMap TableWidget::asStringMap() const {
  StringMap pairs;
  if (_table->columnCount() < 2) return pairs;
  const int rows = _table->rowCount();
  pairs.reserve(rows);
  for (int row = 0; row < rows; ++row) pairs.append({cellText(row, 0), cellText(row, 1)});
  return pairs;
}

QString TableWidget::cellText(int row, int column) const {
  const QTableWidgetItem* item = _table->item(row, column);
  return item ? item->text() : QString();
}

// Each call restarts the wait: calls at 0 and 200 ms lead to one write at about 450 ms. The ticks
// are read at that moment, not when sync is called.
void TableWidget::sync(const std::shared_ptr<config::IConfig>& config) {
  _syncTimer.stop();
  _syncConfig = config;
  _syncTimer.start();
}

void TableWidget::syncValues() {
  if (_syncConfig) _syncConfig->setValue(ticks(), false);
}

// An inactive timer means that nothing was asked for or that it was already written. Stopping it
// first keeps the timeout from writing the same ticks again.
void TableWidget::flushSync() {
  if (!_syncTimer.isActive()) return;
  _syncTimer.stop();
  syncValues();
}

// Only cell widgets count, so rows filled by setValue, which hold items, add nothing. If two rows
// share a label text, the lower one wins, since insert replaces the earlier entry.
QVariantMap TableWidget::ticks() const {
  QVariantMap ticks;
  for (int row = 0; row < _table->rowCount(); ++row) {
    const auto* check = qobject_cast<const QCheckBox*>(_table->cellWidget(row, 0));
    const auto* label = qobject_cast<const QLabel*>(_table->cellWidget(row, 1));
    if (check && label) ticks.insert(label->text(), check->isChecked());
  }
  return ticks;
}

}  // namespace ui::widget
