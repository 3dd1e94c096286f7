#pragma once

// What the job list's built-in action tests share: the debug messages written meanwhile, and
// the actions registered on a fake main window that reads as gone once destroyed.

#include <QAbstractItemView>
#include <QMenu>
#include <QMutex>
#include <QObject>
#include <QScopeGuard>
#include <QStringList>
#include <QtGlobal>
#include <memory>

#include "FakeMainWindow.h"
#include "FakePrompter.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "ui/dialog/Prompter.h"

namespace kilntest {

// Records the debug messages while it lives.
class DebugMessages {
 public:
  DebugMessages() {
    QMutexLocker lock(&mutex());
    seen().clear();
    _previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
          QMutexLocker lock(&mutex());
          if (type == QtDebugMsg) seen().append(text);
        });
  }
  ~DebugMessages() { qInstallMessageHandler(_previous); }
  DebugMessages(const DebugMessages&) = delete;
  DebugMessages& operator=(const DebugMessages&) = delete;

  QStringList messages() const {
    QMutexLocker lock(&mutex());
    return seen();
  }

 private:
  static QStringList& seen() {
    static QStringList messages;
    return messages;
  }
  static QMutex& mutex() {
    static QMutex lock;
    return lock;
  }
  QtMessageHandler _previous;
};

// Opens the context menu of the view over the point and triggers the entry of the menu, which
// the owner holds; false when no menu offers it.
inline bool triggerMenuEntry(QWidget* owner, QAbstractItemView* view, const QPoint& point,
                             const QString& name) {
  emit view->customContextMenuRequested(point);
  for (QMenu* menu : owner->findChildren<QMenu*>()) {
    const auto close = qScopeGuard([menu] { menu->hide(); });
    for (QAction* action : menu->actions())
      if (action->text() == name) {
        action->trigger();
        return true;
      }
  }
  return false;
}

// Counts the clears of the job selection.
class ActionWindow : public QObject, public FakeMainWindow {
 public:
  void clearJobSelection() override {
    ++selectionClears;
    FakeMainWindow::clearJobSelection();
  }
  int selectionClears = 0;
};

// The job list's actions in a registry of their own; the actions reach the window through the
// application's registry, as in the application. Their boxes go to the fake prompter.
struct RegisteredJobActions {
  RegisteredJobActions() {
    plugin::PluginManager::me()->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    registry->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    plugin::internal::addJobListInternalPlugins(*registry);
    registry->init();
  }
  void run(const QString& name, const QVariant& selection) {
    registry->plugin(QStringLiteral("menu"), QStringLiteral("job"), name)->run(selection);
  }

  ActionWindow window;
  std::shared_ptr<plugin::PluginManager> registry = std::make_shared<plugin::PluginManager>();
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

}  // namespace kilntest
