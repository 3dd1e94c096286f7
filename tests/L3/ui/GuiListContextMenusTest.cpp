// The lists' context menus of the main window against the simulated farm: each is filled
// from the plug-in registry after the enablement of its plug-ins was updated for the rows.

#include <gtest/gtest.h>

#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

#include "../plugin/PluginFixtures.h"
#include "ListFarmTest.h"
#include "plugin/PluginManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/CustomModelViewDock.h"
#include "util/Username.h"

namespace list_context_menus_test {

using kilntest::PluginSpec;
using kilntest::RecordingPlugin;
using plugin::PluginManager;
using ui::KilnUIMainWindow;

class GuiListContextMenus : public kilntest::MainWindowFarmTest {
 protected:
  // Registered in the application's registry for the length of the test.
  std::shared_ptr<RecordingPlugin> add(const PluginSpec& spec) {
    auto plugin = std::make_shared<RecordingPlugin>(spec);
    PluginManager::me()->addInternalPlugin(group, plugin);
    PluginManager::me()->initInternalPlugins(group);
    return plugin;
  }
  void TearDown() override {
    PluginManager::me()->clearInternalPluginContext(group);
    MainWindowFarmTest::TearDown();
  }

  const QString group = QStringLiteral("Menu test");
};

TEST_F(GuiListContextMenus, JobListMenuUpdatesItsPluginsForTheRowsThenShowsThem) {
  ASSERT_EQ(submit({job("lit", 4, 2), job("comp", 4, 2)}).size(), 2u);
  KilnUIMainWindow window;
  window.init();
  auto kill = add({"Kill"});
  auto hidden = add({"Archive"});
  hidden->verdict = false;
  auto dock = window.mainJobDock();
  for (int i = 0; i < 200 && dock->items().size() != 2; ++i) QTest::qWait(25);
  ASSERT_EQ(dock->items().size(), 2);
  window.selectJob(2);

  QTreeView* view = dock->treeView();
  QMenu* menu = view->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  menu->addAction("left from before");
  emit view->customContextMenuRequested(QPoint(1, 1));
  const auto close = qScopeGuard([menu] { menu->hide(); });
  EXPECT_EQ(kilntest::describeMenu(menu), (QStringList{"Kill", "---"}));
  ASSERT_EQ(kill->seen.size(), 2);
  EXPECT_EQ(kill->seen.at(1), QStringList{util::username()}) << "the owners of the rows";
  EXPECT_EQ(kill->seen.at(0).size(), 1) << "one status";
  kill->trigger();
  EXPECT_EQ(kill->runs(), QVariantList{QVariantList{2}});
}

}  // namespace list_context_menus_test
