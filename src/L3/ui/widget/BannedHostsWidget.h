#pragma once

#include <QPoint>
#include <QWidget>

#include "ui/widget/RecordPanelForm.h"

class QMenu;

namespace model {
class CustomFieldFilterProxyModel;
}

namespace ui::widget {

// The workers the farm has banned, over the shared banned-host model, with the
// plug-ins' banned-host menu. The main window always holds the MAC addresses of
// the selected rows, which the menu's actions read back.
class BannedHostsWidget : public QWidget {
  Q_OBJECT

 public:
  explicit BannedHostsWidget(QWidget* parent = nullptr);
  ~BannedHostsWidget() override;

  QTreeView* bannedHostsTree() const { return _form.tree; }
  QToolButton* refreshButton() const { return _form.refreshButton; }
  model::CustomFieldFilterProxyModel* proxyModel() const { return _proxy; }
  QMenu* contextMenu() const { return _menu; }

 public slots:
  // Asks the farm again (on this thread) and fits the columns.
  void updateInstances();

 private:
  void showContextMenu(const QPoint& point);
  void selectionChanged();

  RecordPanelForm _form;
  model::CustomFieldFilterProxyModel* _proxy = nullptr;
  QMenu* _menu = nullptr;
};

}  // namespace ui::widget
