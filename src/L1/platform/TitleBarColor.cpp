/*
 * Reduces a colour to a light or dark hint and writes it as a property on an X11 window.
 */
#include "platform/TitleBarColor.h"

#include <xcb/xcb.h>

#include "platform/X11Display.h"

namespace platform {

QString titleBarThemeVariant(const QColor& color) {
  return color.lightnessF() < 0.5 ? QStringLiteral("dark") : QStringLiteral("light");
}

void setTitleBarColor(unsigned long long windowId, const QColor& color) {
  xcb_connection_t* connection = x11Connection();
  if (!connection || windowId == 0) return;
  const xcb_atom_t variant = x11Atom(connection, QByteArrayLiteral("_GTK_THEME_VARIANT"));
  const xcb_atom_t utf8 = x11Atom(connection, QByteArrayLiteral("UTF8_STRING"));
  if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  const QByteArray value = titleBarThemeVariant(color).toLatin1();
  // Format 8 makes the length a count of bytes, so "dark" is sent as 4 without a terminating zero.
  // Replace mode overwrites an earlier hint.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(windowId),
                      variant, utf8, 8, static_cast<quint32>(value.size()), value.constData());
  // xcb queues requests, so without the flush the change could wait until something else is sent.
  xcb_flush(connection);
}

}  // namespace platform
