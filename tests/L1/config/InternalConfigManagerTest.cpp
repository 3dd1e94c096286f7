// Process settings and the supervisor's answer on central preferences: its flags read on a pool
// thread with a time-out of the request's own, never the process-wide one.

#include <gtest/gtest.h>

#include <QThreadPool>
#include <QtConcurrent>
#include <latch>
#include <optional>

#include "ConfigTestEnv.h"
#include "ZxApiRequest.h"
#include "config/Constants.h"
#include "exception/KilnUIError.h"
#include "util/Supervisor.h"
#include "zxquery.h"

namespace internal_config_manager_test {

using config::InternalConfigManager;
namespace constants = config::constants;

class InternalConfigTest : public kilntest::ConfigTest {};

// Each case a new start: the first question about central preferences asks the supervisor.
TEST_F(InternalConfigTest, SupervisorFlagsDecideOnCentralPreferences) {
  const struct {
    std::optional<std::string> flags;
    bool central;
  } cases[] = {
      {"262144", false},    {"262145", false}, {"0", true}, {"x", true},  // not a number
      {"8589934592", true},  // 2^33: beyond a 32-bit int
      {std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.value_or("<absent>"));
    options.supervisorFlags = c.flags;
    restart();
    InternalConfigManager::forgetSupervisorInformation();
    zxsettimeout(4321);
    EXPECT_EQ(InternalConfigManager::supportsCentralizedPreferences(), c.central);
    EXPECT_EQ(InternalConfigManager::centralizedPreferencesDisabledOnSupervisor(), !c.central);
    EXPECT_EQ(zxgettimeout(), 4321);
  }
  server.reset();  // no supervisor: supported, the store finds out for itself
  InternalConfigManager::forgetSupervisorInformation();
  EXPECT_TRUE(InternalConfigManager::supportsCentralizedPreferences());
  EXPECT_FALSE(InternalConfigManager::centralizedPreferencesDisabledOnSupervisor());
  EXPECT_FALSE(InternalConfigManager::supportsSecurity());
}

// Asked again, an answer without the flag takes central preferences as supported again, while
// the mark of a supervisor that turned them off stays for the process.
TEST_F(InternalConfigTest, ASupervisorsMarkStaysWhenAskedAgain) {
  askSupervisor("262144");
  ASSERT_TRUE(InternalConfigManager::centralizedPreferencesDisabledOnSupervisor());
  options.supervisorFlags = "0";
  restart();
  InternalConfigManager::me()->initializeSupervisorInformation();
  EXPECT_TRUE(InternalConfigManager::supportsCentralizedPreferences());
  EXPECT_TRUE(InternalConfigManager::centralizedPreferencesDisabledOnSupervisor());
}

// Two requests overlap on the pool, each with its own time-out.
TEST_F(InternalConfigTest, OverlappingPoolTasksLeaveTheProcessWideTimeOutAlone) {
  zxsettimeout(4321);
  std::latch inside(2);
  const auto task = [&inside](int ms) {
    ZxRequestTimeout timeout(ms);
    inside.arrive_and_wait();
    ZxApiRequest request(zxcall::ping);
    ZxString reply;
    const bool pinged = zxping(reply);
    return std::make_pair(request.client().conversetimeout(), pinged);
  };
  QFuture<std::pair<int, bool>> first = QtConcurrent::run(task, 700);
  QFuture<std::pair<int, bool>> second = QtConcurrent::run(task, 1300);
  EXPECT_EQ(first.result(), std::make_pair(700, true));
  EXPECT_EQ(second.result(), std::make_pair(1300, true));
  EXPECT_EQ(zxgettimeout(), 4321);

  QFuture<bool> refreshes[] = {QtConcurrent::run(&util::updateSupervisorInformation),
                               QtConcurrent::run(&util::updateSupervisorInformation)};
  for (QFuture<bool>& refresh : refreshes) EXPECT_TRUE(refresh.result());
  EXPECT_EQ(zxgettimeout(), 4321);
}

TEST_F(InternalConfigTest, ProcessSettingsAndFonts) {
  EXPECT_TRUE(InternalConfigManager::config(constants::configInternalKilnUILogPath)
                  .endsWith("/kilnUI.log"));
  InternalConfigManager::setConfig(constants::configInternalKilnDefaultLogPath, "/farm/logs");
  EXPECT_EQ(InternalConfigManager::config(constants::configInternalKilnDefaultLogPath),
            "/farm/logs");
  EXPECT_THROW(InternalConfigManager::config("EBZ_NOT_SET"), exception::KilnUIError);

  localRegistry();
  config::ConfigManager::config(constants::configUIFontSize)->setValue(13);
  InternalConfigManager::init();
  EXPECT_EQ(InternalConfigManager::fixedFont().pointSize(), 13);
  config::ConfigManager::config(constants::configUIFontSize)->reset();
}

}  // namespace internal_config_manager_test
