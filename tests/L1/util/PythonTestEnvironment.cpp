// Every Python test of the core layer runs with the farm package folder set to the built module's
// folder, where the stand-ins zx and zxUtils sit: set before the interpreter starts, whichever
// test starts it, and again before each test, since tests of the settings empty the file.

#include <gtest/gtest.h>

#include "config/ConfigManager.h"
#include "config/Constants.h"

namespace {

void setFarmPackageFolder() {
  const auto& entry =
      config::ConfigManager::me()->config(config::constants::configKilnPythonApiPath);
  if (entry->value().toString() != QStringLiteral(KILN_ZXPY_DIR))
    entry->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
}

class PythonTestEnvironment : public testing::Environment {
 public:
  void SetUp() override { setFarmPackageFolder(); }
};

class FarmPackageFolderKept : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { setFarmPackageFolder(); }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PythonTestEnvironment);

[[maybe_unused]] const bool listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FarmPackageFolderKept);
  return true;
}();

}  // namespace
