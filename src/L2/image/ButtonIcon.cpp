/*
 * Recolours an icon from the resources pixel by pixel and puts it on a tool button. The disabled
 * picture is inverted from the tinted one, so castColor has to run before that copy is taken.
 */
#include "image/ButtonIcon.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <cmath>

namespace image {

namespace {

void castColor(QImage& image, const QColor& tint, const QColor& grey) {
  const float r = tint.red() / 255.0f, g = tint.green() / 255.0f, b = tint.blue() / 255.0f;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      c.setRgb(int(std::trunc(c.red() * r + 0.5f)), int(std::trunc(c.green() * g + 0.5f)),
               int(std::trunc(c.blue() * b + 0.5f)), c.alpha());
      // Saturation is judged after tinting, so a white pixel under a coloured tint counts as
      // coloured. Lightness moves halfway towards 0.5: 0.2 becomes 0.35 and 1.0 becomes 0.75.
      if (c.hslSaturation() != 0 || c.alpha() == 0)
        c.setHslF(c.hueF(), 1.0f, float((c.lightnessF() - 0.5) * 0.5 + 0.5), c.alphaF());
      else
        c.setRgb(grey.red(), grey.green(), grey.blue(), c.alpha());
      image.setPixelColor(x, y, c);
    }
  }
}

}  // namespace

void buildButtonIcon(QToolButton* button, const QString& name, const QSize& buttonSize,
                     const QSize& iconSize, const QColor& tint, const QColor& grey) {
  QImage image(QStringLiteral(":/resources/icons/%1").arg(name));
  castColor(image, tint, grey);
  QIcon icon(QPixmap::fromImage(image));
  QImage inverted = image;
  inverted.invertPixels(QImage::InvertRgb);
  icon.addPixmap(QPixmap::fromImage(inverted), QIcon::Disabled, QIcon::Off);
  button->setIcon(icon);
  button->setIconSize(iconSize);
  button->setFixedSize(buttonSize);
}

}  // namespace image
