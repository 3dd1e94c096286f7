#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace platform {

// What a shortcut text names: the modifier words found anywhere in it (letter case significant,
// order free) and the key, its last character.
struct ShortcutKeys {
  enum Modifier : unsigned { Shift = 1, Control = 2, Alt = 4, Super = 8 };
  unsigned modifiers = 0;
  // The X11 key symbol of the key; 0 when the last character is no digit 0-9 or letter A-Z.
  quint32 keysym = 0;
  bool valid() const { return modifiers != 0 && keysym != 0; }
};

// "SHIFT", "CTRL", "ALT" or "CMD" (Alt), "META" or "OPT" (Super).
ShortcutKeys parseShortcut(const QString& text);

// Which X11 modifier bit holds Alt, Super and NumLock on a server (its modifier map says);
// the defaults are those of a common server.
struct X11ModifierBits {
  quint16 alt = 0x08;      // Mod1
  quint16 super = 0x40;    // Mod4
  quint16 numLock = 0x10;  // Mod2
};
quint16 x11ModifierMask(unsigned modifiers, const X11ModifierBits& bits);

enum class ShortcutRegistration { Registered, Invalid, Taken, NotAvailable };

// The one system-wide hot key of the process: a passive grab of exactly one key combination
// on the root window (never the whole keyboard), also with NumLock and CapsLock on, and a
// native event filter that runs the action when the combination is pressed.
class GlobalHotKey {
 public:
  // Replaces the hot key held before, which stays when the text is invalid or the display
  // allows none; a grab the server refuses (held by another client) is Taken and logged.
  static ShortcutRegistration registerShortcut(const QString& text, std::function<void()> action);
  // Releases the hot key held, if any.
  static void unregisterShortcut();
  // Whether this display can hold one (X11); the first "no" is logged.
  static bool available();
};

}  // namespace platform
