// The remembered Yes/No question: when it asks, what runs, and what the settings store holds
// after each way of answering.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include "config/InternalConfigManager.h"
#include "ui/dialog/AskPermissionAndRun.h"

namespace {

// The single settings entry that the question reads and writes. The tests remove it before and
// after use, so one case's answer does not decide whether the next one asks.
const QString key = QStringLiteral("showDialog/KILNUI_TEST_QUESTION");

// Tick and Untick only set the check box and leave the question open, so a list of steps has to
// end with Yes, No or Escape.
enum Step { Tick, Untick, Yes, No, Escape };

// The texts stay empty and asked stays false when no question appeared.
struct Outcome {
  bool asked = false;
  int runs = 0;
  QString title, text, informative, checkText;
};

// Answers the question with the steps once it shows; records whether it showed at all.
Outcome ask(const QList<Step>& steps) {
  Outcome outcome;
  QObject scope;  // drops the timer on return
  // Queued before the call because askPermissionAndRun() blocks while the question is open; the
  // timer then fires inside the question's own event loop. The steps are copied, while the outcome
  // is filled in by reference.
  QTimer::singleShot(0, &scope, [&outcome, steps] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    outcome.asked = true;
    outcome.title = box->windowTitle();
    outcome.text = box->text();
    outcome.informative = box->informativeText();
    outcome.checkText = box->checkBox()->text();
    for (Step step : steps) {
      switch (step) {
        case Tick:
          box->checkBox()->setChecked(true);
          break;
        case Untick:
          box->checkBox()->setChecked(false);
          break;
        case Yes:
          box->button(QMessageBox::Yes)->click();
          break;
        case No:
          box->button(QMessageBox::No)->click();
          break;
        case Escape:
          box->reject();
          break;
      }
    }
  });
  ui::dialog::askPermissionAndRun("Remove", "Remove the layouts?", "They cannot be restored.", key,
                                  [&outcome] { ++outcome.runs; });
  QApplication::processEvents();  // a timer that found no question
  return outcome;
}

// Gives an invalid QVariant when the key is absent, which is what an empty "after" in the cases
// stands for.
QVariant stored() {
  return config::InternalConfigManager::settings(false)->value(key);
}

class GuiAskPermissionAndRun : public testing::Test {
 protected:
  void SetUp() override { config::InternalConfigManager::settings(false)->remove(key); }
  void TearDown() override { config::InternalConfigManager::settings(false)->remove(key); }
};

TEST_F(GuiAskPermissionAndRun, AnswersAndWhatTheStoreHoldsAfterwards) {
  struct Case {
    const char* name;
    QVariant before;  // invalid: no key
    QList<Step> steps;
    int runs;
    QVariant after;
  };
  // Only a changed check box alters the store: ticking leaves false, ticking and unticking leaves
  // true, and an untouched box leaves the old value or no key. The answer decides only whether the
  // action runs now, so "ticked, No" runs nothing yet still stores false.
  const Case cases[] = {
      {"no key, Yes", {}, {Yes}, 1, {}},
      {"no key, No", {}, {No}, 0, {}},
      {"no key, Escape", {}, {Escape}, 0, {}},
      {"true asks as no key does", true, {Yes}, 1, true},
      {"ticked, No", {}, {Tick, No}, 0, false},
      {"ticked, Yes", {}, {Tick, Yes}, 1, false},
      {"ticked, unticked, Yes", {}, {Tick, Untick, Yes}, 1, true},
      {"a text read as a bool", QStringLiteral("true"), {No}, 0, QStringLiteral("true")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one key within a single test, so SetUp() alone would not clear what the
    // previous case stored.
    config::InternalConfigManager::settings(false)->remove(key);
    if (c.before.isValid()) config::InternalConfigManager::settings(false)->setValue(key, c.before);
    const Outcome outcome = ask(c.steps);
    EXPECT_TRUE(outcome.asked);
    EXPECT_EQ(outcome.runs, c.runs);
    EXPECT_EQ(stored(), c.after);
  }
}

// The opt-out was made together with No, yet the next call runs the action: the stored false means
// "assume yes", whatever the answer was at the time.
TEST_F(GuiAskPermissionAndRun, OptedOutRunsAtOnceWithoutAsking) {
  ask({Tick, No});
  // The No is never used, because the timer finds no message box to click.
  const Outcome outcome = ask({No});
  EXPECT_FALSE(outcome.asked);
  EXPECT_EQ(outcome.runs, 1);
  EXPECT_EQ(stored(), QVariant(false));
}

TEST_F(GuiAskPermissionAndRun, TheQuestionShowsTheCallersTexts) {
  const Outcome outcome = ask({No});
  EXPECT_EQ(outcome.title, "Remove");
  EXPECT_EQ(outcome.text, "Remove the layouts?");
  EXPECT_EQ(outcome.informative, "They cannot be restored.");
  EXPECT_EQ(outcome.checkText, "Don't show this message again (assume yes)");
}

}  // namespace
