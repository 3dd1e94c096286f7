// The main window's menu actions and what its detail docks do as they are shown and hidden.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ListFarmTest.h"
#include "ModalAnswers.h"
#include "QtPrinters.h"
#include "RecordingLauncher.h"
#include "ScopedAdministrator.h"
#include "ScopedConfigValue.h"
#include "config/Constants.h"
#include "config/InternalConfigManager.h"
#include "model/DataModelManager.h"
#include "model/FrameModel.h"
#include "platform/SystemInfo.h"
#include "platform/SystemLauncher.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/dialog/DatabaseAdminDialog.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/PreviewWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "util/PythonContext.h"

namespace main_window_actions_test {

namespace constants = config::constants;
using kilntest::ModalAnswers;
using ui::KilnUIMainWindow;

// ---- extra list docks -----------------------------------------------------------------------

class GuiMainWindowActions : public kilntest::MainWindowFarmTest {};

TEST_F(GuiMainWindowActions, AddedListDocksAskUntilTheirNameIsNew) {
  KilnUIMainWindow window;
  QStringList seen;
  {
    ModalAnswers answers({ModalAnswers::text("Render", &seen)});
    window.form()->addCustomJobView->trigger();
  }
  {
    // Taken, then cancelled (which asks again), then a new name.
    ModalAnswers answers({ModalAnswers::text("Render", &seen), ModalAnswers::text("Render", &seen),
                          ModalAnswers::cancel(&seen), ModalAnswers::text("Comp", &seen)});
    window.form()->addCustomJobView->trigger();
  }
  {
    ModalAnswers answers({ModalAnswers::text("Render", &seen)});
    window.form()->addCustomWorkerView->trigger();
  }
  {
    ModalAnswers answers({ModalAnswers::cancel(&seen)});
    window.form()->addCustomWorkerView->trigger();
  }
  const QString first = "Enter dock name|Dock name";
  const QString again = "Dock of that name already exists|Unique dock name";
  EXPECT_EQ(seen, QStringList({first, first, again, again, again, first, first}));
  EXPECT_EQ(window.customDocks().keys(),
            QStringList({"Jobs (Comp)", "Jobs (Render)", "Workers (Render)"}));
  EXPECT_EQ(window.customDocks().value("Jobs (Comp)")->type(), constants::modelListJob);
  EXPECT_EQ(window.customDocks().value("Workers (Render)")->type(), constants::modelListWorker);
  EXPECT_TRUE(window.customDocks().value("Workers (Render)")->isVisibleTo(&window));
}

// ---- menus without a farm ---------------------------------------------------------------------

TEST(GuiMainWindowMenus, EachDataIntegrityCheckHandsItsOperationToTheCheckDialog) {
  kilntest::ScopedAdministrator admin(true);
  KilnUIMainWindow window;
  const std::pair<const char*, const char*> rows[] = {
      {"actionRun_All_Checks", "all"},
      {"actionClear_References", "ghost-workers"},
      {"actionClear_References_to_Removed_Jobs", "ghost-jobs"},
      {"actionCheck_for_Inactive_Jobs_with_Running_Work_and_or_Instances", "running-work"},
      {"actionCheck_for_Jobs_stuck_in_a_registering_state_for_longer_than_an_hour",
       "registering-jobs"},
      {"actionRemove_workers_with_00_00_00_00_00_00_MAC_address", "all-zero-mac"},
      {"actionRelease_Global_Resources_Assigned_to_Non_existant_Jobs_or_Workers",
       "global-resources"},
      {"actionCheck_for_Jobs_Missing_Work_and_or_Instances", "job-missing"},
  };
  for (const auto& [name, operation] : rows) {
    QString seen;
    bool parentless = false;
    ModalAnswers answers({[&](QWidget* modal) {
      auto* check = qobject_cast<ui::dialog::DatabaseAdminDialog*>(modal);
      if (check) {
        seen = check->operationArgument();
        parentless = check->parentWidget() == nullptr;
      }
      ModalAnswers::reject(modal);
    }});
    auto* action = window.findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    EXPECT_EQ(seen, operation) << name;
    EXPECT_TRUE(parentless) << name;
  }
}

TEST(GuiMainWindowMenus, AboutNamesTheReleaseAndTheSupervisorFacts) {
  struct Case {
    QVariantMap information;
    QString text;
  };
  const Case cases[] = {
      {{}, "Kiln UI (-)\n"},
      {{{"releaseString", "7.5"},
        {"changelistString", "1234"},
        {constants::supervisorAddress, "farm"},
        {constants::supervisorVersion, "7.6"}},
       "Kiln UI (7.5-1234)\n\nSupervisor - farm\nSupervisor Version - 7.6"},
  };
  KilnUIMainWindow window;
  for (const Case& c : cases) {
    kilntest::ScopedConfigValue information(constants::configKilnSupervisorInformation,
                                            c.information);
    QString title, text;
    ModalAnswers answers({[&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        title = box->windowTitle();
        text = box->text();
      }
      ModalAnswers::reject(modal);
    }});
    window.form()->aboutAction->trigger();
    EXPECT_EQ(title, "About Kiln UI");
    EXPECT_EQ(text, c.text);
  }
}

