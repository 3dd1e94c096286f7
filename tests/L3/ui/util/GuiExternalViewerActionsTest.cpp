// External viewer actions: the frame tokens of groups of frame files, the viewer started by the
// launcher once per group with an argument list, and the job menu's actions rebuilt from the
// stored viewers.

#include <gtest/gtest.h>

#include <QMenu>

#include "FakeMainWindow.h"
#include "RecordingLauncher.h"
#include "RecordingLogger.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "plugin/IPlugin.h"
#include "plugin/PluginManager.h"
#include "type/ExternalViewer.h"
#include "type/KilnJob.h"
#include "ui/util/ExternalViewerActions.h"

namespace external_viewer_actions_test {

using ui::frameGroups;
using ui::frameTokens;
using Tokens = QMap<QString, QString>;

// Both ends are included and each number is padded to four digits: 5 to 6 with /shot.%1.exr gives
// shot.0005.exr and shot.0006.exr. arg() runs on the pattern alone, so a percent sign in the
// folder name stays as it is.
QStringList shots(const QString& folder, int first, int last, const QString& pattern) {
  QStringList paths;
  for (int i = first; i <= last; ++i) paths << folder + pattern.arg(i, 4, 10, QLatin1Char('0'));
  return paths;
}

TEST(GuiExternalViewerTokens, OneGroupPerRunOfAFolderAndItsFrameField) {
  struct Case {
    const char* what;
    QStringList group;
    Tokens expected;
  };
  // START and END are plain numbers, so 0001 to 0010 reads 1 and 10. The hashed path has one # for
  // the field whatever its width, the padded one a # per digit, here four.
  const Tokens tenFrames{{"FRAME_PATH", "/r/s"},
                         {"FRAME_FILEPATH", "/r/s/shot.0001.exr"},
                         {"FRAME_FILENAME", "shot.0001.exr"},
                         {"FRAME_BASENAME", "shot"},
                         {"FRAME_EXTENSION", "exr"},
                         {"FRAME_START", "1"},
                         {"FRAME_END", "10"},
                         {"FRAME_HASHED_FILEPATH", "/r/s/shot.#.exr"},
                         {"FRAME_PADDED_HASH_FILEPATH", "/r/s/shot.####.exr"}};
  // In the version case 0001 is the same in both names, so the run before it, 001 against 003, is
  // the field and its three digits give ###. START is the lowest number, not that of the first
  // file: 10, 12 and xx give 0 to 12. A lone frame gets 1 to 1 even though its name says 0042.
  const Case cases[] = {
      {"ten frames in order", shots("/r/s", 1, 10, "/shot.%1.exr"), tenFrames},
      {"one frame: no hashed paths",
       {"/r/s/one.0042.exr"},
       {{"FRAME_PATH", "/r/s"},
        {"FRAME_FILEPATH", "/r/s/one.0042.exr"},
        {"FRAME_FILENAME", "one.0042.exr"},
        {"FRAME_BASENAME", "one"},
        {"FRAME_EXTENSION", "exr"},
        {"FRAME_START", "1"},
        {"FRAME_END", "1"}}},
      // The last run of digits that differs is the field, a version run too.
      {"version only",
       {"/r/v2/shot_v001.0001.exr", "/r/v2/shot_v003.0001.exr"},
       {{"FRAME_PATH", "/r/v2"},
        {"FRAME_FILEPATH", "/r/v2/shot_v001.0001.exr"},
        {"FRAME_FILENAME", "shot_v001.0001.exr"},
        {"FRAME_BASENAME", "shot_v001"},
        {"FRAME_EXTENSION", "exr"},
        {"FRAME_START", "1"},
        {"FRAME_END", "3"},
        {"FRAME_HASHED_FILEPATH", "/r/v2/shot_v#.0001.exr"},
        {"FRAME_PADDED_HASH_FILEPATH", "/r/v2/shot_v###.0001.exr"}}},
      {"no digits differ",
       {"/r/a.1.exr", "/r/b.1.exr"},
       {{"FRAME_PATH", "/r"},
        {"FRAME_FILEPATH", "/r/a.1.exr"},
        {"FRAME_FILENAME", "a.1.exr"},
        {"FRAME_BASENAME", "a"},
        {"FRAME_EXTENSION", "exr"},
        {"FRAME_START", "0"},
        {"FRAME_END", "0"},
        {"FRAME_HASHED_FILEPATH", ""},
        {"FRAME_PADDED_HASH_FILEPATH", ""}}},
      // A field text of another path that is no number counts as 0.
      {"a path without the number",
       {"/r/f.10.exr", "/r/f.12.exr", "/r/f.xx.exr"},
       {{"FRAME_PATH", "/r"},
        {"FRAME_FILEPATH", "/r/f.10.exr"},
        {"FRAME_FILENAME", "f.10.exr"},
        {"FRAME_BASENAME", "f"},
        {"FRAME_EXTENSION", "exr"},
        {"FRAME_START", "0"},
        {"FRAME_END", "12"},
        {"FRAME_HASHED_FILEPATH", "/r/f.#.exr"},
        {"FRAME_PADDED_HASH_FILEPATH", "/r/f.##.exr"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The maps must match key for key. For a single frame the two hashed tokens must be missing,
    // while for names whose digits agree they must be there and empty, so the two cases are not
    // interchangeable.
    EXPECT_EQ(frameTokens(c.group), c.expected);
  }
}

TEST(GuiExternalViewerTokens, GroupsAreRunsOfSortedPathsSharingAFolder) {
  // The input alternates between folders, so one group per folder comes out only if the paths are
  // sorted before they are cut into runs.
  EXPECT_EQ(frameGroups({"/b/2.exr", "/a/1.exr", "/b/1.exr", "/a/2.exr"}),
            QList<QStringList>({{"/a/1.exr", "/a/2.exr"}, {"/b/1.exr", "/b/2.exr"}}));
  // Sorted case-sensitively: upper-case folders come first.
  EXPECT_EQ(frameGroups({"/a/1", "/B/1", "/a/2"}),
            QList<QStringList>({{"/B/1"}, {"/a/1", "/a/2"}}));
  EXPECT_TRUE(frameGroups({}).isEmpty());
}

// The current job's frames: `paths` one per agenda item.
void showFrames(const QStringList& paths) {
  // The path reaches the model inside the result text, in its outputPaths part. An empty list
  // still sets a job, one without agenda items, which differs from update(nullptr).
  auto job = std::make_shared<type::KilnJob>();
  job->id = 77;
  int id = 0;
  for (const QString& path : paths) {
    type::KilnWork work;
    work.id = ++id;
    work.name = QString::number(id);
    work.result = QStringLiteral("done (outputPaths=%1)").arg(path);
    job->agenda.append(work);
  }
  model::DataModelManager::frameModel()->update(job);
}

std::shared_ptr<type::KilnJob> jobNumbered(int id) {
  auto job = std::make_shared<type::KilnJob>();
  job->id = id;
  return job;
}

class GuiExternalViewerOpen : public testing::Test {
 protected:
  // The frame model outlives the fixture, so the job shown is taken out again. TearDown also runs
  // after a failed ASSERT, so the job is not left behind for the next test.
  void TearDown() override { model::DataModelManager::frameModel()->update(nullptr); }
  kilntest::ScopedRecordingLauncher launcher;
  kilntest::FakeMainWindow window;
};

// The selected jobs do not enter the arguments: a start per selected job would open that many
// identical viewers on the same frames.
TEST_F(GuiExternalViewerOpen, OneStartPerFolderWithWholeArguments) {
  QStringList paths = shots("/r/shot one", 1, 3, "/shot.%1.exr");
  paths += shots("/r/two", 5, 6, "/it's \"b\".%1.exr");
  showFrames(paths);
  // Stored as the Preferences dialog writes it: the quotes come back as they were written.
  const type::ExternalViewer written(
      "rv", "/opt/rv/bin/rv",
      "-t \"{FRAME_BASENAME} view\" {FRAME_FILEPATH} -r {FRAME_START}-{FRAME_END}", true);
  const auto viewer = type::ExternalViewer::fromStoredText("rv", written.storedText());
  ASSERT_TRUE(viewer);
  // One and three selected jobs must give the same two calls, one per folder. The recorded calls
  // and the jobs outlive a pass, so both are cleared first.
  for (int selected : {1, 3}) {
    SCOPED_TRACE(selected);
    launcher->calls.clear();
    window.jobs.clear();
    for (int i = 1; i <= selected; ++i) window.jobs.append(jobNumbered(i));
    // A null entry beside real jobs does not prevent the start.
    window.jobs.append(nullptr);
    ui::openInExternalViewer(&window, *viewer);
    using Call = kilntest::RecordingLauncher::Call;
    // The lists come out this way only if the arguments are split before the tokens are filled in.
    // The quoted -t text becomes one argument, the space in /r/shot one does not split the
    // unquoted path, and the quotes in the second folder's file names are kept.
    EXPECT_EQ(
        launcher->calls,
        QList<Call>({Call{"startProcess",
                          "/opt/rv/bin/rv",
                          {"-t", "shot view", "/r/shot one/shot.0001.exr", "-r", "1-3"},
                          {}},
                     Call{"startProcess",
                          "/opt/rv/bin/rv",
                          {"-t", "it's \"b\" view", "/r/two/it's \"b\".0005.exr", "-r", "5-6"},
                          {}}}));
  }
}

TEST_F(GuiExternalViewerOpen, NothingStartsWithoutFramesOrWithoutASelectedJob) {
  const type::ExternalViewer viewer("rv", "/opt/rv/bin/rv", "{FRAME_FILEPATH}", true);
  window.jobs = {jobNumbered(1)};
  showFrames({});
  ui::openInExternalViewer(&window, viewer);
  EXPECT_TRUE(launcher->calls.isEmpty());

  showFrames({"/r/a.0001.exr"});
  // A selection of only a null entry counts as no job, though there is a frame to show.
  window.jobs = {nullptr};
  ui::openInExternalViewer(&window, viewer);
  EXPECT_TRUE(launcher->calls.isEmpty());
  // One frame: its range is 1 to 1, and the hashed path's token stays as written.
  window.jobs = {jobNumbered(1)};
  const type::ExternalViewer hashed("rv", "/v", "{FRAME_HASHED_FILEPATH} {FRAME_START}-{FRAME_END}",
                                    true);
  ui::openInExternalViewer(&window, hashed);
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls.first().arguments, QStringList({"{FRAME_HASHED_FILEPATH}", "1-1"}));
}

// ---- the actions --------------------------------------------------------------------------

class GuiExternalViewerActions : public testing::Test {
 protected:
  // The registry outlives the fixture, so the viewer actions put in it would otherwise stay for
  // later tests.
  void TearDown() override { registry->clearInternalPluginContext(ui::externalViewersGroup); }

  QStringList viewerActions() const {
    QStringList names;
    // The match is case-sensitive, so a folder called Open In is not taken for a viewer action,
    // and the job menu's other plug-ins are left out.
    for (const QString& name : registry->pluginNames("menu", "job"))
      if (name.startsWith("Open in ")) names << name;
    return names;
  }

  std::shared_ptr<plugin::PluginManager> registry = plugin::PluginManager::me();
  QMenu menu;
  QStringList opened;
  // Takes the place of a real start: running an action only notes the viewer it was given. It
  // captures the fixture, one more reason for the clearing in TearDown.
  std::function<void(const type::ExternalViewer&)> open = [this](const type::ExternalViewer& v) {
    opened << v.name() + ":" + v.executable() + ":" + v.commandLineArguments();
  };
};

TEST_F(GuiExternalViewerActions, AMalformedViewerIsSkippedAndTheOthersKeepTheirActions) {
  kilntest::RecordingLog log({"WARNING"});
  // A QVariantMap is ordered by key, so the malformed entry lies between the two good ones, and
  // the action for c off shows that skipping it does not end the walk.
  const QVariantMap viewers{
      {"b broken", "true%SEPARATOR%/usr/bin/b"},
      {"a djv", type::ExternalViewer("a djv", "/usr/bin/djv", "{FRAME_PATH}", true).storedText()},
      {"c off", type::ExternalViewer("c off", "/usr/bin/c", "x", false).storedText()}};
  menu.addAction("stale");
  ui::rebuildExternalViewerActions(viewers, &menu, open);
  EXPECT_EQ(viewerActions(), QStringList({"Open in a djv", "Open in c off"}));
  const QString warned = log->messages().join('\n');
  EXPECT_TRUE(warned.contains("'b broken' skipped")) << warned.toStdString();

  // The menu was rebuilt from the registry: the enabled viewer in "Open In".
  QMenu* folder = nullptr;
  // Only the top level is walked: the stale action must be gone from it, and the viewers' folder
  // is the entry that has both a submenu and the title Open In.
  for (QAction* action : menu.actions()) {
    EXPECT_NE(action->text(), "stale");
    if (action->menu() && action->text() == "Open In") folder = action->menu();
  }
  ASSERT_TRUE(folder);
  auto plugin = registry->plugin("menu", "job", "Open in c off");
  plugin->updateEnabled();
  EXPECT_FALSE(plugin->enabled()) << "a disabled viewer keeps its action, disabled";
  registry->plugin("menu", "job", "Open in a djv")->run(QVariant());
  // The list holds exactly this one entry, so neither the rebuild nor updateEnabled() opened a
  // viewer.
  EXPECT_EQ(opened, QStringList{"a djv:/usr/bin/djv:{FRAME_PATH}"});

  // The next rebuild drops a removed viewer and takes a changed one's new values.
  ui::rebuildExternalViewerActions(
      {{"a djv", type::ExternalViewer("a djv", "/opt/djv", "-f {FRAME_PATH}", true).storedText()}},
      &menu, open);
  EXPECT_EQ(viewerActions(), QStringList{"Open in a djv"});
  registry->plugin("menu", "job", "Open in a djv")->run(QVariant());
  EXPECT_EQ(opened.last(), "a djv:/opt/djv:-f {FRAME_PATH}");
}

}  // namespace external_viewer_actions_test
