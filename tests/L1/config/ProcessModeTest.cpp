// What the command line decides for the whole process: the modes, the settings file, the
// no-state mode. Each case runs in a process of its own (a re-executed test binary), since the
// choices are made once per process.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QSettings>
#include <QTemporaryDir>

#include "FileBytes.h"
#include "OwnProcess.h"

#include "KilnFarmTest.h"
#include "config/ConfigManager.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "type/ValueTypes.h"
#include "util/python/Pybind.h"
#include "util/python/PythonLock.h"
#include "util/python/PythonQt.h"

namespace process_mode_test {

using config::ConfigManager;
using config::InternalConfigManager;
namespace constants = config::constants;

using kilntest::inOwnProcess;

TEST(ProcessMode, SubmissionModesAndTheirValues) {
  inOwnProcess([] {
    InternalConfigManager::setArguments({"kilnui", "-f", "job.json", "--submitDict", "{'a': 1}"});
    EXPECT_TRUE(InternalConfigManager::runInSubmitByJSONFileMode());
    EXPECT_TRUE(InternalConfigManager::runInSubmitByPythonDictionaryMode());
    EXPECT_FALSE(InternalConfigManager::runInSubmitByJobTypeMode());
    EXPECT_FALSE(InternalConfigManager::runInSubmitByPickledPythonDictionaryFileMode());
    EXPECT_FALSE(InternalConfigManager::runInNoStateMode());
    EXPECT_TRUE(InternalConfigManager::runSubmitFromCommandLine());
    EXPECT_EQ(InternalConfigManager::submitByJSONFilename(), "job.json");
    EXPECT_EQ(InternalConfigManager::submitByPythonDictionaryString(), "{'a': 1}");
    EXPECT_TRUE(InternalConfigManager::submitByJobType().isEmpty());
  });
  inOwnProcess([] {
    InternalConfigManager::setArguments({"kilnui", "-n"});
    EXPECT_TRUE(InternalConfigManager::runInNoStateMode());
    EXPECT_FALSE(InternalConfigManager::runSubmitFromCommandLine());
  });
}

TEST(ProcessMode, BadOptionsEndTheProcessWithTheParsersMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    QStringList arguments;
    const char* message;
  } cases[] = {{{"kilnui", "--bogus"}, "Unknown option 'bogus'"},
               {{"kilnui", "--config"}, "Missing value after '--config'"},
               {{"kilnui", "--nostate=yes"}, "Unexpected value after '--nostate'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(InternalConfigManager::setArguments(c.arguments), ::testing::ExitedWithCode(1),
                c.message);
  }
}

TEST(ProcessMode, ConfigOptionNamesTheSettingsFileExactly) {
  inOwnProcess([] {
    QTemporaryDir dir;
    const QString path = dir.filePath("studio.prefs");
    InternalConfigManager::setArguments({"kilnui", "--config", path});
    ConfigManager::config(constants::configUIJobListAsTree)->setValue(true);
    EXPECT_EQ(InternalConfigManager::settings()->fileName(), path);
    InternalConfigManager::settings()->sync();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\"UI_JOB_LIST_AS_TREE\": true"));
    EXPECT_FALSE(QFile::exists(path + ".json"));
  });
}

// A map in the settings file is read through Python, whose start asks the registry for the farm's
// package folder: the first read must neither wait on itself nor lose the folder.
TEST(ProcessMode, SettingsReadThatStartsPythonKeepsTheFarmPackageFolder) {
  inOwnProcess([] {
    alarm(60);  // a hang ends the child, so the check fails instead of blocking the run
    ASSERT_FALSE(PythonQt::isRunning());
    kilntest::writeFileBytes(
        InternalConfigManager::settings()->fileName(),
        "{\n"
        "    \"KILN_PYTHON_API_PATH\": \"" KILN_ZXPY_DIR
        "\",\n"
        "    \"UI_VIEWER_PATH_REMAPPING\": \"type::StringMap, {\\\"/mnt/a\\\": \\\"/b\\\"}\"\n"
        "}\n");
    EXPECT_EQ(
        ConfigManager::config(constants::configUIViewerPathRemapping)->value().value<StringMap>(),
        StringMap({{"/mnt/a", "/b"}}));
    EXPECT_TRUE(PythonQt::isRunning());
    util::python::PythonLock lock;
    EXPECT_NO_THROW(pybind11::module_::import("zxUtils"));
  });
}

class NoStateTest : public kilntest::FarmTest {};

TEST_F(NoStateTest, EveryGeneralEntryIsLocalAndReadsItsDefault) {
  inOwnProcess([this] {
    InternalConfigManager::setArguments({"kilnui", "--nostate"});
    {  // what an earlier run left in the per-user file
      QSettings user(InternalConfigManager::settingsFormat(), QSettings::UserScope,
                     constants::applicationOrganizationName, constants::safeApplicationName);
      user.setValue(constants::configUIFontSize.key, 20);
      user.setValue("windowState", QByteArray("state"));
    }
    options.supervisorFlags = "0";  // central preferences allowed
    restart();
    ASSERT_TRUE(InternalConfigManager::supportsCentralizedPreferences());
    ConfigManager::init();
    for (const type::ConfigDetail& detail : constants::configCatalogue) {
      if (!ConfigManager::contains(detail)) continue;
      const QString type = ConfigManager::config(detail)->type();
      EXPECT_TRUE(type == "LocalConfig" || type == "SynchedConfig" || type == "MemoryConfig")
          << detail.key.toStdString() << " " << type.toStdString();
    }
    EXPECT_EQ(ConfigManager::config(constants::configUIFontSize)->type(), "LocalConfig");
    EXPECT_EQ(ConfigManager::config(constants::configUIFontSize)->value().toInt(), 9);
    EXPECT_EQ(InternalConfigManager::settings()->format(), QSettings::NativeFormat);
    // The window state is still loaded from the per-user file.
    EXPECT_EQ(InternalConfigManager::settings(true)->value("windowState"), QByteArray("state"));
  });
}

}  // namespace process_mode_test
