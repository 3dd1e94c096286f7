#pragma once

// Tests that look at pixels on a real X display: the test runs its binary again on a private Xvfb
// on the xcb platform, filtered to itself, and the child does the looking.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QWidget>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kilntest {

// Whether an X server listens on the display's socket here (its abstract name).
inline bool xServerListens(int number) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const bool listens =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address),
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0;
  ::close(fd);
  return listens;
}

// Starts Xvfb on the first display from 20 up that no other server on the machine holds. Named
// outright, a display takes its lock file in /tmp, which servers in every network namespace see
// (-displayfd takes none and picks the first display free in the caller's namespace: servers in
// namespaces of their own all took :0, and their keymaps, compiled to server-<display>.xkm,
// clashed). The server is ready once the lock names it and its socket answers (the lock comes
// first). No reset when the last client leaves: one connecting during a reset is turned away.
// Returns the display, or empty with the server's errors in errors.
inline QString startXvfb(QProcess& server, const QString& screen, QString& errors) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  for (int number = 20; number < 200; ++number) {
    const QString display = QStringLiteral(":%1").arg(number);
    server.start(xvfb,
                 {display, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server.waitForStarted(5000)) {
      errors = server.errorString();
      return {};
    }
    const auto ready = [&] {
      QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
      return lock.open(QIODevice::ReadOnly) &&
             lock.readAll().trimmed().toLongLong() == server.processId() && xServerListens(number);
    };
    for (int wait = 0; wait < 300 && server.state() == QProcess::Running; ++wait) {
      if (ready()) return display;
      server.waitForFinished(50);
    }
    if (server.state() == QProcess::Running) {
      errors = QStringLiteral("no server on ") + display;
      return {};
    }
    errors = QString::fromLocal8Bit(server.readAllStandardError());
    // Held by another server: its lock file, or its socket when two start at once.
    if (!errors.contains(QLatin1String("already active")) &&
        !errors.contains(QLatin1String("already running")))
      return {};
  }
  return {};
}

// In the parent: runs the binary again on an X server of its own with marker set to 1 and only
// the tests of filter, on a screen of that size and depth, and checks it passed; skips without
// Xvfb.
inline void runUnderXvfb(const char* marker, const QString& filter,
                         const QString& screen = QStringLiteral("1024x900x24")) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    GTEST_SKIP() << "Xvfb is not installed";
  QProcess server;
  const std::unique_ptr<QProcess, void (*)(QProcess*)> stopping(&server, [](QProcess* process) {
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(1000);
  });
  QString errors;
  const QString display = startXvfb(server, screen, errors);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display: " << errors.toStdString();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), display);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=") + filter});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromLocal8Bit(child.readAll());
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ]"))) << output.toStdString();
  EXPECT_FALSE(output.contains(QLatin1String("[  FAILED  ]"))) << output.toStdString();
}

// What the screen shows of the widget, checked to be its size and more than a blank: a few
// colours on a 4-pixel grid. Kept in the file the environment variable names, when set.
inline QImage checkedScreenImage(const QWidget& widget, const char* keepIn) {
  const QRect area(widget.mapToGlobal(QPoint(0, 0)), widget.size());
  const QImage screen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
  EXPECT_EQ(screen.size(), area.size());
  QSet<QRgb> colours;
  for (int y = 0; y < screen.height(); y += 4)
    for (int x = 0; x < screen.width(); x += 4) colours.insert(screen.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
  const QString file = qEnvironmentVariable(keepIn);
  if (!file.isEmpty()) {
    EXPECT_TRUE(screen.save(file));
  }
  return screen;
}

}  // namespace kilntest

// The first line of such a test: in the parent it runs the child and returns.
#define KILN_ON_XVFB_SCREEN(marker, filter)                   \
  if (qEnvironmentVariable(marker) != QLatin1String("1")) {   \
    ::kilntest::runUnderXvfb(marker, QStringLiteral(filter)); \
    return;                                                   \
  }
// The same on a screen of that size and depth ("1366x768x24").
#define KILN_ON_XVFB_SCREEN_OF(marker, filter, screen)                                \
  if (qEnvironmentVariable(marker) != QLatin1String("1")) {                           \
    ::kilntest::runUnderXvfb(marker, QStringLiteral(filter), QStringLiteral(screen)); \
    return;                                                                           \
  }
