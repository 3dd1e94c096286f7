// Whether a menu plug-in is enabled: the user's preference, its statuses, and its permission
// against the farm's users map, read through zx.getusers in the main context.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "FixedClock.h"
#include "NoPreferenceStore.h"
#include "config/IPreferenceStore.h"
#include "config/InternalConfigManager.h"
#include "plugin/impl/MenuFunctionPlugin.h"
#include "plugin/impl/MenuPlugin.h"
#include "preference/Preference.h"
#include "util/PythonContext.h"
#include "util/Username.h"

namespace menu_plugin_enablement_test {

using plugin::impl::MenuFunctionPlugin;

// The users map the farm gives; each call counted.
const char* const usersScript = R"(
import zx as _real_zx
class UsersFarm:
    def __init__(self, users):
        self.users = users
        self.asked = 0
    def getusers(self):
        self.asked += 1
        return self.users
)";

// Switches off one job plug-in, the one named "Off", and answers null for other keys. Names
// missing from the map stay enabled, so "On" can serve as the counterpart.
class SwitchedOff : public kilntest::NoPreferenceStore {
 public:
  std::shared_ptr<preference::Preference> preferenceForUser(const QString& key, const QString&,
                                                            const QVariant&) override {
    if (key != QLatin1String("UI_ENABLED_JOB_PLUGINS")) return nullptr;
    return std::make_shared<preference::Preference>(
        key, "stringmap", "User Defaults", QVariantMap{{"Off", false}}, "someone", 0, false, 0);
  }
};

