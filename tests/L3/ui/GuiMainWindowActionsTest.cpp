// The main window's menu actions and what its detail docks do as they are shown and hidden.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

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
#include "platform/Launch.h"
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

// Each trigger opens name prompts that the queued ModalAnswers reply to in order. The `seen` list
// is shared by all four blocks, so it ends up as one log of every prompt in sequence.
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
    // "Render" is taken by the first block, so the action prompts again. Cancelling that second
    // kind of prompt does not end the action, and only the new name "Comp" does: four prompts for
    // one dock.
    window.form()->addCustomJobView->trigger();
  }
  {
    ModalAnswers answers({ModalAnswers::text("Render", &seen)});
    // The same name is accepted at once for a worker list, because a dock is keyed by its kind and
    // name together: "Workers (Render)" does not clash with "Jobs (Render)".
    window.form()->addCustomWorkerView->trigger();
  }
  {
    ModalAnswers answers({ModalAnswers::cancel(&seen)});
    // Cancelling the very first prompt does end the action: it adds one entry to the log and no
    // dock.
    window.form()->addCustomWorkerView->trigger();
  }
  const QString first = "Enter dock name|Dock name";
  const QString again = "Dock of that name already exists|Unique dock name";
  // Seven prompts by block: 1 for the first dock, 1 + 3 for the taken name, 1 for the worker list
  // and 1 for the cancelled one.
  EXPECT_EQ(seen, QStringList({first, first, again, again, again, first, first}));
  // The keys are expected in alphabetical order, not in order of creation: "Render" was added
  // before "Comp".
  EXPECT_EQ(window.customDocks().keys(),
            QStringList({"Jobs (Comp)", "Jobs (Render)", "Workers (Render)"}));
  EXPECT_EQ(window.customDocks().value("Jobs (Comp)")->type(), constants::modelListJob);
  EXPECT_EQ(window.customDocks().value("Workers (Render)")->type(), constants::modelListWorker);
  // The window itself is never shown here, so isVisible() would be false. isVisibleTo() asks
  // whether the dock would appear if the window did.
  EXPECT_TRUE(window.customDocks().value("Workers (Render)")->isVisibleTo(&window));
}

// ---- menus without a farm ---------------------------------------------------------------------

TEST(GuiMainWindowMenus, EachDataIntegrityCheckHandsItsOperationToTheCheckDialog) {
  // Declared before the window, so the role is in force while the window is built and until it has
  // been destroyed.
  kilntest::ScopedAdministrator admin(true);
  KilnUIMainWindow window;
  // Each row pairs the object name of a menu action, looked up with findChild, with the operation
  // argument its dialog must carry.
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
    // Fresh for each row, so a value from the row before cannot pass for this one. If no dialog
    // opens, or one of another type, `seen` stays empty and the comparison fails.
    QString seen;
    bool parentless = false;
    ModalAnswers answers({[&](QWidget* modal) {
      auto* check = qobject_cast<ui::dialog::DatabaseAdminDialog*>(modal);
      if (check) {
        // Copied while the dialog is open, since it need not exist any more once trigger() has
        // returned.
        seen = check->operationArgument();
        parentless = check->parentWidget() == nullptr;
      }
      // Rejected whatever its type, so that an unexpected dialog also closes and the test goes on
      // to report it.
      ModalAnswers::reject(modal);
    }});
    auto* action = window.findChild<QAction*>(name);
    // A renamed or removed action stops the test with its name instead of a null dereference in
    // trigger().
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
  // With no information the version is a lone "-" and the supervisor lines are left out. With all
  // four values, release "7.5" and changelist "1234" join to "7.5-1234", followed by the
  // supervisor's address and version.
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
    // Replaced while the same window stays open, so the texts match only if the action reads the
    // configuration each time it is triggered, not once when the window is built.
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
  // One path that does not exist, one plain file and one real folder. Of these, only the last may
  // reach the launcher.
  kilntest::ScopedConfigValue paths(
      constants::configSubmissionAdditionalPluginPaths,
      QStringList{extra.path() + "/gone", extra.filePath("plain.txt"), extra.path()});
  kilntest::ScopedRecordingLauncher launcher;
  KilnUIMainWindow window;
  window.form()->openPluginDirectoryAction->trigger();
  // The action runs again under another platform name, to check the form in which the additional
  // folder is handed over. The name is put back before the settings action, whose expected path
  // keeps its forward slashes.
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
  // Five calls in order: two from the first trigger, two from the one under the Windows name, one
  // for the settings. Under the Windows name only the additional folder gets backslashes, while
  // the plug-in directory is expected unchanged.
  EXPECT_EQ(opened, QStringList({util::pluginsDirectory(), extra.path(), util::pluginsDirectory(),
                                 windowsPath, settingsFolder}));
}

