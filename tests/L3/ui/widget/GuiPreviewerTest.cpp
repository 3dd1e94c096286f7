/*
 * Drives a Previewer with frames written as PNG files and checks what it shows: zoom and pan, key
 * and mouse input, frame stepping, proxy scaling, placeholders, the image cache and playback. A
 * test adds frame paths, selects one with setFrame and reads the state back from the widget or,
 * for pixels, from the texture of its view window. The image cache is reached through static calls
 * and outlives a test, so the fixture clears it in TearDown. The playback fixture swaps clock and
 * timer for its own, so that scheduled steps run by hand without waiting.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "image/ImageManager.h"
#include "platform/PreviewView.h"
#include "platform/PreviewWindow.h"
#include "ui/widget/Previewer.h"

namespace previewer_test {

using ui::widget::Previewer;

// Frames written as PNG files into a temporary folder.
class Frames {
 public:
  // A failed save is reported here, but the path is returned all the same, so the test goes on
  // with a file that may not exist.
  QString write(const QString& name, const QSize& size, QColor colour = Qt::darkCyan) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = _dir.filePath(name);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // Only builds the name and creates nothing, which is how a test gets the path of a missing
  // frame.
  QString path(const QString& name) const { return _dir.filePath(name); }

 private:
  // Deletes the folder when destroyed, so this object has to outlive the previewers that read from
  // it.
  QTemporaryDir _dir;
};

class GuiPreviewer : public testing::Test {
 protected:
  // Runs after the test body, when its local previewers are gone. Without it a later test that
  // asks for a file could depend on what an earlier one left in the cache.
  void TearDown() override { image::ImageManager::clearCache(QStringLiteral("Previewer"), true); }

  // A previewer of count small frames, the first one shown.
  void load(Previewer& previewer, int count) {
    // A failed ASSERT_TRUE leaves only load: the calling test continues, without frame 0 having
    // been selected.
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(previewer.addImage(frames.write(QStringLiteral("f.%1.png").arg(i), {8, 4})));
    previewer.setFrame(0);
  }

  // A fixture member, so it is destroyed after the previewers in the test bodies and after the one
  // in the derived playback fixture.
  Frames frames;
};

// The proxy halves 2048 x 1080 to 1024 x 540. In a view of 512 x 270 one frame pixel then needs a
// zoom of 1024 / 512 = 2, and the pan of (1 - 2) / 2 = -0.5 keeps the frame centred.
TEST_F(GuiPreviewer, oneToOneMapsOneProxyPixelToOneScreenPixel) {
  Previewer previewer;
  previewer.resize(512, 270);
  ASSERT_TRUE(previewer.addImage(frames.write("big.png", {2048, 1080})));
  previewer.setFrame(0);
  previewer.setProxy(0.5);
  previewer.show();
  EXPECT_EQ(previewer.frameSize(), QSize(1024, 540));
  QTest::keyClick(&previewer, Qt::Key_1);
  EXPECT_TRUE(previewer.isOneToOne());
  EXPECT_DOUBLE_EQ(previewer.zoom(), 2.0);
  EXPECT_DOUBLE_EQ(previewer.pan().x(), -0.5);
  EXPECT_DOUBLE_EQ(previewer.pan().y(), -0.5);

  // A resize keeps one to one; a wheel zoom ends it.
  previewer.resize(256, 135);
  // The zoom is worked out again for the new view size: 1024 / 256 = 4.
  EXPECT_DOUBLE_EQ(previewer.zoom(), 4.0);
  previewer.onWheel(0, -120);
  EXPECT_FALSE(previewer.isOneToOne());
}

TEST_F(GuiPreviewer, wheelZoomsByATenthPerNotchWithinItsBounds) {
  Previewer previewer;
  // 2048 x 1080 at proxy 0.5 in a wider view: horizontal pan steps shrink by r / a.
  previewer.resize(600, 270);
  ASSERT_TRUE(previewer.addImage(frames.write("big.png", {2048, 1080})));
  previewer.setFrame(0);
  previewer.setProxy(0.5);
  // The frame's aspect ratio over the view's: 1.896 / 2.222, about 0.853. The first notch
  // therefore pans by -0.05 vertically but only by about -0.0427 horizontally.
  const double k = (1024.0 / 540.0) / (600.0 / 270.0);

  previewer.onWheel(0, 120);
  EXPECT_DOUBLE_EQ(previewer.zoom(), 1.1);
  EXPECT_DOUBLE_EQ(previewer.pan().x(), -0.05 * k);
  EXPECT_DOUBLE_EQ(previewer.pan().y(), -0.05);

  // A sideways wheel pans the other way and keeps the zoom.
  previewer.onWheel(120, 0);
  EXPECT_DOUBLE_EQ(previewer.zoom(), 1.1);
  // Compared with a tolerance because the pan comes back to zero by adding and subtracting
  // fractions that binary floating point can't hold exactly.
  EXPECT_NEAR(previewer.pan().x(), 0, 1e-12);
  EXPECT_NEAR(previewer.pan().y(), 0, 1e-12);

  // Deltas under half a degree do nothing.
  previewer.onWheel(3, -3);
  // A wheel delta counts eighths of a degree, so 3 is 0.375 degrees.
  EXPECT_DOUBLE_EQ(previewer.zoom(), 1.1);

  // Up to 10 and no further; a refused notch leaves the pan too.
  for (int i = 0; i < 100; ++i) previewer.onWheel(0, 120);
  // Repeated tenths pick up rounding errors, so the last accepted zoom need not be exactly 10. The
  // two checks ask for a value within the bound from which one more tenth would cross it.
  EXPECT_LE(previewer.zoom(), 10.0);
  EXPECT_GT(previewer.zoom() + 0.1, 10.0);
  const QPointF pan = previewer.pan();
  previewer.onWheel(0, 120);
  EXPECT_EQ(previewer.pan(), pan);
  // Down to 0.1 and no further.
  for (int i = 0; i < 200; ++i) previewer.onWheel(0, -120);
  EXPECT_GE(previewer.zoom(), 0.1);
  EXPECT_LT(previewer.zoom() - 0.1, 0.1);
}

TEST_F(GuiPreviewer, keysArriveThroughBothInputPaths) {
  Previewer previewer;
  previewer.resize(200, 100);
  load(previewer, 1);
  previewer.show();
  // The view's window has to be on screen before key events are sent straight to it.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&previewer));
  QSignalSpy spaces(&previewer, &Previewer::spacePressed);
  QWindow* view = previewer.view()->window();

  // The name only labels failures; press sends one key with its modifiers by the route under test.
  struct Path {
    const char* name;
    std::function<void(Qt::Key, Qt::KeyboardModifiers)> press;
  };
  const Path paths[] = {
      {"widget", [&](Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(&previewer, k, m); }},
      {"view", [&](Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(view, k, m); }},
  };
  // Both routes go through the same keys on the same previewer. The sequence ends with one to one
  // switched off, so the second route starts from that state as well.
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    path.press(Qt::Key_1, Qt::NoModifier);
    EXPECT_TRUE(previewer.isOneToOne());
    path.press(Qt::Key_F, Qt::NoModifier);
    EXPECT_FALSE(previewer.isOneToOne());
    EXPECT_EQ(previewer.zoom(), 1.0);
    // One to one is switched on again first; otherwise the check after Shift+F would pass even if
    // that key did nothing.
    path.press(Qt::Key_1, Qt::NoModifier);
    path.press(Qt::Key_F, Qt::ShiftModifier);
    EXPECT_FALSE(previewer.isOneToOne());
    // The spy collects over both routes, so the count is taken afresh. Exactly one more signal
    // also shows that a key isn't handled twice, by the view and by the widget.
    const qsizetype before = spaces.size();
    path.press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(spaces.size(), before + 1);
  }

  // Other keys go on to the parent.
  QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, QStringLiteral("2"));
  QCoreApplication::sendEvent(&previewer, &two);
  // The previewer has no parent here, so the event's final state is the one its own handler left.
  EXPECT_FALSE(two.isAccepted());
}

// Pan is measured in fractions of the view: 20 of 200 pixels gives 0.1, and 10 of 100 gives 0.1.
// Its vertical axis points up, so moving the pointer down makes it negative. After the release,
// moves are ignored.
TEST_F(GuiPreviewer, dragMovesTheFrameWithThePointer) {
  Previewer previewer;
  previewer.resize(200, 100);
  load(previewer, 1);  // 8 x 4: the frame fills the view, no aspect correction
  previewer.onMousePress(100, 50);
  previewer.onMouseMove(120, 60);
  EXPECT_DOUBLE_EQ(previewer.pan().x(), 0.1);
  EXPECT_DOUBLE_EQ(previewer.pan().y(), -0.1);
  previewer.onMouseRelease();
  previewer.onMouseMove(0, 0);
  EXPECT_DOUBLE_EQ(previewer.pan().x(), 0.1);
}

TEST_F(GuiPreviewer, stepsAndBlocks) {
  Previewer previewer;
  previewer.resize(80, 40);
  load(previewer, 25);
  // Created after load, so the first showing of frame 0 isn't recorded.
  QSignalSpy changes(&previewer, &Previewer::frameChanged);
  previewer.setFrame(20);
  previewer.nextBlock();
  EXPECT_EQ(previewer.currentFrame(), 24);
  previewer.nextBlock();
  previewer.nextFrame();
  EXPECT_EQ(previewer.currentFrame(), 24);
  previewer.setFrame(5);
  previewer.prevBlock();
  EXPECT_EQ(previewer.currentFrame(), 0);
  previewer.prevFrame();
  EXPECT_EQ(previewer.currentFrame(), 0);
  previewer.jumpToLastFrame();
  EXPECT_EQ(previewer.currentFrame(), 24);
  previewer.jumpToFirstFrame();
  EXPECT_EQ(previewer.currentFrame(), 0);
  // One entry for each real change. Steps that meet an end, such as nextFrame on 24 or prevFrame
  // on 0, must not signal.
  const QList<int> shown = {20, 24, 5, 0, 24, 0};
  ASSERT_EQ(changes.size(), shown.size());
  for (int i = 0; i < shown.size(); ++i) EXPECT_EQ(changes[i][0].toInt(), shown[i]);

  // Repeated paths still number every frame.
  Previewer again;
  // Adding a path twice gives two frames, while an empty path is refused and not counted.
  const QString path = frames.write("same.png", {8, 4});
  EXPECT_TRUE(again.addImage(path));
  EXPECT_TRUE(again.addImage(path));
  EXPECT_FALSE(again.addImage(QString()));
  EXPECT_EQ(again.frameCount(), 2);
}

TEST_F(GuiPreviewer, proxyIsKeptWithinItsRange) {
  Previewer previewer;
  previewer.resize(80, 40);
  ASSERT_TRUE(previewer.addImage(frames.write("f.png", {400, 200})));
  previewer.setFrame(0);
  const struct {
    double given, stored;
    QSize frame;
  } cases[] = {{0.02, 0.05, {20, 10}}, {1.7, 1.0, {400, 200}}, {0.5, 0.5, {200, 100}}};
  // The same previewer takes the values in turn, and frameSize follows setProxy without another
  // setFrame: 0.02 is raised to 0.05, and 400 x 200 becomes 20 x 10.
  for (const auto& c : cases) {
    previewer.setProxy(c.given);
    EXPECT_EQ(previewer.proxy(), c.stored) << c.given;
    EXPECT_EQ(previewer.frameSize(), c.frame) << c.given;
  }
}

TEST_F(GuiPreviewer, framesWithoutPixelsShowPlaceholders) {
  Previewer previewer;
  previewer.resize(80, 40);
  // Missing: the manager's placeholder at its size. Too small for the proxy: the error image.
  ASSERT_TRUE(previewer.addImage(frames.path("missing.png")));
  ASSERT_TRUE(previewer.addImage(frames.write("tiny.png", {10, 10})));
  previewer.setFrame(0);
  EXPECT_EQ(previewer.frameSize(), image::ImageManager::utilityImageSize());
  // At this proxy the 10 x 10 file would come to half a pixel a side, so there is nothing left to
  // show.
  previewer.setProxy(0.05);
  previewer.setFrame(1);
  EXPECT_EQ(previewer.frameSize(), QSize(200, 112));
  // Zooming and dragging must also work while a placeholder is shown.
  previewer.onWheel(0, 120);
  previewer.onMousePress(0, 0);
  previewer.onMouseMove(5, 5);
  EXPECT_DOUBLE_EQ(previewer.zoom(), 1.1);
}

TEST_F(GuiPreviewer, cachedFramesReachTheViewWithoutAConversionPerStep) {
  Previewer previewer;
  previewer.resize(80, 40);
  ASSERT_TRUE(previewer.addImage(frames.write("a.png", {8, 4}, Qt::red)));
  ASSERT_TRUE(previewer.addImage(frames.write("b.png", {8, 4}, Qt::blue)));
  // An unchecked cast: it relies on the view's window really being a PreviewWindow.
  auto* window = static_cast<platform::PreviewWindow*>(previewer.view()->window());
  previewer.setFrame(0);
  // Equal cache keys mean the same shared pixel data, so any copy or conversion on the way to the
  // window would show up as a different key.
  const qint64 first = window->texture().cacheKey();
  previewer.setFrame(1);
  // Proves that the texture changed in between, without which the equal keys below would say
  // nothing.
  EXPECT_EQ(window->texture().pixel(0, 0), qRgb(0, 0, 255));
  // Shown again from the cache: the very pixels of the first showing.
  previewer.setFrame(0);
  EXPECT_EQ(window->texture().cacheKey(), first);
  EXPECT_EQ(window->texture().pixel(0, 0), qRgb(255, 0, 0));

  // Without the cache every showing reads the file again.
  previewer.setCache(false);
  previewer.setFrame(0);
  // Taken after the cache is switched off, so that two uncached showings are compared with each
  // other.
  const qint64 uncached = window->texture().cacheKey();
  previewer.setFrame(0);
  EXPECT_NE(window->texture().cacheKey(), uncached);
  EXPECT_EQ(window->texture().pixel(0, 0), qRgb(255, 0, 0));
}

// Playback against a clock that advances by stepMs at each reading, with the scheduled delays
// recorded instead of timed.
class GuiPreviewerPlayback : public GuiPreviewer {
 protected:
  void SetUp() override {
    previewer.resize(80, 40);
    // The clock counts in nanoseconds, hence the factor of a million. Delays are only noted, so
    // nothing runs until a test calls runScheduled.
    previewer.setPlaybackSeams([this] { return _now += stepMs * 1000000; },
                               [this](int delay) { delays.append(delay); });
  }
  // Runs the scheduled steps one after another.
  void runScheduled(int limit) {
    // Each recorded delay stands for one due step and is used once. The limit is what ends the
    // loop when playback would go on for ever.
    for (int i = 0; i < limit && previewer.isPlaying() && delays.size() > ran; ++i, ++ran)
      previewer.playNextFrame();
  }

  Previewer previewer;
  // Milliseconds that pass between two clock readings, which the previewer sees as the time a step
  // took.
  qint64 stepMs = 10;
  QList<int> delays;
  // How many entries of delays have been run already.
  int ran = 0;

 private:
  qint64 _now = 0;
};

// At 24 frames a second the period is 41.67 ms. After 10 ms of work 31.67 remain, cut to 31; after
// 50 ms nothing remains and the delay is 0, not negative.
TEST_F(GuiPreviewerPlayback, waitsWhatIsLeftOfThePeriod) {
  EXPECT_EQ(Previewer::playbackDelayMs(24, 10000000), 31);
  EXPECT_EQ(Previewer::playbackDelayMs(24, 50000000), 0);
  load(previewer, 5);
  previewer.setPlay(true);
  // Starting to play moves to the next frame at once and only then schedules a step.
  EXPECT_EQ(previewer.currentFrame(), 1);
  stepMs = 50;
  runScheduled(1);
  EXPECT_EQ(previewer.currentFrame(), 2);
  EXPECT_EQ(delays, (QList<int>{31, 0}));
}

TEST_F(GuiPreviewerPlayback, loopOffEndsOnTheLastFrame) {
  load(previewer, 4);
  previewer.setLoop(false);
  QSignalSpy playing(&previewer, &Previewer::playingChanged);
  previewer.setPlay(true);
  // Two steps would reach the last frame from frame 1; the larger limit shows that playback ends
  // by itself.
  runScheduled(10);
  EXPECT_EQ(previewer.currentFrame(), 3);
  EXPECT_FALSE(previewer.isPlaying());
  ASSERT_EQ(playing.size(), 2);
  EXPECT_EQ(playing[1][0].toBool(), false);
  // Playing again from the last frame starts at the first.
  previewer.setPlay(true);
  // Already 1 and not 0, because playing steps on immediately after going back to the first frame.
  EXPECT_EQ(previewer.currentFrame(), 1);
}

TEST_F(GuiPreviewerPlayback, loopWrapsToTheFirstFrame) {
  load(previewer, 3);
  QSignalSpy changes(&previewer, &Previewer::frameChanged);
  previewer.setPlay(true);
  // The start shows frame 1, and each of the three steps shows 2, 0 and 1, which makes the ten
  // entries below.
  runScheduled(3);
  // 1, then 2 (last) wraps at once to 0 and 1, then 2 and round again.
  QList<int> shown;
  for (const auto& change : changes) shown.append(change[0].toInt());
  EXPECT_EQ(shown, (QList<int>{1, 2, 0, 1, 2, 0, 1, 2, 0, 1}));
  EXPECT_TRUE(previewer.isPlaying());
  previewer.stop();
  EXPECT_FALSE(previewer.isPlaying());
}

// With two frames the next one, 1, is also the last and wraps to 0 at once. Playback must wait
// there: going straight on to 1 would wrap again without ever reaching the timer.
TEST_F(GuiPreviewerPlayback, twoFramesLoopThroughTheTimer) {
  load(previewer, 2);
  previewer.setPlay(true);
  EXPECT_EQ(previewer.currentFrame(), 0);
  ASSERT_EQ(delays.size(), 1);
  runScheduled(1);
  EXPECT_EQ(previewer.currentFrame(), 0);
  // The frame is 0 before and after the step, so only the second recorded delay shows that it ran.
  EXPECT_EQ(delays.size(), 2);
}

TEST_F(GuiPreviewerPlayback, oneFrameStaysPlayingWithNothingScheduled) {
  load(previewer, 1);
  previewer.setPlay(true);
  EXPECT_TRUE(previewer.isPlaying());
  EXPECT_EQ(previewer.currentFrame(), 0);
  EXPECT_TRUE(delays.isEmpty());
  previewer.setPlay(false);
  previewer.nextFrame();
  previewer.nextBlock();
  EXPECT_EQ(previewer.currentFrame(), 0);
}

// While playing, single steps are ignored, but a jump stops playback and then moves.
TEST_F(GuiPreviewerPlayback, stepsWaitWhilePlaying) {
  load(previewer, 10);
  previewer.setPlay(true);
  previewer.nextFrame();
  previewer.prevFrame();
  EXPECT_EQ(previewer.currentFrame(), 1);
  previewer.jumpToLastFrame();
  EXPECT_FALSE(previewer.isPlaying());
  EXPECT_EQ(previewer.currentFrame(), 9);
}

}  // namespace previewer_test
