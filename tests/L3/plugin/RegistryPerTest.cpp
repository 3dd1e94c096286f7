// Every test of the layer finds the application's plug-in registry empty, as in a process of its
// own: main windows, the fake windows of fixtures and tests fill it, and nothing of theirs (a
// plug-in, a form, a window gone) reaches the next test.

#include <gtest/gtest.h>

#include "plugin/PluginManager.h"

namespace {

class RegistryPerTest : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override { plugin::PluginManager::me()->clear(); }
};

[[maybe_unused]] const bool listening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new RegistryPerTest);
  return true;
}();

}  // namespace
