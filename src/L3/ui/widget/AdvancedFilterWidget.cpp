/*
 * Composes a search string from table rows, one for each chosen model column. A pick in the combo
 * box runs addField, which builds a row of label, editor and "-" button; edits, removals and clear
 * then end in emitSearch. The table, _rows and _usedNames describe the same rows and have to
 * change together. After a change to _usedNames or _fieldNames, updateAddFieldCombo must run,
 * since the combo offers the difference between the two. setModel comes first, because it makes
 * the connection that lets a pick add a row.
 */
#include "ui/widget/AdvancedFilterWidget.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/KilnItemModel.h"
#include "model/filter/FilterTerms.h"
#include "ui/widget/DynamicSearchFieldWidget.h"
#include "ui/widget/fieldtype/BuildField.h"

namespace ui::widget {
namespace {

// Serves as the combo's prompt and its resting entry; addField ignores it.
const QString kAddEntry = QStringLiteral("Add...");

bool isExcluded(const QString& header) {
  return header == QLatin1String("Slots") || header == QLatin1String("ETA") ||
         header == QLatin1String("Progress");
}

// Columns that hold date texts: their editor is the date editor.
bool holdsDateTexts(const QString& header) {
  return header == QLatin1String("Started") || header == QLatin1String("Submitted") ||
         header == QLatin1String("Complete");
}

// The label's text is also the key by which removeField finds a row, so both sides must build it
// here.
QString rowLabel(const QString& name) {
  return name + QLatin1Char(' ');
}

}  // namespace

AdvancedFilterWidget::AdvancedFilterWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AdvancedFilterWidget"));
  setWindowTitle(QStringLiteral("Advanced Filter"));
  setWindowFlags(Qt::Popup);
  resize(400, 200);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frame"));
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);

  auto* top = new QHBoxLayout;
  _combo = new QComboBox(frame);
  _combo->setObjectName(QStringLiteral("addFieldCombo"));
  _combo->setFixedWidth(100);
  top->addWidget(_combo);
  top->addStretch();
  layout->addLayout(top);

  _table = new QTableWidget(0, 3, frame);
  _table->setObjectName(QStringLiteral("searchTermsTable"));
  _table->horizontalHeader()->hide();
  _table->verticalHeader()->hide();
  _table->setShowGrid(false);
  _table->setCornerButtonEnabled(false);
  _table->setSelectionMode(QAbstractItemView::NoSelection);
  _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _table->setTabKeyNavigation(false);
  _table->setDropIndicatorShown(false);
  _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  _table->setStyleSheet(
      QStringLiteral("QTableView::item:hover { background-color: transparent; }"));
  layout->addWidget(_table);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  _clearButton = new QToolButton(frame);
  _clearButton->setObjectName(QStringLiteral("clearButton"));
  _clearButton->setText(QStringLiteral("Clear"));
  bottom->addWidget(_clearButton);
  layout->addLayout(bottom);

  connect(_clearButton, &QToolButton::clicked, this, &AdvancedFilterWidget::clear);
}

AdvancedFilterWidget::~AdvancedFilterWidget() = default;

void AdvancedFilterWidget::setModel(const std::shared_ptr<model::KilnItemModel>& model) {
  _model = model;
  _fieldNames.clear();
  QMap<QString, int> columns;
  // Without a model the loop does not run and the combo is left with just "Add...". The map keeps
  // real column numbers, since skipped headers leave gaps: "A", "Slots", "B" gives A=0 and B=2.
  for (int column = 0; _model && column < _model->columnCount(); ++column) {
    const QString header = _model->headerData(column, Qt::Horizontal).toString();
    if (isExcluded(header)) continue;
    _fieldNames.append(header);
    columns.insert(header, column);
  }
  // Without this, each further setModel call would leave one more handler on the combo, and a
  // single pick would reach addField several times, with outdated column numbers too. On the first
  // call the connection is empty and nothing happens.
  disconnect(_comboConnection);
  _comboConnection = connect(_combo, &QComboBox::currentTextChanged, this,
                             [this, columns](const QString& name) { addField(name, columns); });
  updateAddFieldCombo();
}

void AdvancedFilterWidget::open() {
  show();
  adjustSize();
}

void AdvancedFilterWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hide();
}

// Dropping the rows also destroys their cell widgets, so _rows, which holds plain pointers to the
// editors, has to be emptied here as well. No search is emitted; clear adds that.
void AdvancedFilterWidget::clearContents() {
  _table->clear();
  _table->setRowCount(0);
  _table->setColumnCount(3);
  _usedNames.clear();
  _rows.clear();
  updateAddFieldCombo();
}

