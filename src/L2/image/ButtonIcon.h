#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

class QToolButton;

// Tool-button icons that follow the theme: grey parts take the caller's colour, coloured parts
// are tinted and made vivid.
namespace image {

// Full saturation, lightness moved halfway towards 0.5; hue and alpha kept. A grey (no hue)
// stays grey.
void standOut(QColor& colour);
// Scales every pixel by the tint; saturated or fully transparent results are made vivid, the
// other pixels take grey's colour with their own alpha.
void castColor(QImage& image, const QColor& tint, const QColor& grey);
// Loads ":/resources/icons/<name>", recolours it, adds the inverted image as the disabled icon
// and fixes the button's size. A missing resource gives an empty icon; the sizes still apply.
void buildButtonIcon(QToolButton* button, const QString& name, const QSize& buttonSize,
                     const QSize& iconSize, const QColor& tint, const QColor& grey);
// A square button of size, its icon 8 pixels smaller, one colour for both roles.
void buildButtonIcon(QToolButton* button, const QString& name, const QColor& colour, int size);

}  // namespace image
