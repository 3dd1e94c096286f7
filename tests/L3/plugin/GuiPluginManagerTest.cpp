// The plug-in registry against a fake main window: groups, aliases, lookups, enablement,
// selections handed to runs, the menus it builds and the failures it reports.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMenu>
#include <QPointer>

#include "AssertionText.h"
#include "FakeMainWindow.h"
#include "NoPreferenceStore.h"
#include "PluginFixtures.h"
#include "config/IPreferenceStore.h"
#include "model/FrameItem.h"
#include "model/InstanceItem.h"
#include "plugin/IPluginType.h"
#include "plugin/JobPluginType.h"
#include "plugin/PluginManager.h"
#include "preference/Preference.h"
#include "type/KilnJob.h"
#include "type/KilnWorker.h"

namespace plugin_manager_test {

using kilntest::describeMenu;
using kilntest::PluginSpec;
using kilntest::RecordingPlugin;
using plugin::PluginManager;

// Status and user default to null strings, so a test that cares about ids alone can leave them
// out; the summary tests rely on such empty values being skipped.
std::shared_ptr<type::KilnJob> job(int id, const QString& status = QString(),
                                   const QString& user = QString()) {
  auto made = std::make_shared<type::KilnJob>();
  made->id = id;
  made->status = status;
  made->user = user;
  return made;
}

class GuiPluginRegistry : public testing::Test {
 protected:
  void SetUp() override {
    // The window has to be set before init(), which reports "The main window is invalid" when
    // there is none. After init() the type "menu" has its six contexts, all still without
    // plug-ins.
    registry->setMainWindow(&window);
    registry->init();
  }

  // Registered through a built-in group of its own, as every built-in plug-in is.
  std::shared_ptr<RecordingPlugin> add(const PluginSpec& spec,
                                       const QString& group = QStringLiteral("Test")) {
    // Adding puts the plug-in in its group and registers nothing; the second call registers the
    // group, so both are needed before a lookup can find it. The shared pointer is returned so
    // that tests can compare identity and read the recorded runs.
    auto plugin = std::make_shared<RecordingPlugin>(spec);
    registry->addInternalPlugin(group, plugin);
    registry->initInternalPlugins(group);
    return plugin;
  }

  QStringList build(const QString& context) {
    // The plug-ins are actions the menu does not own, so clear() takes them out without deleting
    // them and the next build can insert them again. Without it the description would also list
    // the entries of earlier builds.
    menu.clear();
    registry->setupMenu(context, &menu);
    return describeMenu(&menu);
  }

