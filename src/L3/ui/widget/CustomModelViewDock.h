#pragma once

#include <QDockWidget>
#include <QSize>
#include <QTreeView>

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

 private:
  QTreeView* _tree;
};

}  // namespace ui::widget
