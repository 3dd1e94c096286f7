#pragma once

#include <QByteArray>
#include <QMargins>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace platform {

// The X server connection of the application when it runs on the xcb platform; null on any
// other (offscreen, Wayland) or before the application object exists.
xcb_connection_t* x11Connection();

// The server's atom of that name, made when missing; 0 (XCB_ATOM_NONE) when it cannot be had.
std::uint32_t x11Atom(xcb_connection_t* connection, const QByteArray& name);

// The frame the window manager has put around the window, as the manager states it
// (_NET_FRAME_EXTENTS); none while no manager has framed the window, or off X11.
std::optional<QMargins> frameExtents(unsigned long long windowId);

}  // namespace platform
