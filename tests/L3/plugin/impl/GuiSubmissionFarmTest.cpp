// Submission plug-ins against the simulated farm through the stand-in zx: jobs submitted from a
// form, archived and recovered, and loaded back into their registered form.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>

#include "FakePrompter.h"
// The farm's options have a field that Qt's keyword macro would take.
#pragma push_macro("slots")
#undef slots
#include "FarmsimFixture.h"
#pragma pop_macro("slots")
#include "PluginSourceFile.h"
#include "ZxPythonAtFarm.h"
#include "ZxStringList.h"
#include "config/Constants.h"
#include "plugin/PluginManager.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "util/PythonContext.h"

namespace submission_farm_test {

using plugin::impl::SubmissionPlugin;

// The title of the page with the job's name, priority and range settings, as the sample forms
// spell it.
const QString basics = QStringLiteral("Kiln Basics");

// Commands of their own and a marked output folder in the package.
const char* const reloadSource = R"(
t = SubmissionType('Reloaded Commands', type='reloadedType', prototype='cmdmulti', has_range=False)
p = t.page('Commands')
p.add('Commands', 'Commands (one per line)', type='text', required=True,
      destination='package.commands')
p.add('Output', 'Output', type='path', destination='package.outdir')
submission_types['Reloaded Commands'] = t
)";

