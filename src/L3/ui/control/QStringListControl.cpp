/*
 * Edits a list of texts, with one button to add a row and one to remove the selected rows. After a
 * change the whole list is gathered from the rows and stored, so the widget's order is the entry's
 * order. Filling must stay silent: it happens before the connections are made, or with the list's
 * signals blocked.
 */
#include "ui/control/QStringListControl.h"

#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "config/IConfig.h"
#include "exception/EbzAssert.h"
#include "ui/control/util/EditorFrame.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "ui/widget/IPathDialogs.h"
#include "ui/widget/ListWidget.h"

namespace ui::control {

namespace {

void fillItems(QListWidget* list, const QStringList& texts) {
  list->clear();
  list->addItems(texts);
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    EBZ_ASSERT(item, QStringLiteral("Invalid list widget item"));
    // Changing the flags sends itemChanged for each row, so a connected list has to be blocked by
    // the caller, or a store would run for every row.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
}

void writeItems(const QListWidget* list, config::IConfig& config) {
  QStringList texts;
  for (int row = 0; row < list->count(); ++row) {
    const QString text = list->item(row)->text();
    // Empty rows stay on screen but are not stored: the rows a, empty, b give the list a, b.
    if (!text.isEmpty()) texts.append(text);
  }
  config.setValue(texts, false);
}

}  // namespace

IControl::Widgets QStringListControl::createWidget_(
    QWidget* parent, const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(parent, QStringLiteral("Invalid parent widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  const auto [frame, layout] = editorFrame(parent);
  auto* editor = new widget::ListWidget(frame, false);
  QListWidget* list = editor->listWidget();
  list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
  fillItems(list, config->value().toStringList());
  layout->addWidget(editor);
  const auto [add, remove] = addRemoveButtons(frame);
  addButtonRow(layout, {add, remove});

  const bool directories =
      config->keyValue(QStringLiteral("list_type")).toString() == QLatin1String("directory");
  QObject::connect(add, &QToolButton::clicked, add, [list, directories] {
    QString text = QStringLiteral("New");
    if (directories) {
      text = widget::FileSystemBrowseWidget::dialogs()->existingDirectory(
          list, QCoreApplication::translate("QStringListControl", "Choose path"), QString());
      // No folder was given, so no row is added and nothing is stored.
      if (text.isEmpty()) return;
    }
    auto* item = new QListWidgetItem(text, list);
    // An item change, so the list is stored with the new item.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // Opens the new row for typing at once; a text committed there is another item change and is
    // stored as such.
    list->editItem(item);
  });
  QObject::connect(remove, &QToolButton::clicked, remove, [list, config] {
    // Deleting an item takes it out of the list without an itemChanged, hence the explicit write
    // after it. selectedItems() returns its own list, so the deletions do not disturb the loop.
    qDeleteAll(list->selectedItems());
    writeItems(list, *config);
  });
  QObject::connect(list, &QListWidget::itemChanged, list,
                   [list, config] { writeItems(list, *config); });
  return {frame, editor};
}

void QStringListControl::updateWidget_(QWidget* widget,
                                       const std::shared_ptr<config::IConfig>& config) {
  EBZ_ASSERT(widget, QStringLiteral("Invalid widget"));
  EBZ_ASSERT(config, QStringLiteral("Invalid config"));
  auto* editor = qobject_cast<widget::ListWidget*>(widget);
  if (!editor) return;
  // The block is on the inner list, because that is the sender of itemChanged, not the widget
  // around it.
  const QSignalBlocker blocker(editor->listWidget());
  fillItems(editor->listWidget(), config->value().toStringList());
}

Qt::Alignment QStringListControl::labelAlignment_() const {
  return Qt::AlignTop;
}

}  // namespace ui::control
