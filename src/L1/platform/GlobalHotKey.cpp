/*
 * Turns a shortcut text into passive X11 key grabs on the root window and runs an action when a
 * matching key press arrives. Registration parses the text, releases the previous grab, resolves
 * keycodes and modifier bits against the server's current mapping, and then grabs each keycode
 * with each lock combination. Registration, release and the native event filter share one
 * HotKeyGrab record, which has no lock of its own.
 */
#include "platform/GlobalHotKey.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QList>
#include <cstdlib>
#include <memory>

#include "config/Constants.h"
#include "logging/LogManager.h"
#include "platform/X11Display.h"

namespace platform {

namespace {

constexpr quint32 keysymAltL = 0xffe9;
constexpr quint32 keysymAltR = 0xffea;
constexpr quint32 keysymSuperL = 0xffeb;
constexpr quint32 keysymSuperR = 0xffec;
constexpr quint32 keysymNumLock = 0xff7f;
constexpr quint8 badAccess = 10;

// The grab held, and what the filter compares key presses with.
struct HotKeyGrab {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  // One key symbol can sit on several physical keys, so all its keycodes are grabbed and compared.
  QList<xcb_keycode_t> keycodes;
  quint16 mask = 0;
  quint16 ignored = 0;  // CapsLock and NumLock: pressed with either, the key still counts
  std::function<void()> action;
  // Gates both the filter and ungrab: the other fields describe a live grab only while this is
  // true.
  bool held = false;
};

HotKeyGrab& hotKeyGrab() {
  static HotKeyGrab grab;
  return grab;
}

class HotKeyFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    const HotKeyGrab& grab = hotKeyGrab();
    // This event type name tells that message points to an xcb_generic_event_t, which the casts
    // below rely on.
    if (!grab.held || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks events sent by another client, so it is masked off before
    // the type is compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    constexpr quint16 keyboardBits = 0xff;  // modifiers only, not the pointer buttons
    // With Control and Alt as mask 0x0c and ignored bits 0x12, a state of 0x1c (NumLock on)
    // reduces to 0x0c and matches. With Shift held too, 0x1d reduces to 0x0d and does not.
    if (press->event != grab.root || !grab.keycodes.contains(press->detail) ||
        (press->state & keyboardBits & ~grab.ignored) != grab.mask) {
      return false;
    }
    if (grab.action) grab.action();
    return true;
  }
};

// Installs the filter once and keeps it: after a release it stays in place and passes events on
// because held is false. The application object must exist by the first successful registration.
void installFilter() {
  static std::unique_ptr<HotKeyFilter> filter;
  if (filter) return;
  filter = std::make_unique<HotKeyFilter>();
  QCoreApplication::instance()->installNativeEventFilter(filter.get());
}

// Walks the server's modifier map, eight rows of keycodes_per_modifier codes, and takes the first
// row in which an Alt, Super or NumLock symbol turns up. A modifier that is not found keeps its
// default bit, as do all three when the server gives no reply.
X11ModifierBits serverModifierBits(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
  X11ModifierBits bits;
  xcb_get_modifier_mapping_reply_t* reply =
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
  if (!reply) return bits;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  const int perModifier = reply->keycodes_per_modifier;
  bool alt = false, super = false, numLock = false;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      // With 4 codes per modifier, index 13 is row 3, slot 1, and row 3 stands for bit 1 << 3 =
      // 0x08 (Mod1).
      const xcb_keycode_t code = codes[modifier * perModifier + i];
      // Zero marks an unused slot in the row.
      if (code == 0) continue;
      const quint32 keysym = xcb_key_symbols_get_keysym(symbols, code, 0);
      const auto bit = static_cast<quint16>(1u << modifier);
      if (!alt && (keysym == keysymAltL || keysym == keysymAltR)) {
        bits.alt = bit;
        alt = true;
      } else if (!super && (keysym == keysymSuperL || keysym == keysymSuperR)) {
        bits.super = bit;
        super = true;
      } else if (!numLock && keysym == keysymNumLock) {
        bits.numLock = bit;
        numLock = true;
      }
    }
  }
  std::free(reply);
  return bits;
}

// Every combination of the mask with CapsLock and NumLock.
QList<quint16> lockVariants(quint16 mask, quint16 numLock) {
  // Mask 0x0c with NumLock at 0x10 gives 0x0c, 0x0e, 0x1c and 0x1e. The server compares a grab's
  // modifiers exactly, so without these variants the hot key would fail while a lock is on.
  return {mask, quint16(mask | XCB_MOD_MASK_LOCK), quint16(mask | numLock),
          quint16(mask | XCB_MOD_MASK_LOCK | numLock)};
}

