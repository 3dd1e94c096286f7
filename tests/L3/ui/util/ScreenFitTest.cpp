// Where a window goes on its screen: as it stands where the screen's available area holds it,
// else cut to that area and moved inside, its frame with it.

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

// The window inside its frame: the frame, title bar included, goes inside the area; a window
// whose minimum is larger keeps it, its title bar on the area.
TEST(ScreenFit, AWindowsFrameTitleBarIncludedIsFittedIntoTheArea) {
  const QRect laptop(0, 0, 1366, 768);
  const QMargins titled(4, 24, 4, 4);
  struct Case {
    const char* what;
    QRect geometry;
    QMargins frame;
    QSize minimum;
    QRect area, expected;
  } cases[] = {
      {"full height at the top: the title bar above the screen",
       {0, 0, 1233, 768},
       titled,
       {},
       laptop,
       {4, 24, 1233, 740}},
      {"no frame known yet", {0, 0, 1233, 768}, {}, {}, laptop, {0, 0, 1233, 768}},
      {"inside, frame and all", {100, 100, 600, 400}, titled, {}, laptop, {100, 100, 600, 400}},
      {"larger than the area both ways",
       {-50, -50, 2000, 1200},
       titled,
       {},
       laptop,
       {4, 24, 1358, 740}},
      {"a minimum larger than the area: the title bar stays on it",
       {300, 200, 600, 1000},
       titled,
       {600, 1000},
       laptop,
       {300, 24, 600, 1000}},
      {"no area known", {0, -20, 600, 400}, titled, {}, QRect(), {0, -20, 600, 400}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::fitWindowGeometry(c.geometry, c.frame, c.minimum, c.area), c.expected) << c.what;
}

}  // namespace screen_fit_test
