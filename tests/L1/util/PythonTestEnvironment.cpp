// Every Python test of the core layer runs with the farm package folder set to the built module's
// folder, where the stand-ins zx and zxUtils sit: set before the interpreter starts, whichever
// test starts it. Through the entry's environment override, as the demonstration farm sets it,
// so that a test that rebuilds the registry from an empty settings file keeps it too.

#include <gtest/gtest.h>

#include "config/Constants.h"
#include "config/IConfig.h"

namespace {

class PythonTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    qputenv(config::IConfig::environmentVariable(config::constants::configKilnPythonApiPath.key),
            QByteArrayLiteral(KILN_ZXPY_DIR));
  }
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new PythonTestEnvironment);

}  // namespace
