// The job permissions of a menu build: the studio's stub functions in the real main Python
// context decide which plug-ins that need a permission are shown.

#include <gtest/gtest.h>

#include <QMenu>

#include "FakeMainWindow.h"
#include "PluginFixtures.h"
#include "RecordingLogger.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "type/KilnJob.h"
#include "util/PythonContext.h"
#include "util/Username.h"

namespace job_permissions_test {

using kilntest::describeMenu;
using kilntest::PluginSpec;
using kilntest::RecordingPlugin;

// Stub studio functions: the metadata keeps its arguments, the parser records what it got.
const char* const studioFunctions = R"(
class JobPermissionMetadata:
    def __init__(self, *args):
        self.args = args
permissionCalls = []
def parseJobMenuPermissions(metadata):
    permissionCalls.append([list(m.args) for m in metadata])
    return grantedPermissions
grantedPermissions = ["retry"]
)";

// Registers three plug-ins for the job menu, two of which need a permission while "Copy ids" needs
// none. The Python context is shared by the whole process, so the studio's names are removed both
// before and after each test.
class GuiJobPermissions : public testing::Test {
 protected:
  void SetUp() override {
    forget();
    registry->setMainWindow(&window);
    registry->init();
    for (const PluginSpec& spec :
         {PluginSpec{"Kill", "job", "", "kill"}, PluginSpec{"Retry", "job", "", "retry"},
          PluginSpec{"Copy ids"}}) {
      registry->addInternalPlugin("Test", std::make_shared<RecordingPlugin>(spec));
    }
    registry->initInternalPlugins("Test");
  }
  void TearDown() override { forget(); }

  // Pops with a default, so names that were never defined or were already deleted raise nothing.
  static void forget() {
    util::getMainKilnPythonContext().evalScript(
        "for _name in ('JobPermissionMetadata', 'parseJobMenuPermissions', 'permissionCalls',\n"
        "              'grantedPermissions'):\n"
        "    globals().pop(_name, None)\n");
  }
  // The extra script runs after the stubs, so it can replace or delete what they have just
  // defined.
  static void defineStudio(const QString& more = QString()) {
    util::getMainKilnPythonContext().evalScript(QString::fromUtf8(studioFunctions) + more);
  }
  static QVariantList calls() {
    return util::getMainKilnPythonContext().getVariable("permissionCalls").toList();
  }

  // Clears the menu first, so one test can build it again after changing the grants.
  QStringList build() {
    menu.clear();
    registry->setupMenu("job", &menu);
    return describeMenu(&menu);
  }

  kilntest::FakeMainWindow window;
  std::shared_ptr<plugin::PluginManager> registry = std::make_shared<plugin::PluginManager>();
  QMenu menu;
};

// Sets a few recognisable fields, so a value that lands in the wrong place of the metadata shows
// up.
std::shared_ptr<type::KilnJob> job(int id, const QString& show = QStringLiteral("show")) {
  auto made = std::make_shared<type::KilnJob>();
  made->id = id;
  made->status = "running";
  made->user = "ann";
  made->show = show;
  made->custom5 = "c5";
  return made;
}

TEST_F(GuiJobPermissions, GrantedListDecidesOnlyPermissionedPlugins) {
  defineStudio();
  window.jobs = {job(7)};
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Retry", "---"}));
  // The stub parser looks this list up when it is called, so assigning a new one is enough to
  // change the next build.
  util::getMainKilnPythonContext().evalScript("grantedPermissions = ['kill', 'retry']");
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Kill", "Retry", "---"}));
  // A disabled plug-in stays out even when its permission is granted.
  auto kill = registry->plugin("menu", "job", "Kill");
  kill->setUpdateEnabled([](bool) { return false; });
  kill->updateEnabled();
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Retry", "---"}));
}

TEST_F(GuiJobPermissions, WithoutTheStudioFunctionEveryPluginPasses) {
  // SetUp() has removed the studio's names and this test does not define them, so there is no
  // function to ask.
  window.jobs = {job(7)};
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Kill", "Retry", "---"}));
  // Defined but false: no decision either.
  util::getMainKilnPythonContext().evalScript("parseJobMenuPermissions = None");
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Kill", "Retry", "---"}));
}

