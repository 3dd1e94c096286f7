#include "image/ButtonIcon.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <cmath>

namespace image {

void standOut(QColor& colour) {
  const double lightness = (colour.lightnessF() - 0.5) * 0.5 + 0.5;
  colour.setHslF(colour.hueF(), 1.0f, static_cast<float>(lightness), colour.alphaF());
}

void castColor(QImage& image, const QColor& tint, const QColor& grey) {
  const float red = static_cast<float>(tint.red()) / 255.0f;
  const float green = static_cast<float>(tint.green()) / 255.0f;
  const float blue = static_cast<float>(tint.blue()) / 255.0f;
  const auto scale = [](int channel, float factor) {
    return static_cast<int>(std::trunc(static_cast<float>(channel) * factor + 0.5f));
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QColor colour = image.pixelColor(x, y);
      colour.setRgb(scale(colour.red(), red), scale(colour.green(), green),
                    scale(colour.blue(), blue), colour.alpha());
      if (colour.saturation() != 0 || colour.alpha() == 0) {
        standOut(colour);
      } else {
        colour.setRgb(grey.red(), grey.green(), grey.blue(), colour.alpha());
      }
      image.setPixelColor(x, y, colour);
    }
  }
}

void buildButtonIcon(QToolButton* button, const QString& name, const QSize& buttonSize,
                     const QSize& iconSize, const QColor& tint, const QColor& grey) {
  QImage image(QStringLiteral(":/resources/icons/%1").arg(name));
  QIcon icon;
  if (!image.isNull()) {
    // Pixel colours are only kept exactly in a format with a full alpha channel.
    if (!image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_ARGB32);
    castColor(image, tint, grey);
    icon = QIcon(QPixmap::fromImage(image));
    QImage inverted = image;
    inverted.invertPixels(QImage::InvertRgb);
    icon.addPixmap(QPixmap::fromImage(inverted), QIcon::Disabled, QIcon::Off);
  }
  button->setIcon(icon);
  button->setIconSize(iconSize);
  button->setFixedSize(buttonSize);
}

void buildButtonIcon(QToolButton* button, const QString& name, const QColor& colour, int size) {
  buildButtonIcon(button, name, QSize(size, size), QSize(size - 8, size - 8), colour, colour);
}

}  // namespace image
