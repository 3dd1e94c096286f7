/*
 * Checks how the supervisor information in the configuration becomes rows for display and a
 * one-line version string. The tests put their own map into that shared entry through
 * ScopedConfigValue and then call the version functions. versionString() also writes to the entry:
 * it adds the host name, release and changelist, which information() reads back.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>

#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "version/Version.h"

namespace {

namespace constants = config::constants;
using kilntest::ScopedConfigValue;

const QString kAddress = QStringLiteral("address");
const QString kVersion = QStringLiteral("version");

QVariantMap information() {
  return config::ConfigManager::me()
      ->config(constants::configKilnSupervisorInformation)
      ->value()
      .toMap();
}

TEST(VersionInformation, RowsOfTheKnownKeysOnly) {
  {
    ScopedConfigValue none(constants::configKilnSupervisorInformation, QVariantMap());
    EXPECT_TRUE(version::versionInformation().isEmpty());
  }
  {
    // A key missing from the map gives no row at all, not a row with an empty value.
    ScopedConfigValue some(constants::configKilnSupervisorInformation,
                           QVariantMap{{kVersion, QStringLiteral("8.1")}});
    EXPECT_EQ(version::versionInformation(),
              (QList<QPair<QString, QString>>{{QStringLiteral("Supervisor Version"), "8.1"}}));
  }
  ScopedConfigValue both(constants::configKilnSupervisorInformation,
                         QVariantMap{{kAddress, QStringLiteral("10.0.0.5")}, {kVersion, "8.1"}});
  EXPECT_EQ(version::versionInformation(),
            (QList<QPair<QString, QString>>{{QStringLiteral("Supervisor"), "10.0.0.5"},
                                            {QStringLiteral("Supervisor Version"), "8.1"}}));
}

TEST(VersionString, WithoutSupervisorKeepsTheBracketAndWritesBackQuietly) {
  ScopedConfigValue none(constants::configKilnSupervisorInformation, QVariantMap());
  // Created after the empty map is in place, so it counts only what versionString() causes.
  QSignalSpy changed(
      config::ConfigManager::me()->config(constants::configKilnSupervisorInformation).get(),
      &config::IConfig::valueChanged);
  EXPECT_EQ(version::versionString(), QStringLiteral("8.1-0-23782 [Supervisor : ]"));
  // The write-back emits no valueChanged, so a listener that asks for the version string does not
  // set itself off again.
  EXPECT_EQ(changed.count(), 0);
  // The whole map is compared: no empty address or version is added.
  EXPECT_EQ(information(),
            (QVariantMap{{QStringLiteral("hostname"), QString()},
                         {QStringLiteral("releaseString"), QStringLiteral("8.1-0")},
                         {QStringLiteral("changelistString"), QStringLiteral("23782")}}));
}

TEST(VersionString, NamesTheSupervisorsHost) {
  ScopedConfigValue known(
      constants::configKilnSupervisorInformation,
      QVariantMap{{kAddress, QStringLiteral("127.0.0.1")}, {kVersion, QStringLiteral("8.2-1")}});
  EXPECT_EQ(version::versionString(), QStringLiteral("8.1-0-23782 [Supervisor 8.2-1: localhost]"));
  // The host name is looked up from the loopback address and stored beside it; the address itself
  // stays.
  EXPECT_EQ(information().value(QStringLiteral("hostname")), QStringLiteral("localhost"));
  EXPECT_EQ(information().value(kAddress), QStringLiteral("127.0.0.1"));
}

}  // namespace