// A studio check that fails grants nothing: passing every plug-in would leave the studio's
// rights unchecked whenever its check breaks.
TEST_F(GuiJobPermissions, FailingStudioFunctionsHidePermissionedPluginsWithOneWarning) {
  window.jobs = {job(7)};
  struct Case {
    const char* what;
    const char* script;
  } cases[] = {
      {"the parser raises", "def parseJobMenuPermissions(m):\n    raise RuntimeError('db down')\n"},
      {"the metadata raises", "def JobPermissionMetadata(*a):\n    raise ValueError('bad')\n"},
      {"no metadata class", "del JobPermissionMetadata\n"},
      {"the parser answers nothing usable", "grantedPermissions = None\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    defineStudio(QString::fromUtf8(c.script));
    // Created inside the loop, so its count covers this case alone. Two plug-ins need a
    // permission, yet the failure is reported once per build and not once per plug-in.
    kilntest::RecordingLog log({config::constants::logLevelWarning});
    EXPECT_EQ(build(), (QStringList{"Copy ids", "---"}));
    EXPECT_EQ(log->messages().size(), 1);
    // Removes what this case overrode, so the next one starts from a context without leftovers.
    forget();
  }
}

TEST_F(GuiJobPermissions, JobsGoAsValuesOncePerIdInIdOrder) {
  defineStudio();
  // Holds a quote, a backslash, a line break and a null character. Each of them would be damaged
  // or break the script if the text were pasted into Python source, so the job data has to be
  // passed as values.
  const QString awkward =
      QStringLiteral("it's a \\ back\nslash") + QChar(0) + QStringLiteral("end");
  // Ids 9, 3, 9 must arrive as two entries, 3 and then 9.
  window.jobs = {job(9), job(3, awkward), job(9)};
  build();
  const QVariantList got = calls();
  // One build asks the parser once, although two plug-ins depend on its answer.
  ASSERT_EQ(got.size(), 1);
  const QVariantList metadata = got.first().toList();
  ASSERT_EQ(metadata.size(), 2);
  const QVariantList first = metadata.at(0).toList();
  // The arguments are positional and studio code relies on their order: the id is at 0, the show
  // at 5, custom5 at 13. The closing list holds the permissions the registered plug-ins need, so
  // "Copy ids" adds nothing to it.
  const QVariantList expected{3,         util::username(),
                              "running", "ann",
                              "",        awkward,
                              "",        "",
                              "",        "",
                              "",        "",
                              "",        "c5",
                              true,      QVariantList{"kill", "retry"}};
  EXPECT_EQ(first, expected);
  // Comparing variants converts between number types, so a match above does not prove the type. It
  // is checked separately here, and likewise for the bool.
  EXPECT_EQ(first.at(0).metaType(), QMetaType::fromType<int>()) << "a Python int";
  EXPECT_EQ(first.at(14).metaType(), QMetaType::fromType<bool>());
  EXPECT_EQ(metadata.at(1).toList().at(0), 9);
  // The variables studio code has always found afterwards.
  const PythonQtObjectPtr context = util::getMainKilnPythonContext();
  // Both names are left as globals in the main context after the build, where later studio scripts
  // can read them.
  EXPECT_EQ(context.getVariable("success"), true);
  EXPECT_EQ(context.getVariable("permissions"), QVariantList{"retry"});
}

TEST_F(GuiJobPermissions, NoSelectedJobStillAsksWithAnEmptyList) {
  defineStudio();
  // An empty selection does not skip the check: the parser is called with no metadata, and its
  // "retry" still decides what is shown.
  window.jobs = {};
  EXPECT_EQ(build(), (QStringList{"Copy ids", "Retry", "---"}));
  EXPECT_EQ(calls(), QVariantList{QVariantList()});
}

}  // namespace job_permissions_test
