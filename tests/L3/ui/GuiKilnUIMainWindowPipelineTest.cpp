// Who gets the main window's pipeline dock, and that every show of the window re-reads it.

#include <gtest/gtest.h>

#include <QListWidget>
#include <memory>

#include "NoPreferenceStore.h"
#include "ScopedAdministrator.h"
#include "config/ISecurityStore.h"
#include "config/InternalConfigManager.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/PipelineDock.h"

namespace {

using kilntest::ScopedAdministrator;
using ui::KilnUIMainWindow;
using ui::widget::PipelineDock;

// Grants the administrator privilege at the "Admin" level, or nothing.
class AdminStore : public config::ISecurityStore {
 public:
  explicit AdminStore(bool grants) : _grants(grants) {}
  bool userHasAccess(const QString& privilege, const QString& level,
                     const QString&) const override {
    return _grants && privilege == "KILN_ADMIN" && level == "Admin";
  }
  bool userExists(const QString&) const override { return true; }
  void createUser(const QString&) override {}

 private:
  bool _grants;
};

class DevelopersStore : public kilntest::NoPreferenceStore {
 public:
  QStringList developers;
  QStringList pipelineDevelopers() override { return developers; }
};

class GuiKilnUIMainWindowPipeline : public testing::Test {
 protected:
  GuiKilnUIMainWindowPipeline() {
    config::IPreferenceStore::install([store = store] { return store; });
  }
  // Leaves the switches as it found them: switching central preferences rebuilds the registry,
  // and without a store it switches them off again at once.
  ~GuiKilnUIMainWindowPipeline() override {
    config::IPreferenceStore::install({});
    config::ISecurityStore::install(_security);
    config::InternalConfigManager::overrideSupportsSecurity(_securityOn);
    config::InternalConfigManager::overrideSupportsCentralizedPreferences(_centralOn);
  }

  std::shared_ptr<DevelopersStore> store = std::make_shared<DevelopersStore>();

 private:
  const std::shared_ptr<config::ISecurityStore> _security = config::ISecurityStore::instance();
  const bool _securityOn = config::InternalConfigManager::supportsSecurity();
  const bool _centralOn = config::InternalConfigManager::supportsCentralizedPreferences();
};

// Without central preferences no one gets it (the window's own tests show that).
TEST_F(GuiKilnUIMainWindowPipeline, DockIsKeptForAnAdministratorWithCentralPreferences) {
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  const struct {
    const char* what;
    bool security;
    bool granted;  // by the security store
    bool flag;     // the configuration's administrator flag
    bool kept;
  } cases[] = {
      {"granted by the security store", true, true, false, true},
      {"refused by the security store", true, false, true, false},
      {"flag without security store", false, false, true, true},
      {"no flag without security store", false, true, false, false},
  };
  for (const auto& c : cases) {
    config::ISecurityStore::install(std::make_shared<AdminStore>(c.granted));
    config::InternalConfigManager::overrideSupportsSecurity(c.security);
    ScopedAdministrator admin(c.flag);
    KilnUIMainWindow window;
    EXPECT_EQ(window.findChild<PipelineDock*>("PipelineDock") != nullptr, c.kept) << c.what;
    // The administration panel asks the farm as it is made: administrators alone get one.
    EXPECT_EQ(
        window.findChild<ui::widget::AdministrationWidget*>("administrationWidget") != nullptr,
        c.kept)
        << c.what;
  }
}

TEST_F(GuiKilnUIMainWindowPipeline, EveryShowReadsTheDockAgain) {
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  ScopedAdministrator admin(true);
  store->developers = {"ann"};
  KilnUIMainWindow window;
  auto* dock = window.findChild<PipelineDock*>("PipelineDock");
  ASSERT_NE(dock, nullptr);
  auto* list = dock->findChild<QListWidget*>("developersList");
  EXPECT_EQ(list->count(), 0);  // nothing read before the window shows

  window.show();
  EXPECT_EQ(dock->developersInList(), QStringList{"ann"});
  store->developers = {"ann", "bob"};
  window.hide();
  window.show();
  EXPECT_EQ(dock->developersInList(), (QStringList{"ann", "bob"}));
}

}  // namespace