// A file that cannot be opened reads as empty, just like an empty one. Two missing archives would
// therefore compare equal, so the archive test first checks that there are bytes.
QByteArray bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class GuiSubmissionFarm : public farmtest::FarmsimTest {
 protected:
  void SetUp() override {
    FarmsimTest::SetUp();
    // The sample of the multi-command prototype names it first, as a scan of the samples would:
    // forms made here for that prototype take no row of the tables.
    SubmissionPlugin sample(QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdmulti.py"));
    // The ports passed on below belong to the running farm, so this comes before zx is pointed at
    // it.
    start();
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, root.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
  }
  void TearDown() override {
    // The registry is shared by the process, so the forms a test registered are taken out by name,
    // before zx and the farm they used are gone.
    for (const QString& name : registered)
      plugin::PluginManager::me()
          ->plugins("menu", config::constants::pluginTypeSubmission)
          .remove(name);
    kilntest::releaseZx(python);
    FarmsimTest::TearDown();
  }

  // Loading a job looks for registered forms, so a test that expects its own form back passes
  // true. The registry then shares the returned object, and the name is noted for TearDown to
  // remove.
  std::shared_ptr<SubmissionPlugin> make(const QString& path, bool registerIt) {
    auto plugin = std::make_shared<SubmissionPlugin>(path);
    plugin->processPlugin();
    if (registerIt) {
      plugin::PluginManager::me()
          ->plugins("menu", config::constants::pluginTypeSubmission)
          .insert(plugin->name(), plugin);
      registered << plugin->name();
    }
    return plugin;
  }
  // The source is written as a file under root, since a plug-in is made from a path.
  QString write(const char* name, const char* source) {
    return kilntest::writePluginFile(root, QString::fromLatin1(name), source);
  }
  // The form most tests start from, with its values set but no job made yet: createJob() still has
  // to be called. It stays out of the registry unless asked, which the loading test relies on to
  // have a job whose type no registered form offers.
  std::shared_ptr<SubmissionPlugin> batch(bool registerIt = false) {
    auto plugin =
        make(QStringLiteral(KILN_SOURCE_DIR "/tools/zxpy/submission/cmdrange.py"), registerIt);
    // Looks in all pages and not just the basic ones, as the command sits on a page of its own.
    const auto set = [&plugin](const QString& page, const QString& name, const QString& text) {
      plugin->allPages().value(page).value(name)->setStringValue(text, true);
    };
    set(basics, "Job Name", "batch of it's");
    set(basics, "Priority", "50");
    set(basics, "Range", "1-10");
    set(basics, "Range Execution Mode", "Batch");
    set(basics, "Range Execution Size", "3");
    set("Command", "command", "echo ZX_FRAME_NUMBER");
    return plugin;
  }

  QTemporaryDir root;
  PythonQtObjectPtr python;
  QStringList registered;
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
};

// Follows the form's values to the farm and back, then checks what the form's Python context was
// left with.
TEST_F(GuiSubmissionFarm, TheBatchSampleSubmitsAJobHoldingTheDictionarysFields) {
  const auto plugin = batch();
  ASSERT_TRUE(plugin->createJob("echo ZX_FRAME_NUMBER"));
  ASSERT_TRUE(plugin->submit()) << prompter.asked.join('\n').toStdString();
  ASSERT_EQ(plugin->getLastResult().size(), 1);
  const int id = plugin->getLastResult().first().toMap().value("id").toInt();
  // The whole list is compared, so a second prompt would fail the test as well.
  EXPECT_EQ(prompter.asked,
            QStringList{QStringLiteral("information|Job(s) submitted|Submitted job: %1").arg(id)});
  std::unique_ptr<ZxJob> job = info(id);
  ASSERT_TRUE(job);
  EXPECT_STREQ(job->name().value(), "batch of it's");
  EXPECT_EQ(job->priority(), 50);
  EXPECT_STREQ(job->prototype().value(), "cmdrange");
  QStringList items;
  // Ten frames in batches of three: 1-3, 4-6 and 7-9 are full, and the last item holds the single
  // frame 10.
  for (int i = 0; i < job->agenda().length(); ++i) items << job->agenda().get(i)->name().value();
  EXPECT_EQ(items, (QStringList{"1-3", "4-6", "7-9", "10"}));
  EXPECT_EQ(plugin->pythonContext().getVariable("success"), QVariant(true));
  // A successful submission leaves an empty response; the error text of a refused one is looked
  // for in the prompt below.
  EXPECT_EQ(plugin->pythonContext().getVariable("response"), QVariant(QString()));
}

TEST_F(GuiSubmissionFarm, APAgendaJobIsSentAsTwoAndBothIdsAreShown) {
  const auto plugin = batch();
  ASSERT_TRUE(plugin->createJob("echo ZX_FRAME_NUMBER"));
  // submit() sends the job variable of this context, so the flag is added after createJob() has
  // written the dictionary.
  plugin->pythonContext().evalScript("job['flagsstring'] = 'p_agenda'");
  ASSERT_TRUE(plugin->submit());
  const QVariantList result = plugin->getLastResult();
  // One dictionary gives two results. The prompt must name both ids in the order of the result
  // list and use the plural wording.
  ASSERT_EQ(result.size(), 2);
  EXPECT_EQ(prompter.asked,
            QStringList{QStringLiteral("information|Job(s) submitted|Submitted jobs: %1, %2")
                            .arg(result[0].toMap().value("id").toInt())
                            .arg(result[1].toMap().value("id").toInt())});
}

// The first submission has to succeed, so that there is a last result the refused one could
// wrongly replace.
TEST_F(GuiSubmissionFarm, ARefusedSubmissionShowsTheFarmsErrorAndKeepsTheLastResult) {
  const auto plugin = batch();
  ASSERT_TRUE(plugin->createJob(""));
  ASSERT_TRUE(plugin->submit());
  const QVariantList before = plugin->getLastResult();
  auto* modes = new ZxStringList;
  modes->append(new ZxString("set"));
  modes->append(new ZxString("1"));
  // From here on the farm turns the submission down, though the form and its job are the same as
  // before.
  ASSERT_TRUE(ask(1022, modes));
  // Drops the prompt of the successful submission, so the one counted below is the refusal's.
  prompter.asked.clear();
  EXPECT_FALSE(plugin->submit());
  ASSERT_EQ(prompter.asked.size(), 1);
  const QString shown = prompter.asked.first();
  EXPECT_TRUE(shown.startsWith("warning|Job submission failed|Submission failed with error '"))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("'.")) << shown.toStdString();
  // The two checks above would also pass with nothing between the quotes; being longer than the
  // bare frame proves that an error text is there.
  EXPECT_GT(shown.size(), QStringLiteral("warning|Job submission failed|Submission failed with "
                                         "error ''.")
                              .size());
  // A refusal is told by the return value and by success being false, not by an emptied result.
  EXPECT_EQ(plugin->getLastResult(), before);
  EXPECT_EQ(plugin->pythonContext().getVariable("success"), QVariant(false));
}