class MenuPluginEnablement : public testing::Test {
 protected:
  void SetUp() override {
    // Running the script again for each test is harmless: it keeps the real module under _real_zx,
    // while the tests rebind only the name zx. TearDown() puts the real module back from there.
    util::getMainKilnPythonContext().evalScript(QString::fromLatin1(usersScript));
    // Each test starts past the cache's time-out of the one before.
    static qint64 moment = QDateTime(QDate(2030, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    // The moment is static, so it grows from test to test within the process. One hour is ample:
    // the longest test here moves its clock by 15 rows of 20 seconds, which is 5 minutes, so no
    // cached users map reaches the next test.
    moment += 3600 * 1000;
    now = moment;
    clock = std::make_unique<kilntest::FixedClock>(QDateTime::fromMSecsSinceEpoch(now));
  }
  void TearDown() override {
    clock.reset();
    util::getMainKilnPythonContext().evalScript(QStringLiteral("zx = _real_zx"));
  }
  // The users map, as the farm package gives it: user -> {group -> permission names}.
  void farmUsers(const QString& pythonLiteral) {
    // Each call binds zx to a new object, so its count of questions starts at 0 again. A map that
    // is already cached stays in use until the time-out, whatever is set here.
    util::getMainKilnPythonContext().evalScript(
        QStringLiteral("zx = UsersFarm(%1)").arg(pythonLiteral));
  }
  int asked() const {
    // evalInput makes Python treat the text as an expression and hand back its value, which a
    // plain script run would not do.
    return util::getMainKilnPythonContext()
        .evalScript(QStringLiteral("zx.asked"), PythonQtObjectPtr::evalInput)
        .toInt();
  }
  void advance(qint64 ms) {
    // Time moves only through this call, so the distance between two checks is exact to the
    // millisecond.
    now += ms;
    clock.reset();  // a clock released after the next one is fixed would leave time running
    clock = std::make_unique<kilntest::FixedClock>(QDateTime::fromMSecsSinceEpoch(now));
  }

  qint64 now = 0;
  std::unique_ptr<kilntest::FixedClock> clock;
};

// The callback does nothing because these tests look at the enabled state and never run the
// plug-in. The permission is set on this object after construction, which matters for copies.
std::shared_ptr<MenuFunctionPlugin> action(const QString& name, const QString& context,
                                           const QString& permission) {
  auto plugin =
      std::make_shared<MenuFunctionPlugin>([](const QVariant&) {}, name, context, QString());
  plugin->setPermission(permission);
  return plugin;
}

TEST_F(MenuPluginEnablement, PermissionTable) {
  const QString me = util::username();
  // The login's own entry replaces the one under '' and is not merged with it, so an empty own
  // entry denies what everybody else has. "all" covers kill but not lock_host, while admin covers
  // both. Without the permission, job actions are still allowed when there are owners and every
  // one is the login. The permission site_word is enabled although nobody holds it.
  struct Case {
    const char* what;
    QString users;  // Python literal; %1 is the login name
    QString context, permission;
    QStringList owners;
    bool enabled;
  } cases[] = {
      {"no permission needed", "{}", "job", "", {"other"}, true},
      {"held", "{'%1': {'': ['kill']}}", "job", "kill", {"other"}, true},
      {"held through a group", "{'%1': {'': [], 'fx': ['kill']}}", "job", "kill", {"other"}, true},
      {"not held", "{'%1': {'': ['retry']}}", "job", "kill", {"other"}, false},
      {"all gives job permissions", "{'%1': {'': ['all']}}", "job", "kill", {}, true},
      {"all gives no admin", "{'%1': {'': ['all']}}", "host", "lock_host", {}, false},
      {"admin gives both", "{'%1': {'': ['admin']}}", "host", "lock_host", {}, true},
      {"admin gives job ones", "{'%1': {'': ['admin']}}", "job", "remove", {"other"}, true},
      {"everybody's entry", "{'': {'': ['kill']}}", "job", "kill", {"other"}, true},
      {"own entry over everybody's",
       "{'%1': {'': []}, '': {'': ['kill']}}",
       "job",
       "kill",
       {"other"},
       false},
      {"own jobs", "{}", "job", "remove", {"%1"}, true},
      {"one job of another", "{}", "job", "remove", {"%1", "other"}, false},
      {"no owners is not own", "{}", "job", "remove", {}, false},
      {"own jobs only for job actions", "{}", "host", "lock_host", {"%1"}, false},
      {"unlisted permission", "{}", "host", "site_word", {}, true},
  };
  for (const Case& c : cases) {
    // Twenty seconds exceed the ten for which the users map is cached, so this row's map is really
    // read. Without the step, rows would be judged by the map of an earlier one.
    advance(20000);
    farmUsers(c.users.arg(me));
    QStringList owners;
    // The login name is known only at run time, so the table writes it as %1 and it is swapped in
    // here, as it is in the map.
    for (const QString& owner : c.owners) owners << (owner == "%1" ? me : owner);
    const auto plugin = action("Act", c.context, c.permission);
    plugin->updateEnabled(QStringList(), owners);
    EXPECT_EQ(plugin->enabled(), c.enabled) << c.what;
  }
}

// A menu plug-in file "p.py" named P in the folder, with the context and further attribute
// lines; its path.
QString menuPluginFile(const QTemporaryDir& top, const char* context, const char* attributes) {
  ::chmod(QFile::encodeName(top.path()).constData(), 0755);
  QFile file(top.filePath("p.py"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The attributes are pasted into the class body as they are, so they must bring their own
  // four-space indent and closing newline. The file is flushed and closed when the QFile goes out
  // of scope, before the caller loads it.
  file.write(QByteArray("class UserUIPlugin:\n    name = 'P'\n    type = 'menu'\n    context = '") +
             context + "'\n" + attributes);
  return file.fileName();
}

TEST_F(MenuPluginEnablement, StatusesMustAllBeListed) {
  QTemporaryDir top;
  plugin::impl::MenuPlugin plugin(
      menuPluginFile(top, "job", "    statuses = ['pending', 'blocked']\n"), QString());
  // A plug-in file that failed to load would make the checks below meaningless, so the test stops
  // here.
  ASSERT_TRUE(plugin.valid());
  // One unlisted status is enough to disable: pending is allowed but running is not. An empty
  // selection has nothing unlisted and passes, as the third call shows.
  plugin.updateEnabled({"pending", "running"}, {});
  EXPECT_FALSE(plugin.enabled());
  plugin.updateEnabled({"pending"}, {});
  EXPECT_TRUE(plugin.enabled());
  plugin.updateEnabled({}, {});
  EXPECT_TRUE(plugin.enabled());
  // A copy for the running list checks the one status "running".
  const auto copy = plugin.clone();
  copy->setContext("runningInstance");
  // The same call without arguments would pass in the job context. Here "running" is checked
  // although no status is given, and the copied list holds only pending and blocked.
  copy->updateEnabled();
  EXPECT_FALSE(copy->enabled());
}

// A built-in's permission is its registration's, not its copy's; a file plug-in's copy keeps
// the permission its file gives.
TEST_F(MenuPluginEnablement, ACopyOfABuiltInLeavesItsPermissionBehind) {
  // The user holds retry and not kill, so the original is disabled. The copy has an empty
  // permission, which asks for nothing, and is enabled for the same user and owner.
  farmUsers(QStringLiteral("{'%1': {'': ['retry']}}").arg(util::username()));
  const auto builtIn = action("Act", "instance", "kill");
  builtIn->updateEnabled(QStringList(), {"other"});
  EXPECT_FALSE(builtIn->enabled());
  const auto copy = builtIn->clone();
  copy->setContext("runningInstance");
  EXPECT_EQ(copy->permission(), "");
  copy->updateEnabled(QStringList(), {"other"});
  EXPECT_TRUE(copy->enabled());

  QTemporaryDir top;
  plugin::impl::MenuPlugin fromFile(menuPluginFile(top, "instance", "    permission = 'kill'\n"),
                                    QString());
  ASSERT_TRUE(fromFile.valid());
  EXPECT_EQ(fromFile.clone()->permission(), "kill");
}

TEST_F(MenuPluginEnablement, PreferenceOffWinsOverEverything) {
  // "all" grants kill, so permission cannot be what disables "Off". The two plug-ins differ in
  // name alone, which leaves the preference as the only cause.
  farmUsers(QStringLiteral("{'%1': {'': ['all']}}").arg(util::username()));
  auto store = std::make_shared<SwitchedOff>();
  config::IPreferenceStore::install([store] { return store; });
  // The previous setting is saved because the override is static and would outlast this test. It
  // and the store are put back before the checks, which still work because enabled() returns the
  // state that updateEnabled() left.
  const bool central = config::InternalConfigManager::supportsCentralizedPreferences();
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  const auto off = action("Off", "job", "kill");
  const auto on = action("On", "job", "kill");
  off->updateEnabled(QStringList(), QStringList());
  on->updateEnabled(QStringList(), QStringList());
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(central);
  config::IPreferenceStore::install({});
  EXPECT_FALSE(off->enabled());
  EXPECT_TRUE(on->enabled());
}

TEST_F(MenuPluginEnablement, TheFarmIsAskedOncePerTenSeconds) {
  farmUsers(QStringLiteral("{'%1': {'': ['kill']}}").arg(util::username()));
  const auto plugin = action("Act", "job", "kill");
  plugin->updateEnabled(QStringList(), QStringList());
  // The count after the first update is the base line, so the test measures only additional
  // questions.
  const int first = asked();
  // At 9999 ms the cached map still serves both updates. Two more milliseconds make 10001, just
  // past the limit, and exactly one new question follows.
  advance(9999);
  plugin->updateEnabled(QStringList(), QStringList());
  plugin->updateEnabled(QStringList(), QStringList());
  EXPECT_EQ(asked(), first);
  advance(2);
  plugin->updateEnabled(QStringList(), QStringList());
  EXPECT_EQ(asked(), first + 1);
}

}  // namespace menu_plugin_enablement_test