void ungrab(HotKeyGrab& grab) {
  if (!grab.held) return;
  // The ignored bits are CapsLock plus NumLock, so removing CapsLock recovers the NumLock bit the
  // grabs were made with, and the same combinations are released.
  const quint16 numLock = grab.ignored & ~quint16(XCB_MOD_MASK_LOCK);
  for (xcb_keycode_t code : std::as_const(grab.keycodes)) {
    for (quint16 modifiers : lockVariants(grab.mask, numLock))
      xcb_ungrab_key(grab.connection, code, grab.root, modifiers);
  }
  // Requests wait in xcb's output buffer; without the flush the server could go on holding the
  // keys.
  xcb_flush(grab.connection);
  grab.held = false;
  grab.keycodes.clear();
  grab.action = nullptr;
}

}  // namespace

// "CTRL+ALT+K" gives modifiers 2 | 4 = 6 and key symbol 0x6b, the lower-case k. "Ctrl+K" finds no
// modifier word, so its result is not valid.
ShortcutKeys parseShortcut(const QString& text) {
  ShortcutKeys keys;
  if (text.isEmpty()) return keys;
  const QChar last = text.back();
  if (last >= QLatin1Char('0') && last <= QLatin1Char('9')) {
    keys.keysym = last.unicode();  // the digits' key symbols are their ASCII codes
  } else if (last >= QLatin1Char('A') && last <= QLatin1Char('Z')) {
    keys.keysym = last.toLower().unicode();  // the key's own symbol is the lower-case letter
  }
  const auto has = [&text](const char* word) { return text.contains(QLatin1String(word)); };
  if (has("SHIFT")) keys.modifiers |= ShortcutKeys::Shift;
  if (has("CTRL")) keys.modifiers |= ShortcutKeys::Control;
  if (has("ALT") || has("CMD")) keys.modifiers |= ShortcutKeys::Alt;
  if (has("META") || has("OPT")) keys.modifiers |= ShortcutKeys::Super;
  return keys;
}

// Shift and Control have fixed bits in X11, while Alt and Super come from the server's map. With
// the default bits, Control and Alt give 0x04 | 0x08 = 0x0c.
quint16 x11ModifierMask(unsigned modifiers, const X11ModifierBits& bits) {
  quint16 mask = 0;
  if (modifiers & ShortcutKeys::Shift) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & ShortcutKeys::Control) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & ShortcutKeys::Alt) mask |= bits.alt;
  if (modifiers & ShortcutKeys::Super) mask |= bits.super;
  return mask;
}

bool GlobalHotKey::available() {
  if (x11Connection()) return true;
  static bool logged = false;
  if (!logged) {
    logged = true;
    KILN_LOG(config::constants::logLevelWarning,
             QStringLiteral("Global shortcut not available on this display"));
  }
  return false;
}

ShortcutRegistration GlobalHotKey::registerShortcut(const QString& text,
                                                    std::function<void()> action) {
  const ShortcutKeys keys = parseShortcut(text);
  if (!keys.valid()) return ShortcutRegistration::Invalid;
  if (!available()) return ShortcutRegistration::NotAvailable;
  xcb_connection_t* connection = x11Connection();
  HotKeyGrab& grab = hotKeyGrab();
  // From here on the previous hot key is gone, even when a later step returns without a new one.
  ungrab(grab);

  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
  if (!symbols) return ShortcutRegistration::NotAvailable;
  const X11ModifierBits bits = serverModifierBits(connection, symbols);
  QList<xcb_keycode_t> keycodes;
  // The list is allocated by xcb for the caller to free, and ends with XCB_NO_SYMBOL.
  if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keys.keysym)) {
    for (const xcb_keycode_t* code = codes; *code != XCB_NO_SYMBOL; ++code) keycodes.append(*code);
    std::free(codes);
  }
  xcb_key_symbols_free(symbols);
  if (keycodes.isEmpty()) return ShortcutRegistration::Invalid;  // no such key on this keyboard

  grab.connection = connection;
  grab.root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  grab.keycodes = keycodes;
  grab.mask = x11ModifierMask(keys.modifiers, bits);
  grab.ignored = quint16(XCB_MOD_MASK_LOCK | bits.numLock);
  grab.held = true;  // so that a refused grab releases the combinations already held
  for (xcb_keycode_t code : std::as_const(keycodes)) {
    for (quint16 modifiers : lockVariants(grab.mask, bits.numLock)) {
      // The checked form lets xcb_request_check wait for the outcome of this very request, so a
      // refusal is known here instead of arriving later as an event.
      const xcb_void_cookie_t cookie = xcb_grab_key_checked(
          connection, 1, grab.root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
        const quint8 errorCode = error->error_code;
        std::free(error);
        ungrab(grab);
        KILN_LOG(config::constants::logLevelWarning,
                 QStringLiteral("Global shortcut %1 was refused by the display (X11 error %2)")
                     .arg(text)
                     .arg(errorCode));
        // BadAccess is the server's answer when another client already holds the same combination.
        return errorCode == badAccess ? ShortcutRegistration::Taken : ShortcutRegistration::Invalid;
      }
    }
  }
  grab.action = std::move(action);
  installFilter();
  return ShortcutRegistration::Registered;
}

void GlobalHotKey::unregisterShortcut() {
  ungrab(hotKeyGrab());
}

}  // namespace platform
