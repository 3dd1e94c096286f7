// The worker list's reboot, shut-down and ban actions and the banned-host list's un-ban against
// the library's supervisor stand-in: the questions asked, the orders and lists sent, the traces,
// and what the user is told when the supervisor refuses.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>

#include "FakePrompter.h"
#include "JobActionFixtures.h"
#include "ModalAnswers.h"
#include "RecordingLogger.h"
#include "ScopedAdministrator.h"
#include "ZxApiTestEnv.h"
#include "ZxFilter.h"
#include "ZxHostname.h"
#include "ZxOrder.h"
#include "ZxResult.h"
#include "ZxStringList.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "model/DataModelManager.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/MenuPlugin.h"
#include "plugin/impl/MenuPluginBannedHostsContext.h"
#include "plugin/internal/InstanceListInternalPlugins.h"
#include "plugin/internal/WorkerListInternalPlugins.h"

namespace worker_actions_stand_in_test {

using plugin::PluginManager;
using plugin::impl::MenuPlugin;
using zxtest::Answer;

const QStringList keys{"showDialog/KILNUI_HOST_REBOOT", "showDialog/KILNUI_HOST_SHUT_DOWN",
                       "showDialog/KILNUI_HOST_BAN", "showDialog/KILNUI_HOST_UNBAN"};

// The hosts (name and port) the supervisor reports back from an order.
Answer ordered(const std::vector<std::pair<const char*, int>>& hosts) {
  // The hosts are captured by value because the result is built later, when the reply is made and
  // the parameter is gone. In these tests reply 1 is the accepting answer and reply 3 the refusal.
  return Answer::reply(1, [hosts] {
    auto* result = new ZxResult;
    for (const auto& [name, port] : hosts) result->hostnames().append(new ZxHostname(name, port));
    return result;
  });
}

// Passes the length explicitly, so the conversion does not depend on a terminating zero.
QString text(const ZxString& value) {
  return QString::fromUtf8(value.value(), value.length());
}

class GuiWorkerActionsStandIn : public zxtest::ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    for (const QString& key : keys) settings()->remove(key);
    // The fake window is given to the shared manager as well as to the private registry, and both
    // before the actions are registered.
    plugin::PluginManager::me()->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    registry->setMainWindow(static_cast<ui::IMainWindow*>(&window));
    plugin::internal::addWorkerListInternalPlugins(*registry);
    plugin::internal::addBannedHostListInternalPlugins(*registry);
    registry->init();
    savedContext = MenuPlugin::contexts().value("bannedHost");
    MenuPlugin::addContext("bannedHost",
                           std::make_shared<plugin::impl::MenuPluginBannedHostsContext>());
    // The shared models load once when first made; only what the actions send counts.
    model::DataModelManager::get();
    // Taken last in SetUp, after the shared models have been made, so that tags() leaves out
    // whatever requests their first load sent.
    baseline = supe.requests().size();
  }
  void TearDown() override {
    // The context map is shared by the whole process, so the fixture's context must not outlive
    // the test; an earlier one, if there was any, is put back.
    MenuPlugin::contexts().remove("bannedHost");
    if (savedContext) MenuPlugin::addContext("bannedHost", savedContext);
    for (const QString& key : keys) settings()->remove(key);
    ApiTest::TearDown();
  }
  static std::shared_ptr<QSettings> settings() {
    return config::InternalConfigManager::settings(false);
  }

  // Runs the action and answers its question, recording "title|text|informative text".
  void run(const QString& context, const QString& name, const QVariant& selection,
           QMessageBox::StandardButton button = QMessageBox::Yes) {
    // A dialog that is not a message box is rejected and leaves nothing in questions, so the
    // comparison in the test fails. When the action asks nothing the step simply stays unused,
    // which the tests without a question rely on.
    kilntest::ModalAnswers answers({[this, button](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (!box) return kilntest::ModalAnswers::reject(widget);
      questions << box->windowTitle() + "|" + box->text() + "|" + box->informativeText();
      box->button(button)->click();
    }});
    // The lookup result is used unchecked: context and name must match a registered action
    // exactly, including the hyphen in "Un-Ban host".
    registry->plugin("menu", context, name)->run(selection);
  }

  QList<int> tags() const {
    QList<int> out;
    // Works on a copy of the record and starts at baseline, so the result is the order in which
    // the test's own actions sent their requests.
    const std::vector<zxtest::Request> requests = supe.requests();
    for (size_t i = baseline; i < requests.size(); ++i) out << requests[i].tag;
    return out;
  }
  // The texts of the string list of the last request with the tag.
  QStringList sentTexts(int tag) const {
    std::shared_ptr<ZxPack> content;
    // Keeps overwriting, so the last match wins. With no match, content stays null, the cast gives
    // null, and the marker text is returned, which no expected list contains.
    for (const zxtest::Request& request : supe.requests())
      if (request.tag == tag) content = request.content;
    const auto* list = dynamic_cast<const ZxStringList*>(content.get());
    if (!list) return {"not a string list"};
    QStringList out;
    for (int i = 0; i < list->length(); ++i) out << text(*list->get(i));
    return out;
  }
  // The last order's filters as "name sign neg: field|field".
  QStringList sentFilters() const {
    // Needs at least one recorded request, since it looks at the last one. An order for w1 and w2
    // comes out as "name = 0: w1|w2": one filter called name, sign =, not negated, with two
    // fields.
    const auto* order = dynamic_cast<const ZxOrder*>(supe.requests().back().content.get());
    if (!order) return {"not an order"};
    QStringList out;
    for (int i = 0; i < order->filters().length(); ++i) {
      const ZxFilter* filter = order->filters().get(i);
      QStringList fields;
      for (int f = 0; f < filter->fields().length(); ++f)
        fields << text(filter->fields().get(f)->value());
      out << QStringLiteral("%1 %2 %3: %4")
                 .arg(text(filter->name()), text(filter->sign()))
                 .arg(filter->neg())
                 .arg(fields.join('|'));
    }
    return out;
  }

  // A member with an initial value, so the role is set before SetUp registers the actions; the
  // administrators' actions are left out of a registry filled without it.
  kilntest::ScopedAdministrator admin{true};
  kilntest::ActionWindow window;
  std::shared_ptr<PluginManager> registry = std::make_shared<PluginManager>();
  FakePrompter prompter;
  // Declared after prompter, so it is destroyed first, while the object it refers to still exists.
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
  std::shared_ptr<plugin::impl::IMenuPluginContext> savedContext;
  // Grows with each question over the whole test; tests that run several actions clear it or count
  // the total.
  QStringList questions;
  size_t baseline = 0;
};

