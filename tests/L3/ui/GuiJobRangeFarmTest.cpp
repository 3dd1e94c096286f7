// A job's frame range in the main window against the simulated farm: the properties of a job
// submitted from the batch form name the form's range, and a farm job saved with Save As and
// loaded back from its file fills the form with its own range, not the last submission's.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "../plugin/internal/JobActionFixtures.h"
#include "BatchSampleForm.h"
#include "FakePrompter.h"
#include "FarmSeed.h"
#include "ListFarmTest.h"
#include "RecordingPathDialogs.h"
#include "ZxPythonAtFarm.h"
#include "plugin/PluginManager.h"
#include "plugin/internal/JobListInternalPlugins.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/SubmissionView.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/FileSystemBrowseWidget.h"
#include "util/PythonContext.h"

namespace job_range_farm_test {

using plugin::PluginManager;
using ui::KilnUIMainWindow;

class GuiJobRangeFarm : public kilntest::MainWindowFarmTest {
 protected:
  void SetUp() override {
    MainWindowFarmTest::SetUp();
    PluginManager::me()->clearInternalPluginContext("Admin");
    plugin::internal::addJobListInternalPlugins();
    // The window's deferred scan of the plug-in folders would put its own forms in place of the
    // test's.
    KilnUIMainWindow::setDeferredRun([](int, std::function<void()>) {});
    ui::widget::FileSystemBrowseWidget::setDialogs(dialogs);
    python = util::getMainKilnPythonContext();
    ASSERT_TRUE(kilntest::pointZxAtFarm(python, files.filePath("zx"), server->port(),
                                        server->subPort(), server->workerPort(0)));
    form = std::make_unique<kilntest::BatchSampleForm>();
  }
  void TearDown() override {
    window.reset();
    form.reset();
    kilntest::releaseZx(python);
    ui::widget::FileSystemBrowseWidget::setDialogs(nullptr);
    KilnUIMainWindow::setDeferredRun({});
    PluginManager::me()->clearInternalPluginContext("Admin");
    MainWindowFarmTest::TearDown();
  }

  // The window open on the farm's `jobs` jobs, with job `id` selected.
  void openOn(int jobs, int id) {
    window = std::make_unique<KilnUIMainWindow>();
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->init();
    ASSERT_TRUE(kilntest::holdsRows(window->mainJobDock(), jobs));
    window->form()->jobPropertiesDock->show();
    window->form()->jobPropertiesDock->raise();
    window->selectJob(id);
  }

  QString properties() const { return window->form()->jobPropertiesText->toPlainText(); }

  QTemporaryDir files;
  PythonQtObjectPtr python;
  std::shared_ptr<kilntest::RecordingPathDialogs> dialogs =
      std::make_shared<kilntest::RecordingPathDialogs>();
  FakePrompter prompter;
  ui::dialog::ScopedPrompter prompting{prompter};
  std::unique_ptr<kilntest::BatchSampleForm> form;
  std::unique_ptr<KilnUIMainWindow> window;
};

TEST_F(GuiJobRangeFarm, ASubmittedJobsPropertiesNameTheRangeOfItsForm) {
  ASSERT_EQ(form->submit("1-3"), 1) << prompter.asked.join('\n').toStdString();
  openOn(1, 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return properties().startsWith("Job ID: 1\n"); }, 10000))
      << properties().toStdString();
  EXPECT_TRUE(properties().contains("\nRange: 1-3\n")) << properties().toStdString();
  EXPECT_TRUE(properties().contains("\nTasks / Frames: 3 (")) << properties().toStdString();
}

TEST_F(GuiJobRangeFarm, AFarmJobSavedToAFileLoadsBackWithItsOwnRange) {
  // A job of the farm's own, frames 1-7, then the user's last submission, frames 1-3.
  ASSERT_EQ(submit({farmsim::sampleJob(1)}), std::vector<int>{1});
  ASSERT_EQ(form->submit("1-3"), 2) << prompter.asked.join('\n').toStdString();
  openOn(2, 1);
  QTreeView* view = window->mainJobDock()->treeView();
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);

  const QString saved = files.filePath("sample.xja");
  dialogs->answers = {saved};
  ASSERT_TRUE(kilntest::triggerMenuEntry(view, view, QPoint(1, 1), "Save As"));
  ASSERT_TRUE(QFileInfo::exists(saved)) << prompter.asked.join('\n').toStdString();

  dialogs->answers = {saved};
  window->loadJobFromFile();
  ui::SubmissionView* shown = form->form().view();
  ASSERT_TRUE(shown && shown->isVisible()) << prompter.asked.join('\n').toStdString();
  EXPECT_EQ(form->range(), "1-7");
  shown->reject();
}

}  // namespace job_range_farm_test
