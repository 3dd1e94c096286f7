// Every test of the layer finds the application's plug-in registry empty and its supervisor
// address as the process began, as in a process of its own: main windows, the fake windows of
// fixtures and tests fill the registry, and nothing of theirs (a plug-in, a form, a window gone)
// reaches the next test; an address a test set would be where a later test's Python context
// points zx.

#include <gtest/gtest.h>

#include "config/InternalConfigManager.h"
#include "plugin/PluginManager.h"

namespace {

class RegistryPerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    _supervisor = config::InternalConfigManager::supervisorAddress();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    plugin::PluginManager::me()->clear();
    if (config::InternalConfigManager::supervisorAddress() != _supervisor)
      config::InternalConfigManager::setSupervisorAddress(_supervisor);
  }

  QString _supervisor;
};

[[maybe_unused]] const bool listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RegistryPerTest);
  return true;
}();

}  // namespace