// ---- reboot and shut down ---------------------------------------------------------------------

struct OrderCase {
  // The menu entry's name, also used to label failures in the loop.
  const char* name;
  int tag;
  const char* question;
  // The complete trace expected before the order, while after is the beginning of one trace per
  // reported host, followed by the host's name.
  const char* before;
  const char* after;
};

TEST_F(GuiWorkerActionsStandIn, OneOrderNamingTheWorkersThenTheReportedHostsTraced) {
  for (const OrderCase& c :
       {OrderCase{"Reboot host", 1030,
                  "Reboot host(s)?|Rebooting host(s) w1, w2|Are you sure you want to reboot "
                  "these host(s)?",
                  "Will reboot", "Rebooted"},
        OrderCase{"Shut down host", 1031,
                  "Shut down host(s)?|Shuting host(s) w1, w2 down|Are you sure you want to shut "
                  "these host(s) down?",
                  "Will shutdown", "Shut down"}}) {
    SCOPED_TRACE(c.name);
    questions.clear();
    // The traced hosts come from this reply. Port 0 is left out of the trace and any other port is
    // appended, so the pairs give "Rebooted w1" and "Rebooted w2:5000".
    supe.on(c.tag, ordered({{"w1", 0}, {"w2", 5000}}));
    // Counted anew in each round because the second order adds to the first one's record; the
    // difference of one shows that both workers travel in a single order.
    const size_t before = supe.requests().size();
    kilntest::DebugMessages debug;
    run("host", c.name, QStringList{"w1", "w2"});
    // Other code may write debug messages too, so only lines with the beginnings used by these
    // actions are compared.
    const QStringList traced = debug.messages().filter(QRegularExpression("^(Will|Reboot|Shut)"));
    EXPECT_EQ(questions, QStringList{c.question});
    ASSERT_EQ(supe.requests().size(), before + 1);
    EXPECT_EQ(supe.requests().back().tag, c.tag);
    EXPECT_EQ(sentFilters(), QStringList{"name = 0: w1|w2"});
    EXPECT_EQ(traced,
              (QStringList{c.before, QString(c.after) + " w1", QString(c.after) + " w2:5000"}));
  }
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiWorkerActionsStandIn, NoNameAsksNothingSendsNothingAndLogsAWarning) {
  kilntest::RecordingLog log({config::constants::logLevelWarning});
  // An empty list and an invalid variant are both treated as no selection. Each run logs the same
  // warning once, hence the two equal messages expected below.
  run("host", "Reboot host", QStringList());
  run("host", "Shut down host", QVariant());
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_TRUE(tags().isEmpty());
  EXPECT_EQ(log->messages(),
            QStringList(2, "Attempted to reboot/shutdown hosts but no host selected."));
}

