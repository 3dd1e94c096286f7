// The wait cursor of a scope: nesting, and the class-wide switch that makes guards inert.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include "ui/ScopedBusyCursor.h"

namespace {

using ui::ScopedBusyCursor;

// The shape of the override cursor on top, or none.
int topCursor() {
  // Qt returns null when no override cursor is set. Cursor shapes are not negative, so -1 can't be
  // mistaken for one.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? cursor->shape() : -1;
}

// Checks the guard against Qt's application-wide stack of override cursors. That stack and the
// guard's switch outlive a test, so TearDown turns the switch back on and empties the stack even
// after a failed assertion.
class GuiScopedBusyCursor : public testing::Test {
 protected:
  void TearDown() override {
    ScopedBusyCursor::enabled_ = true;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
};

TEST_F(GuiScopedBusyCursor, NestedGuardsRestoreInReverseOrder) {
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);  // what the caller showed before
  {
    ScopedBusyCursor outer(__FILE__, __LINE__);
    EXPECT_EQ(topCursor(), Qt::WaitCursor);
    {
      ScopedBusyCursor inner(__FILE__, __LINE__);
      // The push and pop balance each other, so the inner guard's own cursor must be on top again
      // afterwards.
      QGuiApplication::setOverrideCursor(Qt::IBeamCursor);  // pushed inside the inner scope
      QGuiApplication::restoreOverrideCursor();
      EXPECT_EQ(topCursor(), Qt::WaitCursor);
    }
    EXPECT_EQ(topCursor(), Qt::WaitCursor) << "the outer guard still holds";
  }
  // Both guards have popped their own entry and nothing more, which leaves the caller's cursor.
  EXPECT_EQ(topCursor(), Qt::CrossCursor);
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(topCursor(), -1);
}

TEST_F(GuiScopedBusyCursor, PendingEventsRunWhenTheCursorChanges) {
  QObject scope;  // drops the timer with the test
  int ran = 0;
  // A zero timer fires when events are processed. The test never does so itself, so a count of 1
  // must come from the guard's constructor.
  QTimer::singleShot(0, &scope, [&ran] { ++ran; });
  ScopedBusyCursor busy(__FILE__, __LINE__);
  EXPECT_EQ(ran, 1) << "so the cursor shows before the long work";
}

TEST_F(GuiScopedBusyCursor, SwitchedOffAGuardTouchesNothingAlsoWhenSwitchedOnMeanwhile) {
  QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  QObject scope;
  int ran = 0;
  {
    ScopedBusyCursor::enabled_ = false;
    QTimer::singleShot(0, &scope, [&ran] { ++ran; });
    // Built while the switch is off, so nothing is pushed.
    ScopedBusyCursor inert(__FILE__, __LINE__);
    EXPECT_EQ(topCursor(), Qt::CrossCursor);
    // Turned on before the guard's destructor runs. The guard has to go by its state at
    // construction; going by the switch, it would pop the caller's cross cursor.
    ScopedBusyCursor::enabled_ = true;
  }
  EXPECT_EQ(ran, 0) << "no events processed, neither made nor destroyed";
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, 1) << "the event was pending all along";
  EXPECT_EQ(topCursor(), Qt::CrossCursor) << "the destructor popped nothing";
  QGuiApplication::restoreOverrideCursor();
  EXPECT_EQ(topCursor(), -1);
}

}  // namespace
