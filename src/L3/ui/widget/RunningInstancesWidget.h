#pragma once

#include <QModelIndexList>
#include <QString>
#include <QWidget>

#include "ui/widget/RecordPanelForm.h"

class QLineEdit;

namespace model {
class RunningInstanceFilterProxyModel;
}

namespace ui::widget {

// The instances running on the farm, over the shared running-instance model,
// filtered by a case-insensitive expression on the worker's name. The main
// window gives the tree its menus.
class RunningInstancesWidget : public QWidget {
  Q_OBJECT

 public:
  explicit RunningInstancesWidget(QWidget* parent = nullptr);
  ~RunningInstancesWidget() override;

  // Puts the text into the filter field, which filters at once.
  void setFilter(const QString& text);
  // Column 0 of the selected rows, in the proxy model.
  QModelIndexList selectedIndexList() const;
  QTreeView* runningInstancesList() const { return _form.tree; }
  model::RunningInstanceFilterProxyModel* runningInstancesModel() const { return _proxy; }
  QLineEdit* workerFilter() const { return _workerFilter; }
  QToolButton* refreshButton() const { return _form.refreshButton; }

 public slots:
  // Asks the farm again (on this thread) and fits the columns.
  void updateInstances();
  // The farm's instances have changed: read again now while the panel is on screen, else when it
  // comes on screen (updateIfStale).
  void instancesChanged();
  // The panel came on screen: reads again when a change came while it was not.
  void updateIfStale();
  void filterChanged();

 private:
  bool _stale = false;
  RecordPanelForm _form;
  QLineEdit* _workerFilter = nullptr;
  model::RunningInstanceFilterProxyModel* _proxy = nullptr;
};

}  // namespace ui::widget