TEST_F(GuiWorkerActionsStandIn, NoSendsNothingAndAKeyHoldingFalseAsksNothing) {
  // Two runs give two questions and no request: the answer is taken before anything is sent.
  run("host", "Reboot host", QStringList{"w1"}, QMessageBox::No);
  run("host", "Ban host", QStringList{"w1"}, QMessageBox::No);
  EXPECT_EQ(questions.size(), 2);
  EXPECT_TRUE(tags().isEmpty());

  // With the key at false the action goes straight to the order, so the single 1030 below is the
  // only request of this test. TearDown removes the key again.
  settings()->setValue("showDialog/KILNUI_HOST_REBOOT", false);
  supe.on(1030, ordered({}));
  questions.clear();
  run("host", "Reboot host", QStringList{"w1"});
  EXPECT_TRUE(questions.isEmpty());
  EXPECT_EQ(tags(), QList<int>{1030});
}

TEST_F(GuiWorkerActionsStandIn, AnOrderNamingNoWorkerIsShownAfterTheQuestionAndNotSent) {
  // A list holding just empty names is not an empty selection: it passes the first check, raises
  // the question, and is then stopped with a warning before the order is sent.
  run("host", "Reboot host", QStringList{""});
  run("host", "Shut down host", QStringList{"", ""});
  EXPECT_EQ(questions.size(), 2) << "the order is checked after the question";
  EXPECT_TRUE(tags().isEmpty());
  EXPECT_EQ(prompter.asked,
            (QStringList{"warning|Reboot host|Cowardly refusing to reboot all workers",
                         "warning|Shut down host|Cowardly refusing to shut down all workers"}));

  // One named worker is enough; the empty name goes with it.
  supe.on(1030, ordered({}));
  run("host", "Reboot host", QStringList{"", "w3"});
  // The two fields, an empty one and w3, are joined with a bar, which gives "|w3".
  EXPECT_EQ(sentFilters(), QStringList{"name = 0: |w3"});
}

TEST_F(GuiWorkerActionsStandIn, ARefusedOrderNamesItsWorkersAndTracesNoHost) {
  supe.on(1030, Answer::reply(3));
  kilntest::DebugMessages debug;
  run("host", "Reboot host", QStringList{"w1", "w2"});
  // "Will reboot" is traced before the answer is known, so it appears even for a refused order;
  // the "Rebooted" lines depend on the reply and are missing. The warning lists the names that
  // were asked for, one per line.
  EXPECT_EQ(debug.messages().filter(QRegularExpression("^(Will|Reboot)")),
            QStringList{"Will reboot"});
  EXPECT_EQ(
      prompter.asked,
      QStringList{"warning|Reboot host|The supervisor did not reboot these host(s):\nw1\nw2"});
}

// ---- ban and un-ban ---------------------------------------------------------------------------

TEST_F(GuiWorkerActionsStandIn, BanSendsTheNamesAndShowsARefusal) {
  supe.on(1001, Answer::reply(1));
  run("host", "Ban host", QStringList{"w1", "w2"});
  EXPECT_EQ(questions,
            QStringList{"Ban host(s)?|Banning host(s) w1, w2|Are you sure you want to ban these "
                        "host(s)?"});
  EXPECT_EQ(tags(), QList<int>{1001});
  EXPECT_EQ(sentTexts(1001), (QStringList{"w1", "w2"}));
  EXPECT_TRUE(prompter.asked.isEmpty());
  EXPECT_EQ(tags().count(118), 0) << "the context \"host\" reloads no banned list";

  // Replaces the accepting answer for the same tag. The first ban raised no warning, so the list
  // of warnings holds w3 alone.
  supe.on(1001, Answer::reply(3));
  run("host", "Ban host", QStringList{"w3"});
  EXPECT_EQ(prompter.asked,
            QStringList{"warning|Ban host|The supervisor did not ban these host(s):\nw3"});
}