  // Members are destroyed in reverse order: first the menu, then the registry, then the window.
  // The registry is given the window's plain address, so the window must stay declared ahead of
  // it.
  kilntest::FakeMainWindow window;
  std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  QMenu menu;
};

// ---- built-in groups, aliases, lookups ------------------------------------------------------

TEST_F(GuiPluginRegistry, GroupsRegisterInKeyOrderSoALaterGroupWins) {
  // Both plug-ins have the same name and context, so they compete for one entry, and only pointer
  // identity can tell which of them won.
  auto host = std::make_shared<RecordingPlugin>(PluginSpec{"Ping", "host"});
  auto admin = std::make_shared<RecordingPlugin>(PluginSpec{"Ping", "host"});
  registry->addInternalPlugin("Host", host);
  registry->addInternalPlugin("Admin", admin);  // added later, registered first
  EXPECT_FALSE(registry->pluginExists("menu", "host", "Ping")) << "adding registers nothing";
  registry->initInternalPlugins();
  // "Admin" sorts before "Host", so Host's plug-in is registered second and replaces Admin's under
  // the same name. Insertion order would have given the opposite result.
  EXPECT_EQ(registry->plugin("menu", "host", "Ping"), host);
  // A group that does not exist does nothing.
  registry->initInternalPlugins("Nobody");
  registry->clearInternalPluginContext("Nobody");
  EXPECT_EQ(registry->pluginNames("menu", "host"), QStringList{"Ping"});
}

TEST_F(GuiPluginRegistry, ClearedGroupRegisteredAgainHoldsOnlyItsNewPlugins) {
  const QString viewers = "External Viewers";
  add({"Open in A"}, viewers);
  add({"Open in B"}, viewers);
  add({"Kill"});
  // Clearing must empty the group itself as well as unregister its plug-ins. If the group kept A
  // and B, adding C would initialise the group again and bring both back.
  registry->clearInternalPluginContext(viewers);
  EXPECT_EQ(registry->pluginNames("menu", "job"), QStringList{"Kill"});
  add({"Open in C"}, viewers);
  EXPECT_EQ(registry->pluginNames("menu", "job"), (QStringList{"Kill", "Open in C"}));
}

TEST_F(GuiPluginRegistry, ClearingForgetsEverythingUntilFilledAgain) {
  add({"Kill"});
  registry->addPluginContextAlias("menu", "instance", "running");
  // This drops the window, the registered types and the built-in groups together. That is why
  // initInternalPlugins() afterwards finds no group holding "Kill", and why the window must be set
  // again before init().
  registry->clear();
  EXPECT_EQ(registry->mainWindowInterface(), nullptr);
  EXPECT_TRUE(registry->pluginContexts("menu").isEmpty());
  registry->initInternalPlugins();
  EXPECT_TRUE(registry->pluginContexts("menu").isEmpty()) << "no group is left to register";
  registry->setMainWindow(&window);
  registry->init();
  EXPECT_EQ(registry->mainWindowInterface(), &window);
  // The context "job" is back because init() creates it, but "Kill" is not: a cleared registry has
  // to be given its plug-ins again.
  EXPECT_TRUE(registry->pluginNames("menu", "job").isEmpty());
  EXPECT_EQ(registry->pluginContexts("menu"),
            (QStringList{"bannedHost", "frame", "host", "instance", "job", "runningInstance"}));
}

TEST_F(GuiPluginRegistry, LookupsListInCodeUnitOrderAndCreateOnlyThroughPlugins) {
  EXPECT_EQ(registry->pluginContexts("menu"),
            (QStringList{"bannedHost", "frame", "host", "instance", "job", "runningInstance"}));
  // The read-only lookups come first: contexts, names and existence are asked for an unknown type,
  // and the type must still be absent afterwards. They would prove nothing once plugins() had run.
  EXPECT_EQ(registry->pluginContexts("panel"), QStringList());
  EXPECT_EQ(registry->pluginNames("panel", "job"), QStringList());
  EXPECT_FALSE(registry->pluginExists("panel", "job", "x"));
  EXPECT_EQ(registry->pluginContexts("panel"), QStringList()) << "asking creates nothing";
  // plugins() hands out the map that callers may insert into, so it creates a missing type and
  // context on access. After this single call "panel" has the context "host".
  EXPECT_TRUE(registry->plugins("panel", "host").isEmpty());
  EXPECT_EQ(registry->pluginContexts("panel"), QStringList{"host"});
}

TEST_F(GuiPluginRegistry, MenuAliasCopiesEachPluginOtherTypesShareThem) {
  auto selectWorker = add({"Select worker", "instance"}, "Instance");
  // The hook is set before the alias is made because the alias copies the plug-in as it stands at
  // that moment. The hook turns any verdict into false, which makes it easy to recognise in the
  // copy.
  selectWorker->setUpdateEnabled([](bool) { return false; });
  add({"Own", "runningInstance"}, "Running Instance");
  // The target context already holds "Own", and aliasing adds to it instead of replacing it. The
  // copy is given the context "runningInstance", which later decides the selection it runs with.
  registry->addPluginContextAlias("menu", "instance", "runningInstance");
  EXPECT_EQ(registry->pluginNames("menu", "runningInstance"),
            (QStringList{"Own", "Select worker"}));
  const auto copy = registry->plugin("menu", "runningInstance", "Select worker");
  EXPECT_NE(copy, selectWorker);
  EXPECT_EQ(copy->context(), "runningInstance");
  EXPECT_EQ(selectWorker->context(), "instance");
  copy->updateEnabled();
  EXPECT_FALSE(copy->enabled()) << "the copy keeps the hook";

  // Run from the running list, the copy gets the running-instance selection.
  window.instanceIds = {"12:1"};
  window.runningInstanceIds = {"1204:17", "1300:2"};
  // The copy runs first and the original second. Copies record into the same list as their
  // original, so selectWorker->runs() shows both: the running selection 1204:17 and 1300:2, then
  // the instance selection 12:1.
  registry->runAction("menu", "runningInstance", "Select worker");
  registry->runAction("menu", "instance", "Select worker");
  EXPECT_EQ(selectWorker->runs(),
            (QVariantList{QVariantList{"1204:17", "1300:2"}, QVariantList{"12:1"}}));

  auto panel = std::make_shared<RecordingPlugin>(PluginSpec{"Graph", "job"});
  // Inserted straight into the map, without a built-in group. For a type other than "menu" the
  // alias holds the same pointer, so the plug-in keeps its context "job" even when it is found
  // under "mini".
  registry->plugins("panel", "job").insert("Graph", panel);
  registry->addPluginContextAlias("panel", "job", "mini");
  EXPECT_EQ(registry->plugin("panel", "mini", "Graph"), panel);
  EXPECT_EQ(panel->context(), "job");
}

// ---- enablement ------------------------------------------------------------------------------

class EnablementStore : public kilntest::NoPreferenceStore {
 public:
  std::shared_ptr<preference::Preference> preferenceForUser(const QString& key, const QString&,
                                                            const QVariant&) override {
    // The key is noted before the lookup, so questions about missing preferences are recorded too.
    // A null answer stands for a user without that preference.
    asked.append(key);
    if (!values.contains(key)) return nullptr;
    return std::make_shared<preference::Preference>(key, "stringmap", "User Defaults",
                                                    values.value(key), "someone", 0, false, 0);
  }
  QVariantMap values;
  QStringList asked;
};

TEST_F(GuiPluginRegistry, EnabledFollowsTheUsersMapOfItsContext) {
  auto store = std::make_shared<EnablementStore>();
  // The key is built from the context in upper case: "job" asks for UI_ENABLED_JOB_PLUGINS and
  // "runningInstance" for UI_ENABLED_RUNNINGINSTANCE_PLUGINS, with no separator between the two
  // words.
  store->values.insert("UI_ENABLED_JOB_PLUGINS", QVariantMap{{"Kill", false}, {"Retry", true}});
  store->values.insert("UI_ENABLED_RUNNINGINSTANCE_PLUGINS", QVariantMap{{"Kill", false}});
  config::IPreferenceStore::install([store] { return store; });
  // Only an explicit false disables. "Other" is missing from the job map and "host" has no map at
  // all, so both count as enabled. "Kill" is off for jobs without being off for hosts, as each
  // context has its own map.
  struct Case {
    QString context, name;
    bool enabled;
  } cases[] = {
      {"job", "Kill", false},
      {"job", "Retry", true},
      {"job", "Other", true},
      {"host", "Kill", true},
      {"runningInstance", "Kill", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry->enabled("panel", c.context, c.name), c.enabled)
        << c.context.toStdString() << " " << c.name.toStdString();
  }
  // The store is installed through a static call, not on the registry, so it has to be removed
  // here. The last check then finds "Kill" enabled although the same name was off a moment ago, so
  // the earlier answer was not kept.
  config::IPreferenceStore::install({});
  EXPECT_EQ(store->asked.first(), "UI_ENABLED_JOB_PLUGINS");
  EXPECT_TRUE(registry->enabled("menu", "job", "Kill")) << "no store: every plug-in";
}

TEST_F(GuiPluginRegistry, HookSeesEveryVerdict) {
  RecordingPlugin plugin({"Kill"});
  QList<bool> seen;
  // The hook receives the plug-in's own verdict and its return value becomes the enabled state. As
  // it inverts, verdict false ends enabled and verdict true ends disabled, so a hook that was
  // skipped or ignored would show.
  plugin.setUpdateEnabled([&seen](bool verdict) {
    seen.append(verdict);
    return !verdict;
  });
  plugin.verdict = false;
  plugin.updateEnabled();
  EXPECT_TRUE(plugin.enabled());
  plugin.verdict = true;
  plugin.updateEnabled({"running"}, {"ann"});
  // The statuses arrive first and the owners second, in the order in which updateEnabled() was
  // given them.
  EXPECT_EQ(plugin.seen, (QList<QStringList>{{"running"}, {"ann"}}));
  EXPECT_FALSE(plugin.enabled());
  EXPECT_EQ(seen, (QList<bool>{false, true}));
}

// ---- selections ------------------------------------------------------------------------------

TEST_F(GuiPluginRegistry, EachContextRunsWithItsProvidersExactForm) {
  const auto worker = [](const QString& name) {
    auto made = std::make_shared<type::KilnWorker>();
    made->name = name;
    return made;
  };
  // A plug-in depends on the exact type of its selection, so each row gives a typed QVariant.
  // Hosts and banned hosts come as QStringList, the other selections as QVariantList, and an empty
  // selection is an empty list of that same type. Only "submission", which has no provider, yields
  // an invalid QVariant.
  struct Case {
    QString context;
    std::function<void(kilntest::FakeMainWindow&)> select;
    QVariant expected;
  } cases[] = {
      {"job",
       [](auto& w) {
         // The repeated 1204 must come through twice and in selection order: job ids are neither
         // sorted nor made distinct, unlike the status and owner summaries.
         w.jobs = {job(1204), job(7), job(1204)};
       },
       QVariantList{1204, 7, 1204}},
      {"job", [](auto& w) { w.jobs = {}; }, QVariantList()},
      {"host",
       [&](auto& w) {
         w.workers = {worker("rack01"), worker("rack02")};
       },
       QStringList{"rack01", "rack02"}},
      {"host", [](auto& w) { w.workers = {}; }, QStringList()},
      {"bannedHost", [](auto& w) { w.bannedHosts = {"00:1b:44:11:3a:b7"}; },
       QStringList{"00:1b:44:11:3a:b7"}},
      {"bannedHost", [](auto& w) { w.bannedHosts = {}; }, QStringList()},
      {"frame",
       [](auto& w) {
         w.frameIds = {"1204:3", "1204:4"};
       },
       QVariantList{"1204:3", "1204:4"}},
      {"instance", [](auto& w) { w.instanceIds = {"1204:17"}; }, QVariantList{"1204:17"}},
      {"instance", [](auto& w) { w.instanceIds = {}; }, QVariantList()},
      {"runningInstance", [](auto& w) { w.runningInstanceIds = {"9:1"}; }, QVariantList{"9:1"}},
      {"submission", [](auto&) {}, QVariant()},
  };
  for (const Case& c : cases) {
    const QString name = "probe-" + c.context;
    // Several contexts have more than one row. The probe is added for the first row and looked up
    // for later ones, so its runs pile up and the newest belongs to the current row. The cast
    // holds because this test registers RecordingPlugin objects alone.
    auto plugin =
        registry->pluginExists("menu", c.context, name)
            ? std::static_pointer_cast<RecordingPlugin>(registry->plugin("menu", c.context, name))
            : add({name, c.context});
    c.select(window);
    registry->runAction("menu", c.context, name);
    // This has to stop the test, since last() must not be called on an empty list.
    ASSERT_FALSE(plugin->runs().isEmpty());
    const QVariant& got = plugin->runs().last();
    SCOPED_TRACE(c.context.toStdString());
    // Validity and type are compared separately because == on QVariant is looser: numbers of
    // different integer types compare equal.
    EXPECT_EQ(got.isValid(), c.expected.isValid());
    EXPECT_EQ(got.metaType(), c.expected.metaType());
    EXPECT_EQ(got, c.expected);
    if (c.context == "job") {
      // Comparing the lists cannot tell an int id from a 64-bit one, as both equal 1204, so each
      // element's type is checked too.
      for (const QVariant& id : got.toList()) EXPECT_EQ(id.metaType(), QMetaType::fromType<int>());
    }
    if (c.context == "frame" || c.context == "instance") {
      for (const QVariant& id : got.toList())
        EXPECT_EQ(id.metaType(), QMetaType::fromType<QString>());
    }
  }
  // The host list read as a list gives one text per name.
  window.workers = {worker("a")};
  registry->runAction("menu", "host", "probe-host");
  auto host =
      std::static_pointer_cast<RecordingPlugin>(registry->plugin("menu", "host", "probe-host"));
  EXPECT_EQ(host->runs().last().toList(), QVariantList{"a"});
}

TEST_F(GuiPluginRegistry, SummariesAreDistinctNonEmptyAndSorted) {
  // The statuses are running, Done, running and empty, which gives Done and running. The owners
  // are zoe, ann, empty and ann, which gives ann and zoe. Upper case sorts before lower case.
  window.jobs = {job(1, "running", "zoe"), job(2, "Done", "ann"), job(3, "running", ""),
                 job(4, "", "ann")};
  EXPECT_EQ(registry->selectedJobStatuses(), (QStringList{"Done", "running"}));
  EXPECT_EQ(registry->selectedJobOwners(), (QStringList{"ann", "zoe"}));
  auto worker = std::make_shared<type::KilnWorker>();
  worker->state = "idle";
  window.workers = {worker, worker};
  EXPECT_EQ(registry->selectedWorkerStatuses(), QStringList{"idle"});
  model::InstanceItem running({"", "1", "running", "rack01"}, 7);
  model::InstanceItem done({"", "2", "done", "rack02"}, 7);
  // The window is given plain addresses, so the items must stay alive until the summary has been
  // read. The selection starts with the running item and repeats it, yet the result is sorted and
  // holds each status once.
  window.instanceItems = {&running, &done, &running};
  EXPECT_EQ(registry->selectedInstanceStatuses(), (QStringList{"done", "running"}));
  model::FrameItem frame({"", 7, 1, "f1", "failed"}, "f1", "", 7, nullptr);
  window.frameItems = {&frame};
  EXPECT_EQ(registry->selectedFrameStatuses(), QStringList{"failed"});
}

// ---- menus -----------------------------------------------------------------------------------

TEST_F(GuiPluginRegistry, MenuOrderTable) {
  // Plug-ins without a group come first, then the groups in key order, with names sorted inside
  // each. The separator goes into the menu that took the group's last plug-in. In the folder row,
  // p1 ends the first part inside Comp, so the separator stands there and not after Render; p4
  // ends "Later" at the top, so the second one stands there.
  struct Case {
    const char* what;
    QList<PluginSpec> plugins;
    QStringList expected;
  } cases[] = {
      {"built-ins by name, then the groups in key order",
       {{"Retry"},
        {"Kill"},
        {"Copy"},
        {"b", "job", "None"},
        {"a", "job", "None"},
        {"Z", "job", "Admin"}},
       {"Copy", "Kill", "Retry", "---", "Z", "---", "a", "b", "---"}},
      {"code units, not locale: upper case first, a surrogate pair before U+FF5E",
       {{"alpha"},
        {"Zeta"},
        {QString::fromUtf8("\xef\xbd\x9e")},
        {QString::fromUtf8("\xf0\x9f\x98\x80")}},
       {"Zeta", "alpha", QString::fromUtf8("\xf0\x9f\x98\x80"), QString::fromUtf8("\xef\xbd\x9e"),
        "---"}},
      {"a folder path collects later groups where its first plug-in stood",
       {{"p0"},
        {"p1", "job", "", "", {"Render", "Comp"}},
        {"p2", "job", "Later", "", {"Render", "Comp"}},
        {"p3", "job", "Later", "", {"Render"}},
        {"p4", "job", "Later"}},
       {"p0", "Render>", "  Comp>", "    p1", "    ---", "    p2", "  p3", "p4", "---"}},
      {"plug-ins of another context stay out", {{"mine"}, {"theirs", "host"}}, {"mine", "---"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own registry, because the fixture's would carry the plug-ins of earlier
    // rows into the next menu.
    auto fresh = std::make_shared<PluginManager>();
    fresh->setMainWindow(&window);
    fresh->init();
    // Every plug-in goes into the one registration group "Test", whatever menu group its spec
    // names. The order of the built menu therefore comes from the specs and not from the order of
    // registration groups.
    for (const PluginSpec& spec : c.plugins) {
      fresh->addInternalPlugin("Test", std::make_shared<RecordingPlugin>(spec));
    }
    fresh->initInternalPlugins("Test");
    QMenu built;
    fresh->setupMenu("job", &built);
    EXPECT_EQ(describeMenu(&built), c.expected);
  }
}

TEST_F(GuiPluginRegistry, DisabledOrMissingPluginsLeaveGapsNotEntries) {
  auto off = add({"Kill"});
  add({"Retry"});
  // Setting the verdict alone changes nothing; the enabled state that setupMenu() looks at is
  // renewed by updateEnabled().
  off->verdict = false;
  off->updateEnabled();
  EXPECT_EQ(build("job"), (QStringList{"Retry", "---"}));
  EXPECT_EQ(build("nowhere"), QStringList()) << "no branch: the menu stays empty";
  // Asking for an absent name must not leave a null entry behind, since setupMenu() reports such
  // an entry as "Invalid menu plugin". The second build shows that the map is unchanged.
  EXPECT_FALSE(registry->pluginExists("menu", "job", "Absent"));
  EXPECT_EQ(build("job"), (QStringList{"Retry", "---"}));
}

TEST_F(GuiPluginRegistry, RebuiltMenuRunsATriggerOnceAndLetsDroppedPluginsGo) {
  auto kill = add({"Kill", "job", "", "", {"Farm"}});
  for (int i = 0; i < 3; ++i) build("job");
  // No event loop runs here, so deletions put off with deleteLater() wait until they are sent by
  // hand. Until then sub-menus of the earlier builds could still be counted as children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(menu.findChildren<QMenu*>().size(), 1) << "earlier builds' sub-menus are gone";
  window.jobs = {job(5)};
  // Building the menu is what connects the trigger to a run. After three builds, one trigger must
  // give one run, so repeated builds may not stack connections. The outer list holds the runs, the
  // inner one the job ids of that run.
  kill->trigger();
  EXPECT_EQ(kill->runs(), QVariantList{QVariantList{5}});

  // The menu's connection lives in the plug-in: once the registry and every caller let go, the
  // plug-in goes with it instead of holding itself.
  QPointer<QAction> action(kill.get());
  std::weak_ptr<RecordingPlugin> weak = kill;
  kill.reset();
  EXPECT_FALSE(weak.expired()) << "the registry still holds it";
  // With the test's own pointer gone, the registry's is the last one expected. The menu is cleared
  // and pending deletions are sent as well, so a plug-in that survived could only be held by
  // something else, such as its own connection.
  registry->clearInternalPluginContext("Test");
  menu.clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(action.isNull());
}

TEST_F(GuiPluginRegistry, AliasMenuShowsCopiesThatRunWithTheRunningSelection) {
  add({"Select worker", "instance"}, "Instance");
  add({"Kill instance", "runningInstance"}, "Running Instance");
  registry->addPluginContextAlias("menu", "instance", "runningInstance");
  EXPECT_EQ(build("runningInstance"), (QStringList{"Kill instance", "Select worker", "---"}));
  window.runningInstanceIds = {"1204:17"};
  // The two selections differ on purpose: a copy still tied to its original's context would run
  // with 1:1 and not with 1204:17.
  window.instanceIds = {"1:1"};
  auto copy = std::static_pointer_cast<RecordingPlugin>(
      registry->plugin("menu", "runningInstance", "Select worker"));
  // This goes through the action itself, as a click in the menu would, and not through
  // runAction(). It works because build() above has already connected the copy.
  copy->trigger();
  EXPECT_EQ(copy->runs().last(), QVariantList{"1204:17"});
}

// ---- failures --------------------------------------------------------------------------------

TEST(PluginRegistryFailures, AssertionTexts) {
  using kilntest::assertionText;
  kilntest::FakeMainWindow window;
  auto bare = std::make_shared<PluginManager>();  // neither window nor init
  auto ready = std::make_shared<PluginManager>();
  ready->setMainWindow(&window);
  ready->init();
  auto unset = std::make_shared<PluginManager>();  // a plug-in, no window
  // Registering a plug-in needs no window. The lookup in runAction() therefore succeeds, and the
  // failure comes later, when the selection has to be read from the window.
  unset->addInternalPlugin("G", std::make_shared<RecordingPlugin>(PluginSpec{"Kill"}));
  unset->initInternalPlugins("G");
  QMenu menu;
  // "Render" has a menu but "Render->Comp" maps to null. Asking for the deeper path ending in
  // Final must report the broken parent and not the path that was asked for.
  PluginManager::SubMenuMap broken{{{"Render"}, &menu}, {{"Render", "Comp"}, nullptr}};
  struct Case {
    const char* expected;
    // The calls are wrapped so that assertionText() can run each one and return the text of its
    // failure. The rows run in order on shared registries, so the repeated "No such" rows also
    // show that an earlier failed lookup created neither the type nor the context.
    std::function<void()> call;
  } cases[] = {
      {"The main window is invalid",
       [&] { bare->setMainWindow(static_cast<ui::KilnUIMainWindow*>(nullptr)); }},
      {"The main window is invalid",
       [&] { bare->setMainWindow(static_cast<ui::IMainWindow*>(nullptr)); }},
      {"The main window is invalid", [&] { bare->init(); }},
      {"The main window is invalid", [&] { plugin::JobPluginType provider(nullptr); }},
      {"Invalid internal plugin added to PluginManager",
       [&] { ready->addInternalPlugin("G", nullptr); }},
      {"No valid plugin type 'panel'",
       [&] { ready->addPluginContextAlias("panel", "job", "mini"); }},
      {"No valid plugin context 'menu::graph'",
       [&] { ready->addPluginContextAlias("menu", "graph", "mini"); }},
      {"No such plugin type 'panel'", [&] { ready->plugin("panel", "job", "Kill"); }},
      {"No such context 'graph' in plugin type 'menu'",
       [&] { ready->plugin("menu", "graph", "Kill"); }},
      {"Invalid plugin menu::job::Kill", [&] { ready->plugin("menu", "job", "Kill"); }},
      {"No such plugin type 'panel'", [&] { ready->runAction("panel", "job", "Kill"); }},
      {"No such context 'graph' in plugin type 'menu'",
       [&] { ready->runAction("menu", "graph", "Kill"); }},
      {"Invalid plugin menu::job::Kill", [&] { ready->runAction("menu", "job", "Kill"); }},
      {"The main window is invalid", [&] { unset->runAction("menu", "job", "Kill"); }},
      {"The menu is invalid", [&] { ready->setupMenu("job", nullptr); }},
      {"The menu plugins aren't initialized", [&] { bare->setupMenu("job", &menu); }},
      {"Invalid sub menu found at Render->Comp",
       [&] {
         ready->subMenu(&menu, {"Render", "Comp", "Final"}, broken);
       }},
      {"Invalid menu plugin",
       [&] {
         // Inserting through the map bypasses the null check of addInternalPlugin(), so
         // setupMenu() has to catch the entry itself. The context "frame" keeps it away from the
         // rows that use "job".
         ready->plugins("menu", "frame").insert("Ghost", nullptr);
         ready->setupMenu("frame", &menu);
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(assertionText(c.call), c.expected);
  // The failed alias registered nothing.
  EXPECT_FALSE(ready->pluginContexts("menu").contains("mini"));
  // Every failing setupMenu() and subMenu() call was given this menu or a null one, and none may
  // leave a partial entry behind.
  EXPECT_EQ(menu.actions().size(), 0);
}

}  // namespace plugin_manager_test
