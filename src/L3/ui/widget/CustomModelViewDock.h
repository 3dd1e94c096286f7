#pragma once

#include <QDockWidget>
#include <QSize>
#include <QTreeView>
#include <memory>

#include "type/KilnItem.h"

namespace ui::widget {

// Stands in until its own work lands: only what the main window's form needs of it.
class CustomModelViewDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit CustomModelViewDock(QWidget* parent = nullptr)
      : QDockWidget(parent), _tree(new QTreeView(this)) {
    setWidget(_tree);
  }
  QTreeView* treeView() const { return _tree; }
  QSize standardButtonSize() const { return {32, 32}; }
  // Every item of the list, in the list's order; the stand-in holds what it was given.
  QList<std::shared_ptr<type::KilnItem>> items() const { return _items; }
  void setItems(QList<std::shared_ptr<type::KilnItem>> items) { _items = std::move(items); }

 private:
  QTreeView* _tree;
  QList<std::shared_ptr<type::KilnItem>> _items;
};

}  // namespace ui::widget
