// Where the main window goes on its screen: as it stands where the screen's available area holds
// it, else cut to that area and moved inside.

#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/util/ScreenFit.h"

namespace screen_fit_test {

TEST(ScreenFit, AWindowTheAreaHoldsStaysWhereItIsOthersAreCutAndMovedIn) {
  const QRect fullHd(0, 0, 1920, 1080);
  const QRect laptop(0, 0, 1366, 768);
  // A panel along the top of the screen.
  const QRect belowPanel(0, 32, 1366, 736);
  struct Case {
    const char* what;
    QRect frame, area, expected;
  } cases[] = {
      {"the form's size on a large screen",
       {0, 0, 1233, 1241},
       {0, 0, 2560, 1440},
       {0, 0, 1233, 1241}},
      {"too tall", {0, 0, 1233, 1241}, fullHd, {0, 0, 1233, 1080}},
      {"too tall on a laptop", {0, 0, 1233, 1241}, laptop, {0, 0, 1233, 768}},
      {"too tall and too wide", {10, 10, 1500, 900}, laptop, {0, 0, 1366, 768}},
      {"placed low: moved up", {100, 500, 1000, 700}, fullHd, {100, 380, 1000, 700}},
      {"placed off the left edge", {-50, 10, 800, 600}, fullHd, {0, 10, 800, 600}},
      {"under a panel", {0, 0, 1233, 1241}, belowPanel, {0, 32, 1233, 736}},
      {"on a second screen",
       {1900, 0, 1233, 1241},
       QRect(1920, 0, 1366, 768),
       {1920, 0, 1233, 768}},
      {"exactly the area", laptop, laptop, laptop},
      {"no area known", {0, 0, 1233, 1241}, QRect(), {0, 0, 1233, 1241}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::fitIntoArea(c.frame, c.area), c.expected) << c.what;
}

}  // namespace screen_fit_test
