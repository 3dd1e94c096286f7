// Named window layouts: the Layout menu, the built-in files and what applying them shows, user
// layouts in the desktop's "Layouts" folder, and the layout manager's refusals.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "AssertionText.h"
#include "LayoutReadBack.h"
#include "ModalAnswers.h"
#include "OffscreenScreen.h"
#include "QtPrinters.h"
#include "ScopedAdministrator.h"
#include "WindowState.h"
#include "XvfbScreen.h"
#include "config/InternalConfigManager.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/LayoutManager.h"
#include "ui/util/ScreenFit.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/TimeGraphWidget.h"

namespace window_layouts_test {

using kilntest::ModalAnswers;
using ui::KilnUIMainWindow;
using ui::LayoutManager;

// Also reads resource paths starting with ":/". A file that cannot be opened gives the marker text
// instead of empty bytes, so a missing file is not mistaken for an empty one.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the folders on the way first, because QFile does not. A failed ASSERT_TRUE leaves just
// this function, and it requires the return type to be void. The file is closed and its bytes
// written out when it goes out of scope.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The menu as text: sections as "[title]", entries by their text.
QStringList menuEntries(const KilnUIMainWindow& window) {
  QStringList entries;
  // A titled section in a QMenu is a separator action that carries text, which is how headings are
  // told from entries.
  for (QAction* action : window.form()->menuLayout->actions())
    entries.append(action->isSeparator() ? "[" + action->text() + "]" : action->text());
  return entries;
}

// Walks the menu in order and remembers the last heading passed, because the same text can stand
// under two of them: "Artist" may be a built-in and a user layout. Gives null when the section has
// no such entry. The action belongs to the menu, and saving rebuilds the menu, so look the entry
// up again after a save instead of keeping the pointer.
QAction* entry(const KilnUIMainWindow& window, const QString& section, const QString& text) {
  QString current;
  for (QAction* action : window.form()->menuLayout->actions()) {
    if (action->isSeparator())
      current = action->text();
    else if (current == section && action->text() == text)
      return action;
  }
  return nullptr;
}

// A home of the test's own, so the desktop's "Layouts" folder is a temporary one, and a layout
// manager that reads it anew.
class GuiWindowLayouts : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() keeps the test body from running, so no test works on layouts
    // without a valid temporary home.
    ASSERT_TRUE(home.isValid());
    savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Comes after HOME is changed: the next use of the manager then finds the temporary folder,
    // not layouts read for an earlier home.
    LayoutManager::release();
    kilntest::clearWindowState();
  }
  void TearDown() override {
    // Drops the manager filled from the temporary home, so that the next test does not see layouts
    // from a folder about to be deleted.
    LayoutManager::release();
    qputenv("HOME", savedHome);
    kilntest::clearWindowState();
  }
  // Gives the path only and does not create the folder; writeBytes() or the first save does that.
  QString layouts() const { return home.filePath("Desktop/Layouts"); }

  // Each test gets a new fixture and so an empty home. The folder is deleted with this member,
  // after TearDown() has run.
  QTemporaryDir home;
  QByteArray savedHome;
};

TEST_F(GuiWindowLayouts, MenuHasTheBuiltInsTheUsersLayoutsAndTheTools) {
  // The files are in place before the window is built, so that its first menu can list them. The
  // user's "Artist" deliberately has the name of a built-in layout, and both must appear, each
  // under its own heading.
  writeBytes(layouts() + "/Mine.geo", "g");
  writeBytes(layouts() + "/Mine.sta", "s");
  writeBytes(layouts() + "/Artist.geo", "g");
  writeBytes(layouts() + "/Artist.sta", "s");
  KilnUIMainWindow window;
  EXPECT_EQ(menuEntries(window), QStringList({"[Built-in Layouts]", "Admin", "Artist", "Detailed",
                                              "Wrangler", "[User Layouts]", "Artist", "Mine",
                                              "[Tools]", "Save Layout", "Remove Layout(s)"}));
  // A layout is a list of two byte arrays, geometry first and state second.
  EXPECT_EQ(LayoutManager::me()->layout("User", "Mine"), QList<QByteArray>({"g", "s"}));
  // The built-in "Artist" still has its shipped state despite the user's pair of that name.
  // value(1) gives empty bytes for a list that is too short, so a missing layout fails the check
  // instead of crashing.
  EXPECT_EQ(LayoutManager::me()->layout("Built-in", "Artist").value(1),
            fileBytes(":/resources/layouts/Artist.sta"));
}

