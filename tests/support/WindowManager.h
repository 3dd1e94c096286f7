#pragma once

// A real window manager (openbox) on the test's X server, framing each window with a title bar
// as users' desktops do; ended when the object goes, before the display does.

#include <xcb/xcb.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <cstdlib>

#include "platform/X11Display.h"

namespace kilntest {

// The window sits in a frame of the manager's, not on the root window.
inline bool framedByTheManager(QWidget& window) {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return false;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
      connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window.winId())), nullptr);
  const bool framed = tree && tree->parent != tree->root;
  std::free(tree);
  return framed;
}

class WindowManager {
 public:
  static bool installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
  }

  // Started and taking windows (a first one shows when), or not running().
  WindowManager() {
    _process.start(QStandardPaths::findExecutable(QStringLiteral("openbox")),
                   {QStringLiteral("--sm-disable")});
    if (!_process.waitForStarted()) return;
    QWidget probe;
    probe.resize(100, 100);
    probe.show();
    for (int i = 0; i < 300 && !framedByTheManager(probe); ++i) QTest::qWait(10);
    _running = framedByTheManager(probe);
  }
  ~WindowManager() {
    _process.terminate();
    if (!_process.waitForFinished(5000)) _process.kill();
    _process.waitForFinished(1000);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  bool running() const { return _running; }

 private:
  QProcess _process;
  bool _running = false;
};

}  // namespace kilntest
