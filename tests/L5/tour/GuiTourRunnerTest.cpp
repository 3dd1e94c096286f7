// The screen tour's runner over a fake list of steps on plain widgets: pictures and the index
// for steps that show what they should, and a failure naming the step for one that names a
// missing object, never shows, or logs a critical line while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

#include "TourRunner.h"
#include "WindowManager.h"
#include "XvfbScreen.h"

namespace {

using tour::Runner;
using tour::Step;

// A step that shows a top-level label named so and waits for it.
Step showLabel(const QString& name, const QString& object, std::unique_ptr<QLabel>& label) {
  Step step;
  step.name = name;
  step.open = [object, &label] {
    label = std::make_unique<QLabel>(QStringLiteral("tour"));
    label->setObjectName(object);
    label->resize(120, 40);
    label->show();
  };
  step.ready = [object]() -> QWidget* {
    QWidget* found = Runner::widgetNamed(object);
    return found->isVisible() ? found : nullptr;
  };
  step.close = [](QWidget* shown) { shown->hide(); };
  return step;
}

// A modal dialog opened from the step, grabbed and rejected by it.
Step modalDialog(const QString& name, bool* closed) {
  Step step;
  step.name = name;
  step.open = [closed] {
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("fakeDialog"));
    dialog.resize(100, 60);
    dialog.exec();
    *closed = true;
  };
  step.ready = []() -> QWidget* { return QApplication::activeModalWidget(); };
  step.close = [](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); };
  return step;
}

int runTour(Runner& runner) {
  int failed = -1;
  QEventLoop loop;
  QObject::connect(&runner, &Runner::finished, &loop, [&](int n) {
    failed = n;
    loop.quit();
  });
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  runner.setTickMs(5);
  runner.start();
  loop.exec();
  return failed;
}