TEST_F(GuiWindowLayouts, ASavedLayoutIsAFilePairThatOutlivesTheProcess) {
  QByteArray geometry, state;
  {
    KilnUIMainWindow window;
    window.loadUIState();
    // The layout the window starts with hides this dock. Showing it gives the saved layout a
    // visible difference to look for later.
    window.form()->consoleDock->show();
    QStringList seen;
    // The answer is prepared before the trigger because the name dialog is modal and the call does
    // not return until it is answered.
    ModalAnswers answers({ModalAnswers::text("Mine", &seen)});
    entry(window, "Tools", "Save Layout")->trigger();
    EXPECT_EQ(seen, QStringList({"Layout Name|Please enter a name for the layout"}));
    // Nothing changes the window between the save and these two calls, so they must give the same
    // bytes as the two files.
    geometry = window.saveGeometry();
    state = window.saveLayout();
    EXPECT_NE(entry(window, "User Layouts", "Mine"), nullptr) << "listed at once";
  }
  EXPECT_EQ(fileBytes(layouts() + "/Mine.geo"), geometry);
  EXPECT_EQ(fileBytes(layouts() + "/Mine.sta"), state);

  LayoutManager::release();  // a new start
  kilntest::clearWindowState();
  KilnUIMainWindow window;
  window.loadUIState();
  // The dock must be hidden at this point, otherwise the final check would pass without the layout
  // having done anything.
  ASSERT_TRUE(window.form()->consoleDock->isHidden()) << "Wrangler hides it";
  QAction* mine = entry(window, "User Layouts", "Mine");
  ASSERT_NE(mine, nullptr);
  mine->trigger();
  EXPECT_FALSE(window.form()->consoleDock->isHidden());
}

TEST_F(GuiWindowLayouts, ANameThatCouldLeaveTheFolderIsAskedForAgain) {
  KilnUIMainWindow window;
  QStringList seen;
  // Five refused names and one good one. The first three contain a slash or a backslash, the
  // fourth is blank, and ".." is refused although it contains neither. Six prompts seen means that
  // each refusal led to another question and "Fine" ended the loop.
  ModalAnswers answers({ModalAnswers::text("../Escaped", &seen), ModalAnswers::text("a/b", &seen),
                        ModalAnswers::text("a\\b", &seen), ModalAnswers::text("  ", &seen),
                        ModalAnswers::text("..", &seen), ModalAnswers::text("Fine", &seen)});
  window.saveCurrentLayout(false);
  EXPECT_EQ(seen.size(), 6);
  // Index 1 is the second prompt, the first one asked after a refusal, and it spells out the rule.
  EXPECT_TRUE(seen.value(1).endsWith("(not blank, no \"/\" or \"\\\")"))
      << seen.value(1).toStdString();
  QDir folder(layouts());
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList({"Fine.geo", "Fine.sta"}));
  // "../Escaped" taken as a path would land one level above "Layouts", so the parent folder is
  // checked for files too.
  EXPECT_EQ(QDir(home.filePath("Desktop")).entryList(QDir::Files), QStringList());
  EXPECT_FALSE(QFile::exists(home.filePath("Desktop/Escaped.geo")));
}

TEST_F(GuiWindowLayouts, ACancelledNameSavesNothingButRebuildsTheMenu) {
  KilnUIMainWindow window;
  // A planted entry that no layout stands for; it can disappear only if the menu is really
  // rebuilt.
  window.form()->menuLayout->addAction("stale");
  ModalAnswers answers({ModalAnswers::cancel()});
  window.saveCurrentLayout(false);
  EXPECT_EQ(answers.answered(), 1);
  // Either outcome is accepted: the folder does not exist, or it exists and is empty.
  EXPECT_FALSE(QDir(layouts()).exists() && !QDir(layouts()).isEmpty());
  EXPECT_FALSE(menuEntries(window).contains("stale"));
  EXPECT_TRUE(LayoutManager::layoutNames("User").isEmpty());
}

TEST_F(GuiWindowLayouts, UserFolderPairsAreReadByTheirOwnNames) {
  writeBytes(layouts() + "/Lonely.geo", "g");        // its ".sta" is missing: skipped
  writeBytes(layouts() + "/Orphan.sta", "s");        // no ".geo": not a layout
  // Removing every ".geo" from this name would leave "mymetry", and cutting at the first dot would
  // leave "my". The expected "my.geometry" shows that just the last suffix is taken off.
  writeBytes(layouts() + "/my.geometry.geo", "g2");  // only the suffix goes
  writeBytes(layouts() + "/my.geometry.sta", "s2");
  // This pair is complete, yet it is not listed: the suffix is matched with its letter case.
  writeBytes(layouts() + "/Upper.GEO", "g3");
  writeBytes(layouts() + "/Upper.sta", "s3");
  // Complete as well, but in a subfolder, and those are not searched.
  writeBytes(layouts() + "/deeper/Below.geo", "g4");
  writeBytes(layouts() + "/deeper/Below.sta", "s4");
  EXPECT_EQ(LayoutManager::layoutNames("User"), QStringList({"my.geometry"}));
  EXPECT_EQ(LayoutManager::me()->layout("User", "my.geometry"), QList<QByteArray>({"g2", "s2"}));
}

