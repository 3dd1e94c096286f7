// Writes the built-in window layouts: builds the main window offscreen, without a farm, for an
// administrator with central preferences (so every dock exists), arranges its docks as each
// built-in layout names them and saves the geometry (".geo") and layout bytes (".sta") of each
// into the folder given.
//
//   layoutgen <folder>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "BuiltInLayouts.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "config/impl/MemoryConfig.h"
#include "ui/KilnUIMainWindow.h"

namespace {

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void arrange(ui::KilnUIMainWindow& window, const layoutgen::BuiltInLayout& layout) {
  QList<QDockWidget*> docks;
  for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
    if (dock->parentWidget() == &window) docks.append(dock);
  }
  // Where each dock lives when a layout hides it, so that showing it puts it somewhere sensible.
  QMap<QDockWidget*, Qt::DockWidgetArea> home;
  for (QDockWidget* dock : docks) {
    const Qt::DockWidgetArea area = window.dockWidgetArea(dock);
    home.insert(dock, area == Qt::NoDockWidgetArea ? Qt::LeftDockWidgetArea : area);
    window.removeDockWidget(dock);
  }
  QList<QDockWidget*> placed;
  QList<QDockWidget*> fronts;
  for (const layoutgen::Area& area : layout.areas) {
    for (const QStringList& group : area.groups) {
      QDockWidget* front = nullptr;
      for (const QString& name : group) {
        auto* dock = window.findChild<QDockWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!dock) continue;
        if (front) {
          window.tabifyDockWidget(front, dock);
        } else {
          window.addDockWidget(area.area, dock, Qt::Vertical);
          front = dock;
        }
        dock->show();
        placed.append(dock);
      }
      if (front) {
        front->raise();
        fronts.append(front);
      }
    }
  }
  QApplication::processEvents();
  // A dock the layout leaves hidden waits as a tab of the tallest place of its home area, so
  // that showing it gives it that place's room instead of a strip squeezed in below the others.
  QMap<Qt::DockWidgetArea, QDockWidget*> tallest;
  for (QDockWidget* dock : std::as_const(fronts)) {
    QDockWidget*& front = tallest[window.dockWidgetArea(dock)];
    if (!front || dock->height() > front->height()) front = dock;
  }
  for (QDockWidget* dock : docks) {
    if (placed.contains(dock)) continue;
    if (QDockWidget* front = tallest.value(home.value(dock))) {
      window.tabifyDockWidget(front, dock);
      dock->hide();
      front->raise();
    } else {
      window.addDockWidget(home.value(dock), dock, Qt::Vertical);
      dock->hide();
    }
  }
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: layoutgen <folder>\n");
    return 2;
  }
  // The same bytes on every run: no display, no user settings, no user layouts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
  QApplication application(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);

  // Every dock: the administration dock for administrators, the pipeline dock with central
  // preferences.
  auto admin = std::make_shared<config::impl::MemoryConfig>(config::constants::configKilnIsAdmin);
  admin->setValue(true, true);
  config::ConfigManager::catalog()[config::constants::configKilnIsAdmin.area]
                                  [config::constants::configKilnIsAdmin.key] = admin;
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);

  int failures = 0;
  {
    ui::KilnUIMainWindow window;
    window.resize(1400, 900);
    window.show();
    QApplication::processEvents();
    for (const layoutgen::BuiltInLayout& layout : layoutgen::builtInLayouts()) {
      arrange(window, layout);
      const QString base = QStringLiteral("%1/%2").arg(folder, layout.name);
      if (!write(base + QStringLiteral(".geo"), window.saveGeometry()) ||
          !write(base + QStringLiteral(".sta"), window.saveLayout())) {
        std::fprintf(stderr, "layoutgen: cannot write %s\n", qPrintable(base));
        ++failures;
      }
    }
  }
  return failures ? 1 : 0;
}
