// The shortcut recorder: which key presses it records, the text it makes of them, and that
// typing never edits it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include "platform/GlobalHotKey.h"
#include "ui/widget/ShortcutRecorderWidget.h"

namespace shortcut_recorder_test {

using ui::widget::ShortcutRecorderWidget;

// Sends a press as the window system would: with the text the key produces.
bool press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &event);
  return event.isAccepted();
}

void release(QWidget& widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent event(QEvent::KeyRelease, key, modifiers, QString());
  QApplication::sendEvent(&widget, &event);
}

TEST(GuiShortcutRecorder, RecordsModifierWordsThenTheKey) {
  struct Case {
    int minimum;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;      // what the key produces
    const char* recorded;  // empty: ignored
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                              alt = Qt::AltModifier, meta = Qt::MetaModifier;
  const Case cases[] = {
      {2, Qt::Key_J, ctrl, "\n", ""},  // one modifier, two needed
      {2, Qt::Key_J, ctrl | alt, "\n", "CTRL+ALT+J"},
      {1, Qt::Key_J, ctrl | shift, "\n", "SHIFT+CTRL+J"},
      {1, Qt::Key_5, alt | meta, "5", "ALT+META+5"},
      {4, Qt::Key_K, meta | alt | ctrl | shift, "\v", "SHIFT+CTRL+ALT+META+K"},
      {0, Qt::Key_J, shift, "J", ""},           // Shift alone types
      {0, Qt::Key_J, Qt::NoModifier, "j", ""},  // no modifier
      {1, Qt::Key_F1, ctrl, "", ""},            // no text
      {1, Qt::Key_J, Qt::KeypadModifier, "j", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    ShortcutRecorderWidget recorder(c.minimum, QStringLiteral("CTRL+SHIFT+J"));
    QSignalSpy set(&recorder, &ShortcutRecorderWidget::shortcutSet);
    press(recorder, c.key, c.modifiers, QString::fromLatin1(c.text));
    const QString recorded = QString::fromLatin1(c.recorded);
    if (recorded.isEmpty()) {
      EXPECT_EQ(set.count(), 0);
      EXPECT_EQ(recorder.shortcut(), "CTRL+SHIFT+J");
      EXPECT_EQ(recorder.text(), "CTRL+SHIFT+J");
    } else {
      ASSERT_EQ(set.count(), 1);
      EXPECT_EQ(set.at(0).at(0).toString(), recorded);
      EXPECT_EQ(recorder.shortcut(), recorded);
      EXPECT_EQ(recorder.text(), recorded);
      // What it records, the hot key reads as a valid shortcut.
      EXPECT_TRUE(platform::parseShortcut(recorded).valid());
    }
  }
}

TEST(GuiShortcutRecorder, TypingNeverEditsAndReleaseShowsTheShortcut) {
  ShortcutRecorderWidget recorder(2, QStringLiteral("CTRL+ALT+J"));
  EXPECT_FALSE(press(recorder, Qt::Key_A, Qt::NoModifier, "a"));  // ignored, passed on
  EXPECT_FALSE(press(recorder, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
  EXPECT_EQ(recorder.text(), "CTRL+ALT+J");
  recorder.setText(QStringLiteral("half typed"));
  release(recorder, Qt::Key_Control, Qt::AltModifier);  // a modifier still held: nothing
  EXPECT_EQ(recorder.text(), "half typed");
  // As the window system reports it, the released key's own modifier is still in the state.
  release(recorder, Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(recorder.text(), "CTRL+ALT+J");
}

}  // namespace shortcut_recorder_test