TEST(GuiTourRunnerTest, StepsThatShowPassInOrderWithAPictureEachAndAnIndex) {
  QTemporaryDir folder;
  std::unique_ptr<QLabel> label;
  bool closed = false;
  Runner runner({showLabel(QStringLiteral("label"), QStringLiteral("present"), label),
                 modalDialog(QStringLiteral("dialog"), &closed)},
                folder.path());
  EXPECT_EQ(runTour(runner), 0);
  ASSERT_EQ(runner.outcomes().size(), 2);
  EXPECT_EQ(runner.outcomes().at(0).file, QStringLiteral("01-label.png"));
  EXPECT_EQ(runner.outcomes().at(1).file, QStringLiteral("02-dialog.png"));
  EXPECT_TRUE(closed) << "the modal dialog was not closed";
  EXPECT_FALSE(label->isVisible());
  for (const char* file : {"01-label.png", "02-dialog.png", "index.html"})
    EXPECT_TRUE(QFile::exists(folder.filePath(QString::fromLatin1(file)))) << file;
  EXPECT_EQ(runner.summary(), QStringLiteral("2 passed, 0 failed"));
  QFile index(folder.filePath(QStringLiteral("index.html")));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(index.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("src=\"02-dialog.png\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("2 passed, 0 failed")));
}

// Each failing step among passing ones: the tour goes on, and the failure names the step.
TEST(GuiTourRunnerTest, AFailingStepIsNamedAndTheTourGoesOn) {
  struct Case {
    const char* label;
    std::function<Step(Runner*&)> step;
    const char* why;
  };
  const Case cases[] = {
      {"missing object",
       [](Runner*&) {
         Step step;
         step.name = QStringLiteral("absent");
         step.open = [] { Runner::widgetNamed(QStringLiteral("noSuchDock"))->show(); };
         step.ready = []() -> QWidget* { return nullptr; };
         return step;
       },
       "no object named \"noSuchDock\""},
      {"missing object while waiting",
       [](Runner*&) {
         Step step;
         step.name = QStringLiteral("absent");
         step.ready = []() -> QWidget* {
           return Runner::named<QDialog>(QStringLiteral("noSuchDialog"));
         };
         return step;
       },
       "no object named \"noSuchDialog\""},
      {"never ready",
       [](Runner*&) {
         Step step;
         step.name = QStringLiteral("absent");
         step.ready = []() -> QWidget* { return nullptr; };
         step.timeoutMs = 200;
         return step;
       },
       "not reached in 0.2 s"},
      {"critical log line",
       [](Runner*& runner) {
         Step step;
         step.name = QStringLiteral("absent");
         step.open = [&runner] { runner->reportLogLine(QStringLiteral("CRITICAL: broken")); };
         step.ready = []() -> QWidget* { return nullptr; };
         return step;
       },
       "log: CRITICAL: broken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir folder;
    std::unique_ptr<QLabel> before, after;
    Runner* self = nullptr;
    Runner runner({showLabel(QStringLiteral("before"), QStringLiteral("one"), before), c.step(self),
                   showLabel(QStringLiteral("after"), QStringLiteral("two"), after)},
                  folder.path());
    self = &runner;
    EXPECT_EQ(runTour(runner), 1);
    ASSERT_EQ(runner.outcomes().size(), 3);
    const tour::Outcome& failed = runner.outcomes().at(1);
    EXPECT_FALSE(failed.passed);
    EXPECT_EQ(failed.file, QStringLiteral("02-absent.png"));
    EXPECT_EQ(failed.why, QString::fromUtf8(c.why));
    EXPECT_TRUE(runner.outcomes().at(0).passed);
    EXPECT_TRUE(runner.outcomes().at(2).passed);
    EXPECT_EQ(runner.summary(), QStringLiteral("2 passed, 1 failed"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("02-absent.png"))))
        << "no screen grab of the failed step";
  }
}

// A window not all in reach on its screen (the offscreen one, 800 x 800) fails its step with its
// size: one that does not lie inside the screen's available area, or whose default button is out
// of sight; one in reach passes.
TEST(GuiTourRunnerTest, AWindowNotAllInReachOnItsScreenFailsItsStep) {
  struct Case {
    const char* label;
    std::function<void(QDialog&)> build;
    const char* why;  // the start of the failure; empty: the step passes
  };
  const Case cases[] = {
      {"larger than the screen", [](QDialog& d) { d.resize(900, 1200); },
       "the window (904x1204 at "},
      {"partly off the screen",
       [](QDialog& d) {
         d.resize(300, 200);
         d.move(600, 700);
       },
       "the window (304x204 at 600,700) is not inside the screen's available area (800x800 at "
       "0,0)"},
      {"its default button below its edge",
       [](QDialog& d) {
         d.resize(300, 200);
         auto* ok = new QPushButton(QStringLiteral("&OK"), &d);
         ok->setDefault(true);
         ok->move(20, 260);
       },
       "its default button \"OK\" ("},
      {"in reach",
       [](QDialog& d) {
         d.resize(300, 200);
         auto* ok = new QPushButton(QStringLiteral("OK"), &d);
         ok->setDefault(true);
         ok->move(20, 100);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir folder;
    Step step;
    step.name = QStringLiteral("window");
    step.open = [&c] {
      QDialog dialog;
      c.build(dialog);
      dialog.exec();
    };
    step.ready = []() -> QWidget* { return QApplication::activeModalWidget(); };
    step.close = [](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); };
    Runner runner({step}, folder.path());
    const bool passes = QLatin1String(c.why).isEmpty();
    EXPECT_EQ(runTour(runner), passes ? 0 : 1);
    ASSERT_EQ(runner.outcomes().size(), 1);
    EXPECT_EQ(runner.outcomes().first().passed, passes);
    const QString why = runner.outcomes().first().why;
    EXPECT_TRUE(passes ? why.isEmpty() : why.startsWith(QString::fromUtf8(c.why)))
        << why.toStdString();
  }
}

// Under a window manager a window is looked at once framed and where the application put it,
// with its frame as the X server shows it: one moved so that its title bar is above the screen
// fails with that frame, one moved inside passes.
TEST(GuiTourRunnerTest, UnderAWindowManagerTheFrameAsTheServerShowsItIsChecked) {
  if (!kilntest::WindowManager::installed()) GTEST_SKIP() << "openbox is not installed";
  KILN_ON_XVFB_SCREEN_OF("KILN_TOUR_RUNNER_WINDOW_MANAGER",
                         "GuiTourRunnerTest.UnderAWindowManagerTheFrame*", "1024x768x24");
  const kilntest::WindowManager manager;
  ASSERT_TRUE(manager.running());
  struct Case {
    const char* label;
    QPoint at;        // the window's place inside its frame
    const char* why;  // the start of the failure; empty: the step passes
  };
  const Case cases[] = {
      {"its title bar above the screen", QPoint(100, 0), "the window (302x225 at 99,-20)"},
      {"inside", QPoint(100, 100), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTemporaryDir folder;
    bool moved = false;
    Step step;
    step.name = QStringLiteral("window");
    step.open = [] {
      QDialog dialog;
      dialog.resize(300, 200);
      dialog.exec();
    };
    // Moved once the manager has framed and placed it, as a user might.
    step.ready = [&c, &moved]() -> QWidget* {
      QWidget* shown = QApplication::activeModalWidget();
      if (!shown || !kilntest::framedByTheManager(*shown)) return nullptr;
      if (!std::exchange(moved, true)) shown->setGeometry(QRect(c.at, QSize(300, 200)));
      return shown;
    };
    step.close = [](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); };
    Runner runner({step}, folder.path());
    const bool passes = QLatin1String(c.why).isEmpty();
    EXPECT_EQ(runTour(runner), passes ? 0 : 1);
    ASSERT_EQ(runner.outcomes().size(), 1);
    const QString why = runner.outcomes().first().why;
    EXPECT_TRUE(passes ? why.isEmpty() : why.startsWith(QString::fromUtf8(c.why)))
        << why.toStdString();
  }
}

// A step that learns more adds steps right after itself; a step kept open leaves its dialog for
// the next one, which closes both.
TEST(GuiTourRunnerTest, StepsAddedAndDialogsKeptOpenForTheNext) {
  QTemporaryDir folder;
  Runner runner(folder.path());
  bool closed = false;
  Step outer = modalDialog(QStringLiteral("outer"), &closed);
  outer.keepOpen = true;
  Step more;
  more.name = QStringLiteral("added");
  more.ready = []() -> QWidget* { return QApplication::activeModalWidget(); };
  more.close = [](QWidget* shown) { qobject_cast<QDialog*>(shown)->reject(); };
  outer.ready = [&runner, more]() -> QWidget* {
    QWidget* shown = QApplication::activeModalWidget();
    if (shown) runner.insertNext({more});
    return shown;
  };
  runner.setSteps({outer});
  EXPECT_EQ(runTour(runner), 0);
  ASSERT_EQ(runner.outcomes().size(), 2);
  EXPECT_EQ(runner.outcomes().at(1).file, QStringLiteral("02-added.png"));
  EXPECT_TRUE(closed);
}

}  // namespace
