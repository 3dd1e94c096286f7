// Every Python test of the core layer runs with the farm package folder set to the built module's
// folder, where the stand-ins zx and zxUtils sit: set before the interpreter starts, whichever
// test starts it.

#include <gtest/gtest.h>

#include "config/ConfigManager.h"
#include "config/Constants.h"

namespace {

class PythonTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    config::ConfigManager::me()
        ->config(config::constants::configKilnPythonApiPath)
        ->setValue(QStringLiteral(KILN_ZXPY_DIR), true);
  }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PythonTestEnvironment);

}  // namespace