// A reloaded job is saved as it was loaded. The first save's package keys are in the order the
// form wrote them, which a loaded job (a map by key) does not keep: from the first reload on, the
// archives are byte for byte the same, and the first holds the same job.
TEST_F(GuiSubmissionFarm, SaveRecoverReloadSaveWritesTheSameArchives) {
  // Registered, as recoverWithJobMap() has to find this very form again.
  const auto plugin = batch(true);
  ASSERT_TRUE(plugin->createJob("echo ZX_FRAME_NUMBER"));
  // Reads an archive through the Python zx and evaluates the call as an expression, so its value
  // comes back as a map. An archive that gives no dictionary yields an empty map, which the loop
  // checks for.
  const auto recover = [this](const QString& path) {
    python.addVariable("archive", path);
    return python.evalScript("zx.recoverjob(archive)", PythonQtObjectPtr::evalInput).toMap();
  };
  QStringList saved;
  // Round 0 saves the job as the form first made it. Rounds 1 and 2 save a job rebuilt from a
  // recovered one, so it is those two that must match byte for byte.
  for (int round = 0; round < 3; ++round) {
    const QString name = root.filePath(QStringLiteral("round%1").arg(round));
    ASSERT_TRUE(plugin->save(name + ".kja"));
    ASSERT_TRUE(plugin->save(name + ".xja"));
    saved << name;
    const QVariantMap recovered = recover(name + ".xja");
    ASSERT_FALSE(recovered.isEmpty());
    // Both formats have to hold the same job, although their bytes differ.
    EXPECT_EQ(recover(name + ".kja"), recovered);
    EXPECT_EQ(SubmissionPlugin::recoverWithJobMap(recovered), plugin);
    EXPECT_TRUE(plugin->fromLoadJob());
    // Makes the dictionary anew from the recovered values; the next round saves this one.
    ASSERT_TRUE(plugin->createJob("echo ZX_FRAME_NUMBER"));
  }
  EXPECT_TRUE(prompter.asked.isEmpty()) << prompter.asked.join('\n').toStdString();
  for (const char* suffix : {".kja", ".xja"}) {
    // Guards the comparison below, which two unreadable files would pass.
    EXPECT_FALSE(bytes(saved[1] + suffix).isEmpty());
    EXPECT_EQ(bytes(saved[2] + suffix), bytes(saved[1] + suffix)) << suffix;
  }
  // The first differs in the order of its package's entries only.
  const auto sortedLines = [](const QString& path) {
    // Sorts the characters within each line but keeps the lines in place, so a line reading {a, b}
    // equals one reading {b, a}. That accepts entries in another order on the same line, while an
    // added or missing character still shows.
    QStringList lines = QString::fromUtf8(bytes(path)).split('\n');
    for (QString& line : lines) std::sort(line.begin(), line.end());
    return lines;
  };
  // Shows that the order really differs in the first save; without this the sorted comparison
  // would prove nothing more than equality.
  EXPECT_NE(bytes(saved[0] + ".xja"), bytes(saved[1] + ".xja"));
  EXPECT_EQ(sortedLines(saved[0] + ".xja"), sortedLines(saved[1] + ".xja"));
  EXPECT_NE(bytes(saved[1] + ".kja"), bytes(saved[1] + ".xja"));

  // Upper case is binary too; names are taken as they are.
  ASSERT_TRUE(plugin->save(saved[2] + ".KJA"));
  EXPECT_EQ(bytes(saved[2] + ".KJA"), bytes(saved[2] + ".kja"));
  // The second name has a backslash followed by the letter n, not a line break. If the path were
  // pasted into Python source, the apostrophe would end the string and the backslash pair would
  // turn into a line break.
  for (const QString name : {QStringLiteral("it's.xja"), QStringLiteral("back\\nslash.kja")}) {
    ASSERT_TRUE(plugin->save(root.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(root.filePath(name))) << name.toStdString();
  }
  // No form is given for an empty map, nor for a submitType that no registered form has.
  EXPECT_EQ(SubmissionPlugin::recoverWithJobMap({}), nullptr);
  EXPECT_EQ(SubmissionPlugin::recoverWithJobMap({{"package", QVariantMap{{"submitType", "none"}}}}),
            nullptr);
}

TEST_F(GuiSubmissionFarm, ASaveThatFailsShowsWhy) {
  const auto plugin = batch();
  ASSERT_TRUE(plugin->createJob(""));
  // The parent folder does not exist and is not created for the save, so the write fails and the
  // reason is shown in a single warning.
  EXPECT_FALSE(plugin->save(root.filePath("no/such/folder/job.xja")));
  ASSERT_EQ(prompter.asked.size(), 1);
  EXPECT_TRUE(
      prompter.asked.first().startsWith("warning|Save job failed|Save job failed with error '"))
      << prompter.asked.first().toStdString();
}

TEST_F(GuiSubmissionFarm, AFarmJobLoadsIntoItsRegisteredFormOnlyWhileTheFarmKnowsIt) {
  // Registered, so that loading the job can hand back this same object, which the pointer
  // comparison below relies on.
  const auto plugin = make(write("reloaded.py", reloadSource), true);
  ASSERT_TRUE(plugin->valid());
  plugin->allPages()
      .value("Commands")
      .value("Commands (one per line)")
      ->setStringValue("echo a\\necho 'b'", true);
  plugin->allPages().value("Commands").value("Output")->setStringValue("/out dir", true);
  ASSERT_TRUE(plugin->createJob(""));
  // As another program submits it: the commands only in the work items.
  plugin->pythonContext().evalScript("del job['package']['commands']");
  ASSERT_TRUE(plugin->submit());
  // The farm's own id, since the job is loaded back from the farm and not from the form's
  // dictionary.
  const int id = plugin->getLastResult().first().toMap().value("id").toInt();
  // The form forgets the values; loading the job brings them back.
  plugin->allPages().value("Commands").value("Commands (one per line)")->setStringValue("x", true);
  plugin->allPages().value("Commands").value("Output")->setStringValue("/elsewhere", true);
  plugin->close();

  // With false as the second argument a job without a registered form gives null, so this pointer
  // must come from the registry.
  EXPECT_EQ(SubmissionPlugin::loadExistingJob(id, false), plugin);
  EXPECT_TRUE(plugin->fromLoadJob());
  EXPECT_EQ(plugin->originalJobData().value("id").toInt(), id);
  // The package no longer held the commands, so they are put together from the work items, joined
  // by a backslash and the letter n as two characters, just as the text was entered.
  EXPECT_EQ(plugin->allPages().value("Commands").value("Commands (one per line)")->value(),
            QVariant("echo a\\necho 'b'"));
  // The output folder did stay in the package and returns from there, by the destination the
  // form's source gives it.
  EXPECT_EQ(plugin->allPages().value("Commands").value("Output")->stringValue(), "/out dir");

  // A job of a type no registered form offers: a plain form only when asked for.
  const auto other = batch();
  ASSERT_TRUE(other->createJob(""));
  ASSERT_TRUE(other->submit());
  const int otherId = other->getLastResult().first().toMap().value("id").toInt();
  EXPECT_EQ(SubmissionPlugin::loadExistingJob(otherId, false), nullptr);
  const auto generic = SubmissionPlugin::loadExistingJob(otherId, true);
  ASSERT_TRUE(generic);
  // A new form, filled from the farm's job, and not the unregistered one that submitted it.
  EXPECT_NE(generic, other);
  EXPECT_TRUE(generic->fromLoadJob());
  EXPECT_EQ(generic->allPages().value(basics).value("Job Name")->stringValue(), "batch of it's");

  // Unknown to the farm, or no farm: no form, whatever job the main context held before.
  python.evalScript(
      QStringLiteral("job = [{'id': %1, 'package': {'submitType': 'reloadedType'}}]").arg(id));
  // The planted job names a registered type, so a load that went on with the old variable would
  // return a form. The id is 1000 above a real one, and even asking for a plain form gives none.
  EXPECT_EQ(SubmissionPlugin::loadExistingJob(id + 1000, true), nullptr);
  // The stale job is replaced by an empty list, so later code in the main context cannot take it
  // for the job asked for.
  EXPECT_EQ(python.evalScript("job", PythonQtObjectPtr::evalInput), QVariant(QVariantList()));
  // Planted again, as the failed load above has just emptied the variable.
  python.evalScript(
      QStringLiteral("job = [{'id': %1, 'package': {'submitType': 'reloadedType'}}]").arg(id));
  // The id now belongs to a job that did load before, so the missing farm is the one reason left
  // for getting no form.
  server->stop();
  EXPECT_EQ(SubmissionPlugin::loadExistingJob(id, false), nullptr);
  EXPECT_EQ(python.evalScript("job", PythonQtObjectPtr::evalInput), QVariant(QVariantList()));
}

}  // namespace submission_farm_test
