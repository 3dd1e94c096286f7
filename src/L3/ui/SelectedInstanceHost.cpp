/*
 * Chooses the list to read by the focused widget's object name, then returns a host only when that
 * list holds exactly one non-null item; two selected rows give an empty string.
 */
#include "ui/SelectedInstanceHost.h"

#include <QApplication>
#include <QWidget>

#include "model/InstanceItem.h"
#include "type/KilnSubJob.h"
#include "ui/IMainWindow.h"

namespace ui {

QString selectedInstanceHost(IMainWindow& window) {
  const QWidget* focus = QApplication::focusWidget();
  if (focus && focus->objectName() == QLatin1String("runningInstancesTree")) {
    const QList<type::KilnSubJob*> running = window.selectedRunningInstanceItems();
    return running.size() == 1 && running.first() ? running.first()->host : QString();
  }
  const QList<model::InstanceItem*> items = window.selectedInstanceItems();
  return items.size() == 1 && items.first() ? items.first()->data(3).toString() : QString();
}

}  // namespace ui
