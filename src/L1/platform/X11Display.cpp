/*
 * Reaches the X server through the connection Qt already holds, which callers must not close. On
 * top of it come two queries that block until the server replies: an atom by name, and a window's
 * frame widths. frameExtents() uses both other functions and gives no value as soon as one step
 * fails.
 */
#include "platform/X11Display.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace platform {

xcb_connection_t* x11Connection() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!application) return nullptr;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

std::uint32_t x11Atom(xcb_connection_t* connection, const QByteArray& name) {
  // Nothing is cached, so each call costs a round trip to the server. The null last argument drops
  // error details; a failure shows only as a null reply.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<quint16>(name.size()), name.constData()), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  // xcb allocates replies with malloc, so they are released with free, after the atom has been
  // copied out.
  std::free(reply);
  return atom;
}

std::optional<QMargins> frameExtents(unsigned long long windowId) {
  xcb_connection_t* connection = x11Connection();
  if (!connection || windowId == 0) return std::nullopt;
  const xcb_atom_t extents = x11Atom(connection, QByteArrayLiteral("_NET_FRAME_EXTENTS"));
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  // The length is in 32-bit units, so 4 asks for up to 16 bytes, one number for each side.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, static_cast<xcb_window_t>(windowId),
                                              extents, XCB_ATOM_CARDINAL, 0, 4),
                             nullptr);
  std::optional<QMargins> margins;
  // A property that is not set comes back with format 0, and one of another type with no data, so
  // both leave the margins empty.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
    // Left, right, top, bottom.
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // QMargins takes left, top, right, bottom, hence the changed order: 1, 2, 30, 4 from the
    // server becomes QMargins(1, 30, 2, 4).
    margins = QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                       static_cast<int>(sides[1]), static_cast<int>(sides[3]));
  }
  std::free(reply);
  return margins;
}

}  // namespace platform