TEST_F(GuiWindowLayouts, RefusalsOfTheLayoutManager) {
  KilnUIMainWindow window;
  // Each case has one thing wrong. An unknown context gets two different texts: asking for names
  // lists the contexts there are, while applying reports the layout as missing under the joined
  // name 'Nope::Admin'.
  const std::pair<std::function<void()>, QString> cases[] = {
      {[] { LayoutManager::layoutNames("Nope"); },
       "Invalid layout context 'Nope', available contexts are (Built-in, User)"},
      {[] { LayoutManager::applyLayout(nullptr, "Built-in", "Admin"); },
       "Trying to apply a layout to an invalid window"},
      {[&window] { LayoutManager::applyLayout(&window, "Built-in", "Gone"); },
       "Trying to apply a missing layout ('Built-in::Gone')"},
      {[&window] { LayoutManager::applyLayout(&window, "Nope", "Admin"); },
       "Trying to apply a missing layout ('Nope::Admin')"},
  };
  for (const auto& [call, message] : cases) EXPECT_EQ(kilntest::assertionText(call), message);
}

TEST_F(GuiWindowLayouts, AUserLayoutNamedLikeABuiltInOneAppliesItsOwn) {
  {
    KilnUIMainWindow window;
    // The user's "Artist" is saved from the look of "Admin", so the two layouts of that name
    // differ in content: the built-in one hides the worker dock, the saved one shows it and hides
    // the job dock.
    window.applyLayout("Built-in", "Admin");
    ModalAnswers answers({ModalAnswers::text("Artist")});
    window.saveCurrentLayout(false);
  }
  // Forces the saved pair to be read from disk again for the second window.
  LayoutManager::release();
  KilnUIMainWindow window;
  entry(window, "Built-in Layouts", "Artist")->trigger();
  EXPECT_TRUE(window.mainWorkerDock()->isHidden());
  entry(window, "User Layouts", "Artist")->trigger();
  EXPECT_FALSE(window.mainWorkerDock()->isHidden());
  EXPECT_TRUE(window.mainJobDock()->isHidden());
}

// ---- the built-in files ---------------------------------------------------------------------

