#pragma once

// Tests that look at pixels on a real X display: the test runs its binary again on a private Xvfb
// on the xcb platform, filtered to itself, and the child does the looking.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QWidget>
#include <memory>

namespace kilntest {

// In the parent: runs the binary again on an X server of its own with marker set to 1 and only
// the tests of filter, on a screen of that size and depth, and checks it passed; skips without
// Xvfb. The server picks a free display itself (-displayfd), so tests started side by side never
// share one, as two xvfb-run -a started at once can.
inline void runUnderXvfb(const char* marker, const QString& filter,
                         const QString& screen = QStringLiteral("1024x900x24")) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess server;
  server.start(xvfb,
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  const std::unique_ptr<QProcess, void (*)(QProcess*)> stopping(&server, [](QProcess* process) {
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(1000);
  });
  QByteArray display;
  while (!display.contains('\n') && server.waitForReadyRead(10000))
    display += server.readAllStandardOutput();
  display = display.trimmed();
  ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display: "
                                  << server.readAllStandardError().toStdString();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(display));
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
  if (!file.isEmpty()) EXPECT_TRUE(screen.save(file));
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