void AdvancedFilterWidget::clear() {
  clearContents();
  emitSearch();
}

// The text is not parsed into rows. No signal is sent either, so the search just typed is not
// replaced by an empty one.
void AdvancedFilterWidget::setSearchString(const QString&) {
  clearContents();
}

QString AdvancedFilterWidget::buildSearchString() const {
  QStringList terms;
  for (const DynamicSearchFieldWidget* row : _rows) {
    // Rows without a term are left out, so no stray separators appear: "a", "" and "b" are joined
    // as two terms.
    if (!row->searchTerm().isEmpty()) terms.append(row->searchTerm());
  }
  return terms.join(
      model::filter::getFilterTerms().value(QStringLiteral("UI_FILTER_TERM_SEPARATOR")));
}

void AdvancedFilterWidget::updateAddFieldCombo() {
  // Refilling the combo changes its current text; unblocked, that would call addField in the
  // middle of the rebuild.
  const QSignalBlocker blocker(_combo);
  _combo->clear();
  _combo->addItem(kAddEntry);
  for (const QString& name : _fieldNames) {
    // A used name is not offered again, which keeps a field to one row; removeField relies on this
    // when it stops at the first match.
    if (!_usedNames.contains(name)) _combo->addItem(name);
  }
  _combo->setCurrentIndex(0);
}

QComboBox* AdvancedFilterWidget::addFieldCombo() const {
  return _combo;
}

QTableWidget* AdvancedFilterWidget::searchTermsTable() const {
  return _table;
}

const QList<DynamicSearchFieldWidget*>& AdvancedFilterWidget::rows() const {
  return _rows;
}

void AdvancedFilterWidget::addField(const QString& name, const QMap<QString, int>& columns) {
  if (name == kAddEntry || !_model || !columns.contains(name)) return;
  // The first row's value decides the type of editor. An empty model, or an empty first cell,
  // gives no usable sample, and no row is added.
  QVariant sample = _model->index(0, columns.value(name)).data(Qt::EditRole);
  if (!sample.isValid() || sample.isNull()) return;
  if (holdsDateTexts(name)) {
    // A null value that carries just the date type, because the column itself holds text.
    sample = QVariant(QMetaType::fromType<QDateTime>());
  } else if (!fieldtype::buildField(sample)) {
    // Other types (doubles, lists...) are searched by their text.
    sample = QVariant(sample.toString());
  }

  const int row = _table->rowCount();
  _table->insertRow(row);
  _table->setCellWidget(row, 0, new QLabel(rowLabel(name)));
  auto* editor = new DynamicSearchFieldWidget(name, name, sample, sample);
  _table->setCellWidget(row, 1, editor);
  auto* remove = new QToolButton;
  remove->setText(QStringLiteral("-"));
  remove->setFixedSize(22, 22);
  _table->setCellWidget(row, 2, remove);
  _rows.append(editor);
  connect(editor, &DynamicSearchFieldWidget::searchUpdated, this,
          &AdvancedFilterWidget::emitSearch);
  // The handler keeps the field's name and not its row number, which would go stale once a row
  // above it is removed.
  connect(remove, &QToolButton::clicked, this, [this, name] { removeField(name); });

  // Sizes are worked out from the inside outwards: cells, table, frame, then popup. The popup's
  // width is fixed at the table's plus 50, so a 300 pixel table gives 350.
  _table->resizeColumnsToContents();
  _table->resizeRowsToContents();
  _table->adjustSize();
  setFixedWidth(_table->width() + 50);
  _table->parentWidget()->adjustSize();
  adjustSize();

  _usedNames.append(name);
  updateAddFieldCombo();
  emitSearch();
}

void AdvancedFilterWidget::removeField(const QString& name) {
  for (int row = 0; row < _table->rowCount(); ++row) {
    const auto* label = qobject_cast<QLabel*>(_table->cellWidget(row, 0));
    if (!label || label->text() != rowLabel(name)) continue;
    // The editor must leave _rows before removeRow disposes of it, or buildSearchString would
    // later read a dead pointer.
    _rows.removeOne(qobject_cast<DynamicSearchFieldWidget*>(_table->cellWidget(row, 1)));
    _table->removeRow(row);
    break;
  }
  _usedNames.removeAll(name);
  updateAddFieldCombo();
  emitSearch();
}

void AdvancedFilterWidget::emitSearch() {
  emit searchUpdated(buildSearchString());
}

}  // namespace ui::widget
