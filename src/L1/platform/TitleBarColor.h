#pragma once

#include <QColor>
#include <QString>

namespace platform {

// "dark" for a colour of HSL lightness below 0.5, else "light".
QString titleBarThemeVariant(const QColor& color);

// On X11 asks the window manager, through the window's _GTK_THEME_VARIANT property, for the
// title-bar variant that suits the colour: a hint it may ignore. Elsewhere nothing.
void setTitleBarColor(unsigned long long windowId, const QColor& color);

}  // namespace platform
