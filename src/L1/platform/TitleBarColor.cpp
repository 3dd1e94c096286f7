#include "platform/TitleBarColor.h"

#include <xcb/xcb.h>

#include <cstdlib>

#include "platform/X11Display.h"

namespace platform {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<quint16>(name.size()), name.constData()), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

QString titleBarThemeVariant(const QColor& color) {
  return color.lightnessF() < 0.5 ? QStringLiteral("dark") : QStringLiteral("light");
}

void setTitleBarColor(unsigned long long windowId, const QColor& color) {
  xcb_connection_t* connection = x11Connection();
  if (!connection || windowId == 0) return;
  const xcb_atom_t variant = internAtom(connection, QByteArrayLiteral("_GTK_THEME_VARIANT"));
  const xcb_atom_t utf8 = internAtom(connection, QByteArrayLiteral("UTF8_STRING"));
  if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
  const QByteArray value = titleBarThemeVariant(color).toLatin1();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(windowId),
                      variant, utf8, 8, static_cast<quint32>(value.size()), value.constData());
  xcb_flush(connection);
}

}  // namespace platform