TEST(GuiMainWindowMenus, FoldersOpenThroughTheLauncherSkippingWhatIsNoFolder) {
  QTemporaryDir extra;
  QFile file(extra.filePath("plain.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  kilntest::ScopedConfigValue paths(
      constants::configSubmissionAdditionalPluginPaths,
      QStringList{extra.path() + "/gone", extra.filePath("plain.txt"), extra.path()});
  kilntest::ScopedRecordingLauncher launcher;
  KilnUIMainWindow window;
  window.form()->openPluginDirectoryAction->trigger();
  platform::SystemInfo::setOs(constants::stringPlatformWindows);
  window.form()->openPluginDirectoryAction->trigger();
  platform::SystemInfo::setOs(QString());
  window.form()->openSettingsPathAction->trigger();

  QStringList opened;
  for (const auto& call : launcher->calls) {
    EXPECT_EQ(call.what, "openFolder");
    opened.append(call.program);
  }
  const QString windowsPath = QString(extra.path()).replace('/', '\\');
  const QString settingsFolder =
      QFileInfo(config::InternalConfigManager::settings()->fileName()).absolutePath();
  EXPECT_EQ(opened, QStringList({util::pluginsDirectory(), extra.path(), util::pluginsDirectory(),
                                 windowsPath, settingsFolder}));
}

// On a desktop without the program an action starts, the window says so, naming it: once for
// each action, however many folders it was to open.
TEST(GuiMainWindowMenus, AnActionWhoseProgramCannotStartSaysSoInTheWindow) {
  QTemporaryDir folder;
  const QString opener = folder.filePath("xdg-open");  // not there
  kilntest::ScopedConfigValue paths(constants::configSubmissionAdditionalPluginPaths,
                                    QStringList{folder.path()});
  const auto saved = platform::setLauncher(
      std::make_shared<platform::SystemLauncher>(QStringList{folder.filePath("terminal")}, opener));
  const auto restore = qScopeGuard([&saved] { platform::setLauncher(saved); });
  KilnUIMainWindow window;
  for (QAction* action :
       {window.form()->openSettingsPathAction, window.form()->openPluginDirectoryAction}) {
    SCOPED_TRACE(action->text().toStdString());
    QStringList told;
    ModalAnswers answers({[&told, &window](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      told << (box && box->parentWidget() == &window ? box->windowTitle() + '|' + box->text()
                                                     : QStringLiteral("not the window's box"));
      ModalAnswers::reject(modal);
    }});
    action->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 5000));
    QTest::qWait(100);  // no second message follows
    EXPECT_EQ(told, QStringList("Could not start program|Could not start " + opener +
                                ": it is not installed or cannot be run."));
    EXPECT_EQ(answers.answered(), 1);
  }
}

