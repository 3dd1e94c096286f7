// What the application keeps of the supervisor: the ping reply's words in the information map,
// refreshed against the simulated farm, and the switch to another supervisor.

#include "util/Supervisor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtConcurrent>

#include "ConfigTestEnv.h"
#include "config/Constants.h"
#include "zxsettings.h"

namespace supervisor_test {

using config::ConfigManager;
using config::InternalConfigManager;
namespace constants = config::constants;

// Replies of two and of ten words give an empty map, and an eleventh word makes the map a full
// one. An empty reply keeps just the address passed in, with the other values empty, while a full
// reply's first word takes the place of that address. Tabs, line breaks and runs of spaces
// separate words as a single space does.
TEST(PingStringToMap, WordsOfTheReplyByPlace) {
  const QVariantMap none;
  const QVariantMap alone{
      {"address", "farm"}, {"macaddress", ""}, {"version", ""}, {"build", ""}, {"os", ""}};
  const QVariantMap full{{"address", "10.0.0.1"},
                         {"macaddress", "00:1B:63:0A:0B:0C"},
                         {"version", "8.1-0"},
                         {"build", "1"},
                         {"os", "Linux"}};
  const struct {
    const char* reply;
    QVariantMap map;
  } cases[] = {
      {"", alone},
      {"10.0.0.1 00:1B:63:0A:0B:0C", none},                          // no introduction
      {"10.0.0.1 00:1B:63:0A:0B:0C 8.1-0 1 Linux a b c d e", none},  // 10 words
      {"10.0.0.1 00:1B:63:0A:0B:0C 8.1-0 1 Linux a b c d e f", full},
      {"10.0.0.1\t00:1B:63:0A:0B:0C  8.1-0\n1 Linux a b c d e f", full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(util::pingStringToMap("farm", c.reply), c.map);
  }
}

class SupervisorTest : public kilntest::ConfigTest {};

TEST_F(SupervisorTest, RefreshKeepsTheInformationInMemoryAndAnnouncesTheAddress) {
  localRegistry();
  options.version = "9.0-4";
  restart();
  // Watching starts before the refresh, so the one signal counted below is the refresh's own.
  QSignalSpy address(InternalConfigManager::me().get(),
                     &InternalConfigManager::supervisorAddressUpdated);
  // An unusual client timeout, set only to show that the refresh leaves it as it found it.
  zxsettimeout(4321);
  ASSERT_TRUE(util::updateSupervisorInformation());
  EXPECT_EQ(zxgettimeout(), 4321);
  const auto entry = ConfigManager::config(constants::configKilnSupervisorInformation);
  EXPECT_EQ(entry->type(), "MemoryConfig");
  const QVariantMap information = entry->value().toMap();
  EXPECT_EQ(information.value("version"), "9.0-4");
  EXPECT_EQ(information.value("build"), "1");
  EXPECT_EQ(information.value("os"), "Linux");
  ASSERT_EQ(address.count(), 1);
  EXPECT_EQ(address[0][0], information.value("address"));
  EXPECT_EQ(InternalConfigManager::supervisorAddress(), information.value("address").toString());

  qputenv("KILNUI_KILN_SUPERVISOR_INFORMATION", "overridden");  // never taken
  EXPECT_EQ(entry->value().toMap(), information);
  // The environment belongs to the whole process, so the variable must not outlive this check.
  qunsetenv("KILNUI_KILN_SUPERVISOR_INFORMATION");
}

TEST_F(SupervisorTest, RefreshOnAPoolThreadHandsTheMapToTheRegistrysThread) {
  localRegistry();
  // Emptied first, so that the version read at the end can only come from this refresh.
  ConfigManager::config(constants::configKilnSupervisorInformation)->setValue(QVariantMap());
  // result() blocks this thread until the pool thread is done, so a map handed over through the
  // event queue is stored only once processEvents() runs.
  EXPECT_TRUE(QtConcurrent::run(&util::updateSupervisorInformation).result());
  QCoreApplication::processEvents();
  EXPECT_EQ(ConfigManager::config(constants::configKilnSupervisorInformation)
                ->value()
                .toMap()
                .value("version"),
            "8.1-0");
}

TEST_F(SupervisorTest, UnansweredPingChangesNothingButTheAddressOfASwitch) {
  localRegistry();
  const auto entry = ConfigManager::config(constants::configKilnSupervisorInformation);
  entry->setValue(QVariantMap{{"version", "old"}});
  // With the farm gone, the pings below stay unanswered.
  server.reset();
  zxsettimeout(4321);
  EXPECT_FALSE(util::updateSupervisorInformation());
  EXPECT_EQ(entry->value().toMap().value("version"), "old");
  // The switch reports failure for want of an answer, yet the new address stays in both the client
  // library and the configuration.
  EXPECT_FALSE(util::setSupervisor("127.0.0.2"));
  EXPECT_STREQ(zxgetsupervisor().value(), "127.0.0.2");
  EXPECT_EQ(InternalConfigManager::supervisorAddress(), "127.0.0.2");
  EXPECT_EQ(zxgettimeout(), 4321);
}

}  // namespace supervisor_test