TEST(GuiLayoutFiles, TheGeneratorWritesTheCheckedInFiles) {
  QTemporaryDir out;
  QProcess generator;
  // Joins error output to normal output, so that the failure message below contains both.
  generator.setProcessChannelMode(QProcess::MergedChannels);
  generator.start(QStringLiteral(KILN_LAYOUTGEN), {out.path()});
  // Waits up to one minute. The exit code means something only once the process has finished.
  ASSERT_TRUE(generator.waitForFinished(60000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString();
  const QString shipped = QStringLiteral(KILN_SOURCE_DIR "/resources/layouts");
  QStringList written = QDir(out.path()).entryList(QDir::Files);
  EXPECT_EQ(written, QDir(shipped).entryList(QDir::Files));
  // Four built-in layouts with two files each. The number also keeps the test from passing when
  // both folders are empty.
  EXPECT_EQ(written.size(), 8);
  // Three copies must agree byte for byte: what the generator writes now, what is in the source
  // tree and what is compiled into the resources. A change to the layout table therefore needs the
  // files written again and the program rebuilt.
  for (const QString& file : written) {
    EXPECT_EQ(fileBytes(out.filePath(file)), fileBytes(shipped + "/" + file))
        << file.toStdString() << ": run layoutgen resources/layouts and check the result";
    EXPECT_EQ(fileBytes(":/resources/layouts/" + file), fileBytes(shipped + "/" + file))
        << file.toStdString() << " in the resources";
  }
}

// The record lists and the dependency graph show ten rows of text or more in every built-in
// layout at the window's heights on common screens, and so does the graph's dock when the user
// turns it on where a layout left it hidden.
TEST_F(GuiWindowLayouts, RecordListsAndTheGraphShowTenRowsWhereverTheyShow) {
  kilntest::ScopedAdministrator admin(true);
  KilnUIMainWindow window;
  ui::KilnUIMainWindowForm* form = window.form();
  // This list and the next one run in parallel: the widget at index i is the one measured for the
  // dock at index i, so both must keep the same order.
  const QList<QDockWidget*> docks{form->framesDock, form->instancesDock, form->runningInstancesDock,
                                  form->dependencyGraphDock};
  const QList<QWidget*> lists{form->framesTree, form->instancesTree, form->runningInstancesWidget,
                              form->dependencyGraph};
  // Measured in the list's own font and not as fixed pixels: a line height of 15 would ask for
  // 150.
  const int tenRows = 10 * form->framesTree->fontMetrics().height();
  for (const QSize size : {QSize(1233, 1080), QSize(1233, 768)}) {
    window.resize(size);
    window.show();
    for (const auto& layout : layoutgen::builtInLayouts()) {
      window.applyLayout("Built-in", layout.name);
      for (qsizetype i = 0; i < docks.size(); ++i) {
        if (docks[i]->isHidden()) continue;
        // A dock tabbed behind another is not hidden, but its content may not have its real size
        // yet. Raising it and letting the pending events run makes the height worth reading.
        docks[i]->raise();
        QCoreApplication::processEvents();
        EXPECT_GE(lists[i]->height(), tenRows) << layout.name.toStdString() << " " << size.height()
                                               << " " << docks[i]->objectName().toStdString();
      }
    }
    window.applyLayout("Built-in", "Wrangler");
    // The action toggles, so the dock has to be hidden first; otherwise the trigger would turn it
    // off.
    ASSERT_TRUE(form->dependencyGraphDock->isHidden());
    form->dependencyGraphDock->toggleViewAction()->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->dependencyGraph->isVisible());
    EXPECT_GE(form->dependencyGraph->height(), tenRows) << size.height();
  }
}

// A job of three frames of 10, 20 and 40 seconds run by instance 0, which the history shows
// running from the start to the end.
std::shared_ptr<type::KilnJob> threeFrameJob() {
  // The start is a fixed second that runningHistory() repeats, so the two must be changed
  // together. The end at 70 seconds is the sum 10 + 20 + 40.
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1704445387);
  auto job = std::make_shared<type::KilnJob>();
  job->id = 7;
  type::KilnSubJob instance;
  instance.id = 0;
  job->subJobs.append(instance);
  job->timeStart = start;
  job->timeComplete = start.addSecs(70);
  job->lastUpdate = start.addSecs(70);
  // Offset of the next frame from the start. The frames follow one another without gaps and run
  // from 0 to 10, 10 to 30 and 30 to 70 seconds.
  int at = 0;
  for (int seconds : {10, 20, 40}) {
    type::KilnWork work;
    work.status = QStringLiteral("complete");
    work.timeStart = start.addSecs(at);
    work.timeComplete = start.addSecs(at + seconds);
    work.subId = 0;
    job->agenda.append(work);
    at += seconds;
  }
  return job;
}

// One history line in which "7.0" is the job id and the instance id from threeFrameJob(). The time
// is written from the same second as the job's start.
QList<QString> runningHistory() {
  return {QStringLiteral("[%1]  7.0 - subjob state: running")
              .arg(QDateTime::fromSecsSinceEpoch(1704445387).toString("MMM d, yyyy H:mm:ss"))};
}

// Rounds outwards to whole numbers, for failure messages only; the checks themselves compare the
// exact rectangles.
std::string textOf(const QRectF& rect) {
  return testing::PrintToString(rect.toAlignedRect());
}

// What a view shows of its scene.
QRectF seenOf(const QGraphicsView* view) {
  // Mapping to the scene gives a polygon, because a view may be rotated. Its bounding rectangle is
  // what contains() can be asked about.
  return view->mapToScene(view->viewport()->rect()).boundingRect();
}

