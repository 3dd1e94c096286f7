/*
 * Checks the registry and its entries through the ConfigManager::me() instance: the defaults
 * entries start with, the same object on repeated lookup, and the signal that follows a write
 * unless it is a quiet one.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "config/ConfigManager.h"
#include "config/Constants.h"

namespace {

namespace constants = config::constants;
using config::ConfigManager;

TEST(ConfigManager, EntriesStartAtTheCatalogueDefaultsAndStayTheSame) {
  const auto count = ConfigManager::me()->config(constants::configUILogfileCount);
  EXPECT_EQ(count->value(), QVariant(3));
  EXPECT_EQ(count->details().key, QStringLiteral("UI_LOGFILE_COUNT"));
  const QVariant size = ConfigManager::me()->config(constants::configUIMaxLogFileSize)->value();
  // The type is checked apart from the number, since toInt() would give -1 for an integer default
  // as well.
  EXPECT_EQ(size.typeId(), QMetaType::Float);
  EXPECT_EQ(size.toInt(), -1);
  EXPECT_EQ(ConfigManager::me()->config(constants::configKilnSupervisorInformation)->value(),
            QVariant(QVariantMap()));
  EXPECT_EQ(ConfigManager::me()->config(constants::configUILogfileCount), count);
}

TEST(IConfig, SetValueAnnouncesUnlessQuiet) {
  type::ConfigDetail detail{QStringLiteral("Test"), {}, QStringLiteral("TEST_SEAM"), {}, {}, 1};
  const auto entry = ConfigManager::me()->config(detail);
  QSignalSpy changed(entry.get(), &config::IConfig::valueChanged);
  entry->setValue(2, true);
  EXPECT_EQ(changed.count(), 0);
  entry->setValue(2);
  entry->setValue(3);
  // The quiet write is not counted. The next one repeats its value of 2 and is still announced, so
  // 2 and 3 make two signals.
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0], QVariant(3));
  EXPECT_EQ(entry->value(), QVariant(3));
}

}  // namespace
