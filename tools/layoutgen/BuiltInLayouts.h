#pragma once

// The arrangements of the four built-in window layouts, by dock object name: per dock area, the
// places from top to bottom, each a tab group whose first dock is in front. Every dock not
// named is hidden: a tab of the tallest place of its home area where the layout fills that area,
// else below the others there.

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

namespace layoutgen {

struct Area {
  Qt::DockWidgetArea area;
  QList<QStringList> groups;
};

struct BuiltInLayout {
  QString name;
  QList<Area> areas;
};

inline const QList<BuiltInLayout>& builtInLayouts() {
  static const QStringList lists{"MainCustomJobDock", "MainCustomWorkerDock"};
  static const QStringList records{"framesDock", "instancesDock", "runningInstancesDock"};
  static const QList<BuiltInLayout> layouts{
      {"Admin",
       {{Qt::LeftDockWidgetArea, {{"MainCustomWorkerDock"}}},
        {Qt::RightDockWidgetArea, {{"hostPropertiesDock", "administrationDock", "PipelineDock"}}}}},
      {"Artist",
       {{Qt::LeftDockWidgetArea, {{"MainCustomJobDock"}, records}},
        {Qt::RightDockWidgetArea,
         {{"jobPropertiesDock", "jobInternalsDock", "stdoutDock", "stderrDock", "previewDock",
           "thumbnailsDock"}}}}},
      {"Detailed",
       {{Qt::LeftDockWidgetArea, {lists, records}},
        {Qt::RightDockWidgetArea,
         {{"jobPropertiesDock", "jobInternalsDock", "thumbnailsDock"},
          {"stdoutDock"},
          {"stderrDock"}}}}},
      {"Wrangler",
       {{Qt::LeftDockWidgetArea, {lists, records}},
        {Qt::RightDockWidgetArea,
         {{"jobPropertiesDock", "jobInternalsDock", "hostPropertiesDock", "stdoutDock",
           "stderrDock", "previewDock", "thumbnailsDock"}}}}},
  };
  return layouts;
}

}  // namespace layoutgen
