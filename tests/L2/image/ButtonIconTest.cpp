// Icon recolouring: colours made vivid, icons cast to a tint with greys taking a neutral
// colour, and tool buttons given the result with its disabled variant.

#include <gtest/gtest.h>

#include <QIcon>
#include <QToolButton>

#include "image/ButtonIcon.h"

namespace {

void expectNear(const QColor& actual, const QColor& expected, const char* what) {
  EXPECT_NEAR(actual.red(), expected.red(), 1) << what;
  EXPECT_NEAR(actual.green(), expected.green(), 1) << what;
  EXPECT_NEAR(actual.blue(), expected.blue(), 1) << what;
  EXPECT_EQ(actual.alpha(), expected.alpha()) << what;
}

TEST(StandOut, MovesLightnessHalfwayToTheMiddleAtFullSaturation) {
  const struct {
    const char* what;
    QColor in;
    double lightness;
    bool grey;
  } rows[] = {
      {"white", QColor(255, 255, 255), 0.75, true},
      {"black", QColor(0, 0, 0), 0.25, true},
      {"mid grey", QColor(102, 102, 102), 0.45, true},
      {"dark red", QColor(128, 0, 0), 0.3755, false},
  };
  for (const auto& row : rows) {
    QColor colour = row.in;
    image::standOut(colour);
    EXPECT_NEAR(colour.lightnessF(), row.lightness, 0.003) << row.what;
    // Qt keeps a grey's missing hue, so it stays grey whatever the saturation says.
    const QColor rgb = colour.toRgb();
    EXPECT_EQ(rgb.red() == rgb.green() && rgb.green() == rgb.blue(), row.grey) << row.what;
    if (!row.grey) {
      EXPECT_EQ(colour.hslSaturation(), 255) << row.what;
      EXPECT_EQ(colour.hslHue(), row.in.hslHue()) << row.what;
    }
  }
  QColor translucent(10, 200, 30, 77);
  image::standOut(translucent);
  EXPECT_EQ(translucent.alpha(), 77);
}

TEST(CastColor, GreysTakeTheNeutralColourAndColoursAreTinted) {
  // One pixel per case, written by hand: opaque black stroke, its anti-aliased edge, a
  // transparent pixel, a grey and a blue one.
  QImage icon(5, 1, QImage::Format_ARGB32);
  icon.setPixelColor(0, 0, QColor(0, 0, 0, 255));
  icon.setPixelColor(1, 0, QColor(0, 0, 0, 96));
  icon.setPixelColor(2, 0, QColor(0, 0, 0, 0));
  icon.setPixelColor(3, 0, QColor(128, 128, 128, 255));
  icon.setPixelColor(4, 0, QColor(0, 0, 200, 255));

  QImage white = icon;
  image::castColor(white, Qt::white, Qt::white);
  expectNear(white.pixelColor(0, 0), QColor(255, 255, 255, 255), "stroke");
  expectNear(white.pixelColor(1, 0), QColor(255, 255, 255, 96), "edge keeps its alpha");
  EXPECT_EQ(white.pixelColor(2, 0).alpha(), 0) << "transparent stays transparent";
  expectNear(white.pixelColor(3, 0), QColor(255, 255, 255, 255), "grey");
  // Blue under a white tint: vivid, lightness (0.392 - 0.5) / 2 + 0.5.
  EXPECT_EQ(white.pixelColor(4, 0).hslSaturation(), 255);
  EXPECT_NEAR(white.pixelColor(4, 0).lightnessF(), 0.446, 0.003);

  QImage red = icon;
  image::castColor(red, QColor(255, 0, 0), QColor(40, 40, 40));
  expectNear(red.pixelColor(0, 0), QColor(40, 40, 40, 255), "black takes the neutral colour");
  // Grey (128,128,128) scaled by (1,0,0) is (128,0,0), made vivid: lightness 0.3755.
  expectNear(red.pixelColor(3, 0), QColor(191, 0, 0, 255), "grey tinted and vivid");
  // Blue scaled by red's factors is black: a grey, so the neutral colour.
  expectNear(red.pixelColor(4, 0), QColor(40, 40, 40, 255), "blue under red");
}

TEST(GuiButtonIcon, SquareButtonWithInvertedDisabledIcon) {
  QToolButton button;
  image::buildButtonIcon(&button, QStringLiteral("jobList/jobListRefresh_64x64.png"),
                         QColor(Qt::white), 32);
  EXPECT_EQ(button.minimumSize(), QSize(32, 32));
  EXPECT_EQ(button.maximumSize(), QSize(32, 32));
  EXPECT_EQ(button.iconSize(), QSize(24, 24));
  const QImage normal = button.icon().pixmap(QSize(64, 64)).toImage();
  const QImage disabled =
      button.icon().pixmap(QSize(64, 64), QIcon::Disabled, QIcon::Off).toImage();
  bool compared = false;
  for (int x = 0; x < normal.width() && !compared; ++x) {
    for (int y = 0; y < normal.height() && !compared; ++y) {
      if (normal.pixelColor(x, y).alpha() != 255) continue;
      EXPECT_EQ(normal.pixelColor(x, y), QColor(Qt::white));
      EXPECT_EQ(disabled.pixelColor(x, y), QColor(Qt::black));
      compared = true;
    }
  }
  EXPECT_TRUE(compared) << "the icon has opaque strokes";
}

TEST(GuiButtonIcon, MissingIconStillSizesTheButton) {
  QToolButton button;
  image::buildButtonIcon(&button, QStringLiteral("nothing/here.png"), QSize(40, 30), QSize(20, 20),
                         Qt::white, Qt::white);
  EXPECT_TRUE(button.icon().isNull());
  EXPECT_EQ(button.minimumSize(), QSize(40, 30));
  EXPECT_EQ(button.iconSize(), QSize(20, 20));
}

}  // namespace