TEST_F(GuiWorkerActionsStandIn, UnbanSendsTheMacAddressesAndReloadsTheBannedListEitherWay) {
  const QString mac1 = "02:5A:00:00:00:01", mac2 = "02:5A:00:00:00:02";
  supe.on(1038, Answer::reply(1));
  run("bannedHost", "Un-Ban host", QStringList{mac1, mac2});
  EXPECT_EQ(questions, QStringList{"Un-ban host(s)?|Un-banning host(s) " + mac1 + ", " + mac2 +
                                   "|Are you sure you want to un-ban these host(s)?"});
  // The un-ban comes first and the reload of the banned list, tag 118, after it, so the reloaded
  // list can reflect the change.
  EXPECT_EQ(tags(), (QList<int>{1038, 118}));
  EXPECT_EQ(sentTexts(1038), (QStringList{mac1, mac2}));

  // Adds a third request with tag 118 but no second 1038: the reload does not depend on the answer
  // to the question.
  run("bannedHost", "Un-Ban host", QStringList{mac1}, QMessageBox::No);
  EXPECT_EQ(tags(), (QList<int>{1038, 118, 118})) << "No still reloads the banned list";

  // Nothing selected still asks, and sends an empty list; a refusal is shown.
  supe.on(1038, Answer::reply(3));
  questions.clear();
  run("bannedHost", "Un-Ban host", QStringList{mac2});
  // Unlike reboot and shut down, un-ban does not stop at an empty selection; the question then has
  // an empty place where the addresses would be.
  run("bannedHost", "Un-Ban host", QStringList());
  EXPECT_EQ(questions.last(),
            "Un-ban host(s)?|Un-banning host(s) |Are you sure you want to un-ban these host(s)?");
  EXPECT_EQ(sentTexts(1038), QStringList());
  // Both runs were refused but there is one warning, for mac2: a refused request without addresses
  // has no host to name and shows nothing.
  EXPECT_EQ(prompter.asked, QStringList{"warning|Un-Ban host|The supervisor did not un-ban these "
                                        "host(s):\n" +
                                        mac2});
}

// ---- who sees which action ----------------------------------------------------------------------

TEST_F(GuiWorkerActionsStandIn, AdministratorsAloneGetRebootShutDownBanAndUnban) {
  // Written in alphabetical order, the order in which pluginNames is expected to return them; the
  // combined list for administrators is sorted for the same reason.
  const QStringList everyone{"Filter Jobs",     "Filter Running Instances",
                             "Partially lock",  "Ping",
                             "Select Instance", "Windows Watchdog Unlocking"};
  QStringList all = everyone + QStringList{"Ban host", "Reboot host", "Shut down host"};
  all.sort();
  EXPECT_EQ(registry->pluginNames("menu", "host"), all);
  EXPECT_EQ(registry->pluginNames("menu", "bannedHost"), QStringList{"Un-Ban host"});
  for (const QString& name : all) {
    // The administrators' actions carry no permission text either, so their restriction cannot be
    // read from the action itself; it shows in whether the action is in the registry at all.
    const auto plugin = registry->plugin("menu", "host", name);
    EXPECT_TRUE(plugin->group().isEmpty()) << name.toStdString();
    EXPECT_EQ(plugin->parent(), nullptr);
    EXPECT_TRUE(plugin->permission().isEmpty());
  }

  // The role has to change before the second registry is filled, because it is looked at during
  // setup. The first registry is left alone and keeps its administrators' actions, as the last
  // check shows.
  admin.set(false);
  auto other = std::make_shared<PluginManager>();
  other->setMainWindow(static_cast<ui::IMainWindow*>(&window));
  plugin::internal::addWorkerListInternalPlugins(*other);
  plugin::internal::addBannedHostListInternalPlugins(*other);
  other->init();
  EXPECT_EQ(other->pluginNames("menu", "host"), everyone);
  EXPECT_TRUE(other->pluginNames("menu", "bannedHost").isEmpty());
  // The first registration stands for the session.
  EXPECT_TRUE(registry->pluginExists("menu", "host", "Reboot host"));
}

}  // namespace worker_actions_stand_in_test
