// The shortcut text as the hot key reads it (X11 masks and key symbols), the title-bar variant,
// and both without an X server (the offscreen platform of the tests).

#include <gtest/gtest.h>

#include <QColor>

#include "platform/GlobalHotKey.h"
#include "platform/TitleBarColor.h"
#include "platform/X11Display.h"

namespace desktop_glue_test {

using platform::ShortcutKeys;

// X11's modifier bits and key symbols, as the protocol numbers them.
constexpr quint16 shiftMask = 0x01, controlMask = 0x04, mod1Mask = 0x08, mod3Mask = 0x20,
                  mod4Mask = 0x40;

TEST(ShortcutText, WordsAnywhereAndTheLastCharacterAsKey) {
  struct Case {
    const char* text;
    quint16 mask;
    quint32 keysym;
  };
  const Case cases[] = {
      {"CTRL+SHIFT+J", controlMask | shiftMask, 0x6a},
      {"SHIFT+CTRL+J", controlMask | shiftMask, 0x6a},
      {"CMD+OPT+5", mod1Mask | mod4Mask, 0x35},
      {"ALT+META+0", mod1Mask | mod4Mask, 0x30},
      {"SHIFT+OPTION+A", shiftMask | mod4Mask, 0x61},  // OPT inside OPTION
      {"CTRL+F1", controlMask, 0x31},                  // only the last character is the key
      {"CTRLSHIFTZ", controlMask | shiftMask, 0x7a},   // no separator needed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ShortcutKeys keys = platform::parseShortcut(QString::fromLatin1(c.text));
    EXPECT_TRUE(keys.valid());
    EXPECT_EQ(platform::x11ModifierMask(keys.modifiers, {}), c.mask);
    EXPECT_EQ(keys.keysym, c.keysym);
  }
}

TEST(ShortcutText, NothingToRegisterWithoutModifierOrKnownKey) {
  for (const char* text : {"", "J", "ctrl+shift+j", "CTRL+SHIFT+j", "CTRL+SHIFT+/", "CTRL+"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(platform::parseShortcut(QString::fromLatin1(text)).valid());
  }
}

TEST(ShortcutText, AltAndSuperFollowTheServersModifierMap) {
  platform::X11ModifierBits bits;
  bits.alt = mod3Mask;
  bits.super = mod1Mask;
  const ShortcutKeys keys = platform::parseShortcut(QStringLiteral("ALT+META+SHIFT+CTRL+K"));
  EXPECT_EQ(platform::x11ModifierMask(keys.modifiers, bits),
            mod3Mask | mod1Mask | shiftMask | controlMask);
}

TEST(GlobalHotKeyOffscreen, NotAvailableButInvalidTextsStillSaySo) {
  ASSERT_EQ(platform::x11Connection(), nullptr);
  EXPECT_FALSE(platform::GlobalHotKey::available());
  int pressed = 0;
  EXPECT_EQ(platform::GlobalHotKey::registerShortcut(QStringLiteral("CTRL+SHIFT+J"),
                                                     [&pressed] { ++pressed; }),
            platform::ShortcutRegistration::NotAvailable);
  EXPECT_EQ(platform::GlobalHotKey::registerShortcut(QStringLiteral("ctrl+j"), {}),
            platform::ShortcutRegistration::Invalid);
  platform::GlobalHotKey::unregisterShortcut();  // none held: nothing happens
  EXPECT_EQ(pressed, 0);
}

TEST(TitleBar, DarkBelowHalfLightnessLightFromHalf) {
  EXPECT_EQ(platform::titleBarThemeVariant(QColor(Qt::black)), "dark");
  EXPECT_EQ(platform::titleBarThemeVariant(QColor(40, 44, 52)), "dark");
  EXPECT_EQ(platform::titleBarThemeVariant(QColor(127, 127, 127)), "dark");
  EXPECT_EQ(platform::titleBarThemeVariant(QColor(255, 0, 0)), "light");  // lightness 0.5
  EXPECT_EQ(platform::titleBarThemeVariant(QColor(Qt::white)), "light");
  platform::setTitleBarColor(1, QColor(Qt::black));  // no X server: nothing, no failure
}

}  // namespace desktop_glue_test