// The time graphs turned on where a built-in layout left them hidden get room for a graph
// whole, its axes, values and labels, at the window's size on common screens; and the window
// stays on the screen.
TEST(GuiLayoutScreens, TheTimeGraphsTurnedOnShowTheirAxesAndScales) {
  // The second argument is the full name of this test, so renaming the test means changing it here
  // too.
  KILN_ON_OFFSCREEN_SCREENS("KILN_LAYOUT_TIME_GRAPHS",
                            "GuiLayoutScreens.TheTimeGraphsTurnedOnShowTheirAxesAndScales",
                            QSize(1920, 1080), QSize(1366, 768));
  kilntest::ScopedAdministrator admin(true);
  // A static setting that outlives the window. It is set before the window is built and put back
  // to false at the end, so that later tests in the same process do not inherit it.
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  kilntest::clearWindowState();
  ui::fitWindowsWhenShown();
  {
    KilnUIMainWindow window;
    window.loadUIState();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ui::KilnUIMainWindowForm* form = window.form();
    ui::widget::TimeGraphWidget* graph = form->timeGraph;
    auto* tabs = graph->findChild<QTabWidget*>();
    auto* frames = graph->findChild<QGraphicsView*>("frameChartView");
    auto* timeline = graph->findChild<QGraphicsView*>("instanceChartView");
    const QRect available = window.screen()->availableGeometry();
    for (const auto& layout : layoutgen::builtInLayouts()) {
      const std::string name = layout.name.toStdString();
      window.applyLayout("Built-in", layout.name);
      // Checked before the trigger because the action toggles: on a dock already shown it would
      // hide the graph.
      ASSERT_TRUE(form->timeGraphDock->isHidden()) << name;
      form->timeGraphDock->toggleViewAction()->trigger();
      // History and job are both handed over before initGraphs() is called, and the scenes are
      // measured after it.
      graph->setHistory(runningHistory());
      graph->setJob(threeFrameJob());
      graph->initGraphs();
      // The views are on different tabs, and a page behind gets its final size when it comes
      // forward. Each is therefore made current and given 50 ms before it is measured.
      tabs->setCurrentIndex(0);
      QTest::qWait(50);
      EXPECT_TRUE(frames->isVisible()) << name;
      // The visible part must contain the bounds of all items, so an axis label cut off at the
      // edge fails even when the bars themselves fit.
      EXPECT_TRUE(seenOf(frames).contains(graph->frameScene()->itemsBoundingRect()))
          << name << ": sees " << textOf(seenOf(frames)) << " of "
          << textOf(graph->frameScene()->itemsBoundingRect());
      tabs->setCurrentIndex(1);
      QTest::qWait(50);
      EXPECT_TRUE(seenOf(timeline).contains(graph->timelineScene()->itemsBoundingRect()))
          << name << ": sees " << textOf(seenOf(timeline)) << " of "
          << textOf(graph->timelineScene()->itemsBoundingRect());
      // Nor does the room it takes squeeze another dock below its own least size.
      for (QDockWidget* dock : kilntest::windowDocks(window))
        if (dock->isVisible() && !dock->isFloating())
          EXPECT_GE(dock->height(), dock->minimumSizeHint().height())
              << name << ": " << dock->objectName().toStdString();
      // frameGeometry() includes the title bar and borders, where geometry() would let them hang
      // off the screen unnoticed.
      EXPECT_TRUE(available.contains(window.frameGeometry()))
          << name << ": " << textOf(window.frameGeometry());
      // Turned off again, so that the graph is not carried into the next layout.
      form->timeGraphDock->toggleViewAction()->trigger();
    }
  }
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
  kilntest::clearWindowState();
}

// On a real display: each built-in layout shows exactly its row of the table, in place and
// with its tabs in front, and leaves the window's size alone.
TEST(GuiLayoutFilesScreen, EachBuiltInLayoutShowsItsRow) {
  KILN_ON_XVFB_SCREEN("KILN_LAYOUT_SCREEN", "GuiLayoutFilesScreen.*");
  kilntest::ScopedAdministrator admin(true);
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(true);
  kilntest::clearWindowState();
  {
    KilnUIMainWindow window;
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Read after the window is exposed, since the size it really gets may differ from the one
    // asked for.
    const QSize size = window.size();
    for (const auto& layout : layoutgen::builtInLayouts()) {
      window.applyLayout("Built-in", layout.name);
      QTest::qWait(50);
      const std::string name = layout.name.toStdString();
      // The shown docks are compared as a whole with the table row, so a dock too many fails just
      // like a missing one.
      EXPECT_EQ(kilntest::shownDocks(window), kilntest::namedDocks(layout, window)) << name;
      // The two side areas are compared separately, which catches a dock that is shown but on the
      // wrong side.
      for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea})
        EXPECT_EQ(kilntest::readArea(window, area), kilntest::tableArea(layout, area)) << name;
      EXPECT_EQ(window.size(), size) << name;
      if (layout.name == "Admin") {
        // The picture goes next to the test program, where the look can be judged by eye. save()
        // returns false when the file cannot be written, and that fails the test.
        const QString shot = QCoreApplication::applicationDirPath() + "/layout-Admin.png";
        EXPECT_TRUE(window.grab().save(shot)) << shot.toStdString();
      }
    }
  }
  // Reached after the window is gone, and restores the value that other tests in this process
  // start from.
  config::InternalConfigManager::overrideSupportsCentralizedPreferences(false);
  kilntest::clearWindowState();
}

}  // namespace window_layouts_test