// Receives the addresses the desktop would open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.append(url); }
};

TEST(GuiMainWindowMenus, DocumentationOpensTheConfiguredAddresses) {
  UrlRecorder recorder;
  QDesktopServices::setUrlHandler("https", &recorder, "open");
  KilnUIMainWindow window;
  window.form()->kilnUIDocumentationAction->trigger();
  window.form()->kilnDocumentationAction->trigger();
  QDesktopServices::unsetUrlHandler("https");
  EXPECT_EQ(recorder.urls, QList<QUrl>({QUrl(constants::urlDocumentationKilnUI),
                                        QUrl(constants::urlDocumentationKiln)}));
}

// ---- detail docks -------------------------------------------------------------------------

TEST(GuiMainWindowDocks, ThePreviewPanelLivesWhileItsDockIsShownInPlace) {
  kilntest::clearWindowState();
  KilnUIMainWindow window;
  QDockWidget* dock = window.form()->previewDock;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  dock->show();
  dock->raise();
  QTRY_VERIFY(window.detailPanels().preview.widget() != nullptr);
  QPointer<ui::widget::PreviewWidget> first = window.detailPanels().preview.widget();
  EXPECT_EQ(dock->widget(), first.data());
  EXPECT_FALSE(window.detailPanels().preview.pending()) << "filled for the current job";

  dock->hide();
  QTRY_VERIFY(first.isNull());
  EXPECT_EQ(window.detailPanels().preview.widget(), nullptr);

  dock->show();
  QTRY_VERIFY(window.detailPanels().preview.widget() != nullptr);
  EXPECT_NE(window.detailPanels().preview.widget(), first.data());
  QPointer<ui::widget::PreviewWidget> second = window.detailPanels().preview.widget();
  // Shown again while it exists: filled only when a preview waits.
  window.detailPanels().preview.pending() = true;
  emit dock->visibilityChanged(true);
  EXPECT_FALSE(window.detailPanels().preview.pending());
  EXPECT_EQ(window.detailPanels().preview.widget(), second.data());

  // Moved to another area: dropped until shown again.
  window.addDockWidget(Qt::RightDockWidgetArea, dock);
  QTRY_VERIFY(second.isNull());
}

TEST(GuiMainWindowDocks, ThumbnailsAreLaidOutOnShowingOnlyWhenWaiting) {
  // The frames of a job an earlier window showed would fill the viewer.
  model::DataModelManager::frameModel()->update(nullptr);
  KilnUIMainWindow window;
  QDockWidget* dock = window.form()->thumbnailsDock;
  // A fill starts from an empty viewer: the entry shows whether one ran.
  ui::widget::ThumbnailViewer* viewer = window.form()->thumbnailViewer;
  viewer->addImage(QStringLiteral("/nowhere/frame.0001.exr"));
  const auto shownItems = [viewer] { return viewer->scene()->items().size(); };
  const qsizetype entry = shownItems();
  ASSERT_GT(entry, 0);
  emit dock->visibilityChanged(true);
  EXPECT_EQ(shownItems(), entry);
  window.detailPanels().thumbnails.pending() = true;
  emit dock->visibilityChanged(false);
  EXPECT_EQ(shownItems(), entry);
  emit dock->visibilityChanged(true);
  EXPECT_EQ(shownItems(), 0);
  EXPECT_FALSE(window.detailPanels().thumbnails.pending());
}

TEST(GuiMainWindowDocks, RefreshButtonsDoNothingBeforeAJob) {
  KilnUIMainWindow window;
  for (QToolButton* button :
       {window.form()->refreshFramesButton, window.form()->refreshInstancesButton}) {
    emit button->released();
    EXPECT_EQ(window.currentJob(), nullptr);
    EXPECT_FALSE(window.lastJobRefresh().isValid());
  }
}

}  // namespace main_window_actions_test

#include "GuiMainWindowActionsTest.moc"