// A small program: writes its first argument to "<itself>.out"; when it is "fail", or the
// program is a failing one, it writes the desktop opener's message and ends with status 3.
QString openerScript(const QTemporaryDir& folder, const char* name, bool fails) {
  const QString path = folder.filePath(name);
  QFile file(path);
  // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.out\"\n");
  // The double quotes let the shell expand $1, and the single quotes inside them are printed as
  // they are. The message goes to stderr, where the test expects the window to take its wording
  // from.
  if (fails) file.write("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
  // Closed before anything runs it: this flushes the text, and Linux refuses to execute a file
  // that is still open for writing.
  file.close();
  // Without the execute bit the opener could not start at all, and the cases meant for one that
  // starts and then fails would get the other message.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

// On a desktop where the opener cannot start, or starts and fails, the window says so, naming
// what was to be opened and why in the opener's own words: one message for each action, however
// many folders it was to open. A program that cannot start is told the same way.
TEST(GuiMainWindowMenus, AnActionWhoseOpenerOrProgramFailsSaysSoInTheWindow) {
  QTemporaryDir folder;
  // The space in the name matters: if the path were split into words, the script's $1 would end at
  // "extra" and the message would no longer match.
  const QString extra = folder.filePath("extra plugins");
  ASSERT_TRUE(QDir().mkpath(extra));
  kilntest::ScopedConfigValue paths(constants::configSubmissionAdditionalPluginPaths,
                                    QStringList{extra});
  const QString missing = folder.filePath("xdg-open");  // not there
  const QString failing = openerScript(folder, "failing-opener", true);
  const QString settingsFolder =
      QFileInfo(config::InternalConfigManager::settings()->fileName()).absolutePath();
  const QString plugins = QFileInfo(util::pluginsDirectory()).absoluteFilePath();
  const auto notStarted = [&missing](const QString& target) {
    return "Could not open " + target + ":\nCould not start " + missing +
           ": it is not installed or cannot be run.";
  };
  // The first line is the window's own, and the rest is what the failing script prints for the
  // same target, word for word.
  const auto failed = [](const QString& target) {
    return "Could not open " + target + ":\nxdg-open: no method available for opening '" + target +
           "'";
  };
  KilnUIMainWindow window;
  struct Case {
    const char* what;
    QString opener;
    std::function<void()> act;
    QString told;
  };
  // Each expected text is the box's title and its body joined by '|'. The plug-in action has two
  // folders to open, so its two reports share one body with a blank line between them.
  const Case cases[] = {
      {"settings, no opener", missing, [&] { window.form()->openSettingsPathAction->trigger(); },
       "Could not open|" + notStarted(settingsFolder)},
      {"plug-ins, no opener", missing, [&] { window.form()->openPluginDirectoryAction->trigger(); },
       "Could not open|" + notStarted(plugins) + "\n\n" + notStarted(extra)},
      {"settings, opener fails", failing, [&] { window.form()->openSettingsPathAction->trigger(); },
       "Could not open|" + failed(settingsFolder)},
      {"plug-ins, opener fails", failing,
       [&] { window.form()->openPluginDirectoryAction->trigger(); },
       "Could not open|" + failed(plugins) + "\n\n" + failed(extra)},
      {"help, opener fails", failing, [&] { window.form()->kilnUIDocumentationAction->trigger(); },
       "Could not open|" +
           failed(QUrl(constants::urlDocumentationKilnUI).toString(QUrl::FullyEncoded))},
      {"program", failing,
       [&] { platform::startProcess(missing + "-viewer", {QStringLiteral("a")}); },
       "Could not start program|Could not start " + missing +
           "-viewer: it is not installed or cannot be run."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto saved = platform::setLauncher(std::make_shared<platform::SystemLauncher>(
        QStringList{folder.filePath("terminal")}, c.opener));
    // Puts the previous launcher back at the end of each round, also when the round is left early,
    // so no later test runs with the failing opener.
    const auto restore = qScopeGuard([&saved] { platform::setLauncher(saved); });
    QStringList told;
    ModalAnswers answers({[&told, &window](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // The box must be a child of this window. Any other modal is logged under a text that
      // matches no case, so it fails the comparison.
      told << (box && box->parentWidget() == &window ? box->windowTitle() + '|' + box->text()
                                                     : QStringLiteral("not the window's box"));
      ModalAnswers::reject(modal);
    }});
    c.act();
    // An opener that starts and then fails can report only after act() has returned, so the event
    // loop has to run until the message comes, for 10 s at most.
    EXPECT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 10000));
    QTest::qWait(100);  // no second message follows
    EXPECT_EQ(told, QStringList(c.told));
    EXPECT_EQ(answers.answered(), 1);
  }
}

// Compares the complete list of recorded calls, so an extra call, a swapped order or an unexpected
// argument fails as well as a wrong address.
TEST(GuiMainWindowMenus, DocumentationOpensTheConfiguredAddressesThroughTheLauncher) {
  kilntest::ScopedRecordingLauncher launcher;
  KilnUIMainWindow window;
  window.form()->kilnUIDocumentationAction->trigger();
  window.form()->kilnDocumentationAction->trigger();
  const QList<kilntest::RecordingLauncher::Call> expected{
      {"openUrl", QUrl(constants::urlDocumentationKilnUI).toString(), {}, {}},
      {"openUrl", QUrl(constants::urlDocumentationKiln).toString(), {}, {}}};
  EXPECT_TRUE(launcher->calls == expected);
}

// ---- detail docks -------------------------------------------------------------------------

TEST(GuiMainWindowDocks, ThePreviewPanelLivesWhileItsDockIsShownInPlace) {
  kilntest::clearWindowState();
  KilnUIMainWindow window;
  QDockWidget* dock = window.form()->previewDock;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  dock->show();
  // A dock tabbed behind another counts as hidden even after show(), so it is raised to make it
  // really visible.
  dock->raise();
  QTRY_VERIFY(window.detailPanels().preview.widget() != nullptr);
  // QPointer turns null when the widget is destroyed, which is how the steps below see that hiding
  // or moving the dock deleted it.
  QPointer<ui::widget::PreviewWidget> first = window.detailPanels().preview.widget();
  EXPECT_EQ(dock->widget(), first.data());
  EXPECT_FALSE(window.detailPanels().preview.pending()) << "filled for the current job";

  dock->hide();
  // Waited for rather than checked at once, since the deletion may be left to the event loop.
  QTRY_VERIFY(first.isNull());
  EXPECT_EQ(window.detailPanels().preview.widget(), nullptr);

  dock->show();
  QTRY_VERIFY(window.detailPanels().preview.widget() != nullptr);
  EXPECT_NE(window.detailPanels().preview.widget(), first.data());
  QPointer<ui::widget::PreviewWidget> second = window.detailPanels().preview.widget();
  // Shown again while it exists: filled only when a preview waits.
  window.detailPanels().preview.pending() = true;
  // The dock is already visible, so the signal is emitted by hand. The waiting preview is filled
  // into the existing panel: the flag clears and the widget stays the same.
  emit dock->visibilityChanged(true);
  EXPECT_FALSE(window.detailPanels().preview.pending());
  EXPECT_EQ(window.detailPanels().preview.widget(), second.data());

  // Moved to another area: dropped until shown again.
  window.addDockWidget(Qt::RightDockWidgetArea, dock);
  QTRY_VERIFY(second.isNull());
}

// The window is never shown. The dock's visibilityChanged signal is emitted by hand, and the
// number of items in the viewer's scene tells whether a fill ran.
TEST(GuiMainWindowDocks, ThumbnailsAreLaidOutOnShowingOnlyWhenWaiting) {
  // The frames of a job an earlier window showed would fill the viewer.
  model::DataModelManager::frameModel()->update(nullptr);
  KilnUIMainWindow window;
  QDockWidget* dock = window.form()->thumbnailsDock;
  // A fill starts from an empty viewer: the entry shows whether one ran.
  ui::widget::ThumbnailViewer* viewer = window.form()->thumbnailViewer;
  // The file does not exist, yet the viewer still gets something in its scene for it, as the check
  // on `entry` confirms. That is enough to notice a later clearing.
  viewer->addImage(QStringLiteral("/nowhere/frame.0001.exr"));
  const auto shownItems = [viewer] { return viewer->scene()->items().size(); };
  const qsizetype entry = shownItems();
  ASSERT_GT(entry, 0);
  // Nothing is waiting yet, so showing the dock must leave the entry alone.
  emit dock->visibilityChanged(true);
  EXPECT_EQ(shownItems(), entry);
  window.detailPanels().thumbnails.pending() = true;
  // Hiding does not fill even while a fill is waiting. The flag is kept for the next showing.
  emit dock->visibilityChanged(false);
  EXPECT_EQ(shownItems(), entry);
  emit dock->visibilityChanged(true);
  // The fill clears the viewer and, with the frame model emptied at the start, has nothing to add,
  // so the count drops to 0 and the flag is used up.
  EXPECT_EQ(shownItems(), 0);
  EXPECT_FALSE(window.detailPanels().thumbnails.pending());
}

TEST(GuiMainWindowDocks, RefreshButtonsDoNothingBeforeAJob) {
  KilnUIMainWindow window;
  for (QToolButton* button :
       {window.form()->refreshFramesButton, window.form()->refreshInstancesButton}) {
    // Emitted directly, so the handlers run although the window is not on screen. With no current
    // job they must return without recording a refresh time, which is why lastJobRefresh() stays
    // invalid.
    emit button->released();
    EXPECT_EQ(window.currentJob(), nullptr);
    EXPECT_FALSE(window.lastJobRefresh().isValid());
  }
}

}  // namespace main_window_actions_test
