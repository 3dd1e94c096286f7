#pragma once

// Tests that need a screen of a given size: the test runs its binary again on the offscreen
// platform with one screen of each size (the platform's configuration file), filtered to
// itself, and each child does the checking. The child learns its size from its screen.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QTemporaryDir>
#include <initializer_list>

namespace kilntest {

// In the parent: runs the binary again with marker set to 1 and only the tests of filter, once
// for each screen size, and checks each passed. False there; true in the child.
inline bool onOffscreenScreens(const char* marker, const QString& filter,
                               std::initializer_list<QSize> sizes) {
  if (qEnvironmentVariable(marker) == QLatin1String("1")) return true;
  QTemporaryDir folder;
  EXPECT_TRUE(folder.isValid());
  for (const QSize& size : sizes) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    const QString file =
        folder.filePath(QStringLiteral("screen-%1x%2.json").arg(size.width()).arg(size.height()));
    QFile json(file);
    EXPECT_TRUE(json.open(QIODevice::WriteOnly));
    json.write(QStringLiteral("{\"screens\": [{\"name\": \"kiln\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    json.close();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(marker), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                       QStringLiteral("offscreen:configfile=") + file);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + filter});
    EXPECT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
  }
  return false;
}

}  // namespace kilntest

// The first line of such a test: in the parent it runs the children and returns.
#define KILN_ON_OFFSCREEN_SCREENS(marker, filter, ...)                                  \
  if (!::kilntest::onOffscreenScreens(marker, QStringLiteral(filter), {__VA_ARGS__})) { \
    return;                                                                             \
  }
