#pragma once

struct xcb_connection_t;

namespace platform {

// The X server connection of the application when it runs on the xcb platform; null on any
// other (offscreen, Wayland) or before the application object exists.
xcb_connection_t* x11Connection();

}  // namespace platform
