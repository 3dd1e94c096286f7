#pragma once

// What a window's dock arrangement reads as, in the terms of the built-in layouts' table.

#include <QDockWidget>
#include <QMainWindow>
#include <algorithm>

#include "BuiltInLayouts.h"

namespace kilntest {

inline QList<QDockWidget*> windowDocks(const QMainWindow& window) {
  QList<QDockWidget*> docks;
  for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
    docks.append(dock);
  return docks;
}

// The object names of the docks placed and not hidden, sorted.
inline QStringList shownDocks(const QMainWindow& window) {
  QStringList names;
  for (QDockWidget* dock : windowDocks(window)) {
    if (!dock->isHidden() && window.dockWidgetArea(dock) != Qt::NoDockWidgetArea)
      names.append(dock->objectName());
  }
  names.sort();
  return names;
}

// Every dock the layout names that the window has, sorted.
inline QStringList namedDocks(const layoutgen::BuiltInLayout& layout, const QMainWindow& window) {
  QStringList names;
  for (const auto& area : layout.areas)
    for (const QStringList& group : area.groups)
      for (const QString& name : group)
        if (window.findChild<QDockWidget*>(name, Qt::FindDirectChildrenOnly)) names.append(name);
  names.sort();
  return names;
}

// One place of an area: the dock in front, then the others of its tab group, sorted.
inline QStringList readGroup(const QMainWindow& window, QDockWidget* front) {
  QStringList others;
  for (QDockWidget* dock : window.tabifiedDockWidgets(front))
    if (!dock->isHidden()) others.append(dock->objectName());
  others.sort();
  return QStringList{front->objectName()} + others;
}

// The table's form of an area as the window shows it: its places from top to bottom, each the
// dock in front (the one on screen) and the rest of its group. Needs a real display.
inline QList<QStringList> readArea(const QMainWindow& window, Qt::DockWidgetArea area) {
  QList<QDockWidget*> fronts;
  for (QDockWidget* dock : windowDocks(window)) {
    if (dock->isHidden() || window.dockWidgetArea(dock) != area) continue;
    if (dock->visibleRegion().isEmpty()) continue;  // behind another tab
    fronts.append(dock);
  }
  std::sort(fronts.begin(), fronts.end(),
            [](QDockWidget* a, QDockWidget* b) { return a->y() < b->y(); });
  QList<QStringList> groups;
  for (QDockWidget* front : fronts) groups.append(readGroup(window, front));
  return groups;
}

// The table's row in the same form.
inline QList<QStringList> tableArea(const layoutgen::BuiltInLayout& layout,
                                    Qt::DockWidgetArea area) {
  QList<QStringList> groups;
  for (const auto& entry : layout.areas) {
    if (entry.area != area) continue;
    for (const QStringList& group : entry.groups) {
      QStringList others = group.mid(1);
      others.sort();
      groups.append(QStringList{group.first()} + others);
    }
  }
  return groups;
}

inline const layoutgen::BuiltInLayout& builtInLayout(const QString& name) {
  for (const auto& layout : layoutgen::builtInLayouts())
    if (layout.name == name) return layout;
  static const layoutgen::BuiltInLayout none;
  return none;
}

}  // namespace kilntest
