/*
 * Shows texts in a list and reports both selection changes and edits. The "+" button opens an
 * editor on a new blank item, and finishing the edit runs cleanList(), which drops items left
 * blank, before the change is announced. Selections are handled as texts rather than rows:
 * setSelection() looks up the rows for the given texts and selection() reads the texts back.
 */
#include "ui/widget/ListWidget.h"

#include <QItemSelection>
#include <QListWidget>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/widget/util/AddRemoveButtons.h"
#include "ui/widget/util/BlankItems.h"

namespace ui::widget {

ListWidget::ListWidget(QWidget* parent, bool editable) : Widget(parent), _editable(editable) {
  QVBoxLayout* layout =
      verticalForm(this, QStringLiteral("ListWidget"), QSize(400, 158), tr("Form"));

  _list = new QListWidget(this);
  _list->setObjectName(QStringLiteral("listWidget"));
  // No click or key starts an edit; an item's editor opens only through the editItem() call of the
  // "+" button.
  _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  _list->setDropIndicatorShown(false);
  _list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  _list->setSelectionBehavior(QAbstractItemView::SelectRows);
  _list->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(_list);

  const AddRemoveRow buttons = addRemoveRow(this, layout, QSize(40, 20));
  buttons.add->setText(QStringLiteral("+"));
  buttons.remove->setText(QStringLiteral("-"));
  buttons.frame->setVisible(editable);

  connect(buttons.add, &QToolButton::released, this, [this] {
    // Flags set on a listed item count as an edit, which would clean the blank item away.
    auto* item = new QListWidgetItem;
    // Set before addItem(), while no list is there to report the change. Without the flag
    // editItem() could not open an editor.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    _list->addItem(item);
    _list->setCurrentItem(item);
    _list->editItem(item);
  });
  connect(buttons.remove, &QToolButton::released, this, [this] {
    // Deleting an item also takes it out of its list. selectedItems() returns a list of its own,
    // so the deletions do not disturb the loop.
    qDeleteAll(_list->selectedItems());
    // Removing items raises no itemChanged, so the change is announced here.
    emit valueChanged();
  });
  connect(_list, &QListWidget::itemChanged, this, [this] {
    cleanList();
    emit valueChanged();
    valueDidChange();
  });
  connect(_list, &QListWidget::itemSelectionChanged, this, [this] {
    if (!signalsBlocked()) emit selectionChanged(selection());
  });
}

void ListWidget::setMultiSelect(bool multiSelect) {
  _list->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
}

bool ListWidget::multiSelect() const {
  return _list->selectionMode() == QAbstractItemView::ExtendedSelection;
}

void ListWidget::addItems(const QList<QString>& items) {
  // Clearing also drops the selection, so a selection has to be set after the items.
  _list->clear();
  _list->addItems(items);
  cleanList();
}

void ListWidget::cleanList() {
  removeBlankItems(_list, _editable, QStringLiteral("Invalid list widget item in a list widget"));
}

int ListWidget::count() const {
  return _list->count();
}

void ListWidget::setSelection(const QList<QString>& selection) {
  // Duplicate texts collapse in the set, and texts that no item carries have no effect.
  const QSet<QString> wanted(selection.cbegin(), selection.cend());
  const QAbstractItemModel* model = _list->model();
  const auto taken = [&](int row) { return wanted.contains(_list->item(row)->text()); };
  const int count = _list->count();
  QItemSelection rows;
  if (_list->selectionMode() == QAbstractItemView::SingleSelection) {
    // Searched from the end, so that the last of several matching items wins.
    for (int row = count - 1; row >= 0; --row) {
      if (!taken(row)) continue;
      rows.select(model->index(row, 0), model->index(row, 0));
      break;
    }
  } else {
    int first = -1;  // of the run of wanted rows being gathered
    // Goes one row past the end, so that a run reaching the last row is closed too. With 5 rows
    // and rows 1, 2 and 4 wanted, row 3 closes the range 1 to 2 and the extra row 5 closes 4 to 4.
    for (int row = 0; row <= count; ++row) {
      const bool take = row < count && taken(row);
      if (take && first < 0) {
        first = row;
      } else if (!take && first >= 0) {
        rows.select(model->index(first, 0), model->index(row - 1, 0));
        first = -1;
      }
    }
  }
  // One selection change for the whole list, not one per item.
  _list->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
}

QList<QString> ListWidget::selection() const {
  QList<QString> texts;
  const QList<QListWidgetItem*> items = _list->selectedItems();
  texts.reserve(items.size());
  for (const QListWidgetItem* item : items) texts.append(item->text());
  return texts;
}

}  // namespace ui::widget
