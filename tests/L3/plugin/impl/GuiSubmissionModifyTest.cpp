// Modifying jobs on the simulated farm through a submission plug-in in modify mode: the one
// modify request as the farm read it, what the farm's jobs become, and the failure box.

#include "KilnFarmTest.h"
// After the farm, whose field "slots" Qt would take for a keyword.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "AssertionText.h"
#include "FakePrompter.h"
#include "ProxyFeed.h"
#include "ProxyService.h"
#include "ZxModifyCommand.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "plugin/impl/util/ModifyJob.h"
#include "proxy/KilnSupervisorProxyClient.h"
#include "type/KilnItemData.h"
#include "type/KilnJob.h"

namespace submission_modify_test {

using plugin::impl::SubmissionPlugin;

const QString basics = QStringLiteral("Kiln Basics");
const QString advanced = QStringLiteral("Advanced Job Control");

// Holds one plug-in in modify mode against the simulated farm. A test edits fields with change(),
// names the jobs with setJobIds, calls modifyJob and reads what arrived with sent(). The type adds
// no pages of its own, so the tests work on the standard ones.
class GuiSubmissionModify : public kilntest::FarmTest {
 protected:
  void SetUp() override {
    FarmTest::SetUp();
    QFile file(folder.filePath("Modified.py"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("submission_types['Modified'] = SubmissionType('Modified', type='fileModified')\n");
    file.close();
    plugin = std::make_unique<SubmissionPlugin>(file.fileName());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use plugin
    // without checking it.
    ASSERT_TRUE(plugin->valid());
    plugin->processPlugin();
    plugin->setModify(true);
    // Comes after processPlugin, when the pages are filled. The loop runs over copies of the
    // pages, but the arguments are reached through pointers, so it is the plug-in's own ones that
    // change mode.
    for (const auto& page : plugin->basicPages().values())
      for (const auto& argument : page.values()) argument->setModifyMode();
  }
  void TearDown() override {
    // Lets go of the plug-in while the farm is still up.
    plugin.reset();
    FarmTest::TearDown();
  }

  // Sets the parameter as its editor would when the user changes it.
  void change(const QString& page, const QString& name, const QString& text) {
    const auto argument = plugin->basicPages().value(page).value(name);
    ASSERT_TRUE(argument) << name.toStdString();
    argument->setStringValue(text, true);
    // The change is reported apart from the value. The flag it leaves puts the parameter into the
    // request, even if its text later returns to what it was.
    argument->changed(true);
  }
  // The one request the farm has read since the test began.
  farmsim::Modification sent() {
    const std::vector<farmsim::Modification> all = farm->modifications();
    // Does not stop the test, so the next line has to cope with an empty list, on which back() is
    // undefined.
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? farmsim::Modification() : all.back();
  }

  QTemporaryDir folder;
  std::unique_ptr<SubmissionPlugin> plugin;
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scopedPrompter{prompter};
};

TEST_F(GuiSubmissionModify, OnlyDecimalIdsAboveZeroAreSent) {
  // 12 and 012 both read as 12, and the repeat is kept. 0 and -3 are not above zero, 7x and 0x10
  // are not decimal, the empty text is no number, and 3000000000 is beyond the largest 32-bit int,
  // 2147483647.
  plugin->setJobIds({"12", "012", "0", "-3", "7x", "3000000000", "0x10", ""});
  plugin->modifyJob();
  EXPECT_EQ(sent().jobIds, (std::vector<int>{12, 12}));
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiSubmissionModify, NoUsableIdSendsNothingAndSaysNothing) {
  // An empty list and a list in which each id is refused must behave alike.
  for (const QStringList& ids : {QStringList(), QStringList{"0", "-1", "x", "99999999999"}}) {
    plugin->setJobIds(ids);
    plugin->modifyJob();
  }
  EXPECT_TRUE(farm->modifications().empty());
  EXPECT_TRUE(prompter.asked.isEmpty());
}

TEST_F(GuiSubmissionModify, NothingChangedSendsTheIdsWithoutFieldsAndADefaultJob) {
  plugin->setJobIds({"4"});
  plugin->modifyJob();
  const farmsim::Modification request = sent();
  EXPECT_EQ(request.jobIds, (std::vector<int>{4}));
  EXPECT_TRUE(request.fields.empty());
  // Made here for comparison, so the test need not repeat ZxJob's defaults as numbers.
  const ZxJob defaults;
  EXPECT_EQ(request.job.priority(), defaults.priority());
  EXPECT_EQ(request.job.cpus(), defaults.cpus());
  EXPECT_EQ(request.job.env().keys().length(), 0);
  EXPECT_EQ(farmsim::str(request.job.name()), "");
}

// Fields go in page order, then in each page's parameter order, whatever order they changed in.
TEST_F(GuiSubmissionModify, ChangedParametersGiveFieldsInPageOrderWithTheirValues) {
  const auto instances = plugin->basicPages().value(basics).value("Instances");
  instances->configure("min", 0);  // so the editor holds 0
  // The calls jump between pages: env is changed first and sent last, priority is changed fifth
  // and sent first.
  change(advanced, "Environment Variables", "{'B': 'second', 'A': 'first'}");
  change(basics, "Notes", "a note");
  change(advanced, "Retries", "6");
  change(basics, "Instances", "0");
  change(basics, "Priority", "321");
  change(advanced, "Custom Tag 2", "tagged");
  plugin->setJobIds({"8"});
  plugin->modifyJob();

  const farmsim::Modification request = sent();
  EXPECT_EQ(request.fields, (std::vector<std::string>{"priority", "cpus", "notes", "retrywork",
                                                      "prod_custom2", "env"}));
  EXPECT_EQ(request.job.priority(), 321);
  // Instances was set to 0, yet 1 is sent, because the setter raises lower numbers to 1.
  EXPECT_EQ(request.job.cpus(), 1);
  EXPECT_EQ(farmsim::str(request.job.notes()), "a note");
  EXPECT_EQ(request.job.retrywork(), 6);
  EXPECT_EQ(farmsim::str(request.job.prod_custom2()), "tagged");
  // The variables in ascending name order.
  ASSERT_EQ(request.job.env().keys().length(), 2);
  // The form's text named B first.
  EXPECT_EQ(farmsim::str(*request.job.env().keys().get(0)), "A");
  EXPECT_EQ(farmsim::str(*request.job.env().keys().get(1)), "B");
  EXPECT_EQ(farmsim::str(request.job.env().value("B")), "second");
  // Untouched fields keep the default job's values.
  EXPECT_EQ(request.job.max_cpus(), ZxJob().max_cpus());
}

// A parameter changed and set back is still sent: the changed flag stays.
TEST_F(GuiSubmissionModify, ParameterSetBackIsStillSent) {
  const auto priority = plugin->basicPages().value(basics).value("Priority");
  const QString before = priority->stringValue();
  change(basics, "Priority", "5");
  change(basics, "Priority", before);
  plugin->setJobIds({"3"});
  plugin->modifyJob();
  EXPECT_EQ(sent().fields, (std::vector<std::string>{"priority"}));
}

TEST_F(GuiSubmissionModify, ChangedParameterOutsideTheTableFailsBeforeSending) {
  // Delay has no row in the table of parameters that can be modified. The assertion comes before
  // anything is sent, so the farm gets no partial request.
  change("Delayed Start", "Delay", "True");
  plugin->setJobIds({"3"});
  EXPECT_EQ(kilntest::assertionText([this] { plugin->modifyJob(); }),
            "Attempting to modify an invalid argument (Delay)");
  EXPECT_TRUE(farm->modifications().empty());
}

TEST_F(GuiSubmissionModify, StoppedFarmShowsTheFailureBox) {
  // The id and the changed field are valid, so what fails is the sending itself.
  server.reset();
  change(basics, "Priority", "10");
  plugin->setJobIds({"3"});
  plugin->modifyJob();
  EXPECT_EQ(prompter.asked,
            QStringList{"warning|Job modification failed|Could not modify the selected jobs"});
}

// A running job changed through the form reads back changed and reaches the lists' feed.
TEST_F(GuiSubmissionModify, RunningJobReadsBackChangedAndReachesTheProxyClient) {
  farmsim::ProxyOptions proxyOptions;
  // Port 0 lets the system choose a free port; the real numbers are read from the service once it
  // has started.
  proxyOptions.port = 0;
  proxyOptions.catchUpPort = 0;
  farmsim::ProxyService service(proxyOptions);
  QString error;
  ASSERT_TRUE(service.start(error)) << error.toStdString();
  farmsim::ProxyFeed feed(*farm, service);
  proxy::KilnSupervisorProxyClient::Options clientOptions;
  clientOptions.catchUpPort = service.catchUpPort();
  proxy::KilnSupervisorProxyClient client(
      QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(service.port())), clientOptions);
  QList<std::shared_ptr<type::KilnJob>> pushed;
  QObject::connect(&client, &proxy::KilnSupervisorProxyClient::jobsUpdated, &client,
                   [&pushed](const type::KilnItemModelData& rows) {
                     // Rows whose element is not a job give a null cast and are passed over.
                     for (const type::KilnItemData& row : rows)
                       if (auto job = std::dynamic_pointer_cast<type::KilnJob>(row.element))
                         pushed << job;
                   });
  // The client has to be connected before the job changes, or the update could go out with nobody
  // listening.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service.clients() == 1; }, 15000));

  const int id = submit({job("running", 20, 1)})[0];
  ASSERT_EQ(status(id), "running");
  change(basics, "Priority", "4321");
  change(basics, "Hosts", "sim-w01");
  change(basics, "Show", "the show");
  change(advanced, "Retries", "7");
  change(advanced, "Environment Variables", "{'SCENE': 'shot10'}");
  plugin->setJobIds({QString::number(id)});
  plugin->modifyJob();
  EXPECT_TRUE(prompter.asked.isEmpty());

  // Asks the farm for the job again, which shows what it made of the request and not just what was
  // sent.
  const std::unique_ptr<ZxJob> after = info(id);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->priority(), 4321);
  EXPECT_EQ(farmsim::str(after->hosts()), "sim-w01");
  EXPECT_EQ(farmsim::str(after->prod_show()), "the show");
  EXPECT_EQ(after->retrywork(), 7);
  EXPECT_EQ(farmsim::str(after->env().value("SCENE")), "shot10");

  // Waiting runs the event loop, without which the client's signal would not arrive. All records
  // so far are searched, since those pushed before the change carry the old priority.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (const auto& record : pushed)
          if (record->id == id && record->priority == 4321 && record->show == "the show")
            return true;
        return false;
      },
      15000));
  // pushed is declared after client and so destroyed before it, while the connected lambda still
  // refers to it; the client is therefore stopped first.
  client.stop();
}

// ---- the table ------------------------------------------------------------------------------

TEST(SubmissionModifyTable, NamesInAscendingOrderFromAccountToShow) {
  const QStringList names = plugin::impl::buildParameterToModifyParameterMap().keys();
  // A row added to or taken from the table has to be counted here too.
  EXPECT_EQ(names.size(), 35);
  EXPECT_EQ(names.first(), "Account");
  EXPECT_EQ(names.last(), "Show");
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(names, sorted);
  // Two calls give the same address, so the table is one lasting object and callers may keep a
  // reference to it, as the next test does.
  EXPECT_EQ(&plugin::impl::buildParameterToModifyParameterMap(),
            &plugin::impl::buildParameterToModifyParameterMap());
}

// Each setter's conversion into the job field that the table names.
TEST(SubmissionModifyTable, SettersConvertTextsNumbersAndMaps) {
  const auto& table = plugin::impl::buildParameterToModifyParameterMap();
  // The rows cover the conversions: é is written as its two UTF-8 bytes, the number 42 becomes
  // text, twelve is no number and gives 0, -4 instances are raised to 1, and an empty map leaves
  // no variables.
  const struct {
    const char* parameter;
    QVariant value;
    const char* field;
    std::function<std::string(const ZxJob&)> read;
    std::string expected;
  } cases[] = {
      {"Job Name", QStringLiteral("é name"), "name",
       [](const ZxJob& j) { return farmsim::str(j.name()); }, "\xc3\xa9 name"},
      {"Show", 42, "prod_show", [](const ZxJob& j) { return farmsim::str(j.prod_show()); }, "42"},
      {"Priority", QStringLiteral("12"), "priority",
       [](const ZxJob& j) { return std::to_string(j.priority()); }, "12"},
      {"Priority", QStringLiteral("twelve"), "priority",
       [](const ZxJob& j) { return std::to_string(j.priority()); }, "0"},
      {"Instances", -4, "cpus", [](const ZxJob& j) { return std::to_string(j.cpus()); }, "1"},
      {"Process Group", 77, "pgrp", [](const ZxJob& j) { return std::to_string(j.pgrp()); }, "77"},
      {"Agenda Post-flight", QStringLiteral("post.sh"), "agenda_postflights",
       [](const ZxJob& j) { return farmsim::str(j.agenda_postflights()); }, "post.sh"},
      {"Environment Variables", QVariantMap(), "env",
       [](const ZxJob& j) { return std::to_string(j.env().keys().length()); }, "0"},
  };
  for (const auto& c : cases) {
    const auto entry = table.constFind(c.parameter);
    // Stops the test for a missing name, because the entry is dereferenced next.
    ASSERT_NE(entry, table.constEnd()) << c.parameter;
    EXPECT_EQ(farmsim::str(entry->first), c.field) << c.parameter;
    ZxJob job;
    // An entry pairs the field's name with a setter, which writes the value into the job it is
    // given; a new job for each row keeps earlier values out.
    entry->second(job, c.value);
    EXPECT_EQ(c.read(job), c.expected) << c.parameter;
  }
}

}  // namespace submission_modify_test
