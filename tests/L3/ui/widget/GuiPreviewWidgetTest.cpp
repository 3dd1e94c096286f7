/*
 * Drives a PreviewWidget through its child controls and checks that slider, frame number, label
 * and the inner Previewer stay in step. A sequence of image paths goes in through setSequence();
 * positions count from 1 on the panel and from 0 in the Previewer, and the number shown adds an
 * offset taken from the first frame name. Most tests share a fixture that writes small PNG files
 * and turns playback timers off. The image cache and colour space are static state of
 * ImageManager, so they are reset after the tests that use them. "Cache All" runs inside the click
 * and processes events meanwhile, which the tests use to interrupt it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <climits>

#include "image/ImageManager.h"
#include "model/FrameItem.h"
#include "platform/PreviewView.h"
#include "platform/PreviewWindow.h"
#include "ui/ThemeManager.h"
#include "ui/widget/PreviewWidget.h"
#include "ui/widget/Previewer.h"

namespace preview_widget_test {

using ui::widget::PreviewWidget;

// The name under which the panel's images and colour space are kept in ImageManager. Clearing
// under another name would leave this cache filled.
const QString previewer = QStringLiteral("Previewer");

// Finds a control by object name and reports a missing one by that name. The failure does not end
// the test, so the null pointer still goes to the caller.
template <typename T>
T* child(const PreviewWidget& panel, const char* name) {
  T* found = panel.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Offers a panel without a sequence and a temporary folder for its images. Each test gets its own,
// but what ImageManager holds is shared by the whole process.
class GuiPreviewWidget : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(_dir.isValid());
    // Playback steps only when a test asks: no timers run behind its back.
    panel.previewer()->setPlaybackSeams(nullptr, [](int) {});
  }
  // Cached images and the chosen colour space outlive the panel, so both are put back here;
  // otherwise a test would start with what the previous one left.
  void TearDown() override {
    image::ImageManager::clearCache(previewer, true);
    image::ImageManager::setColorSpace(previewer, QStringLiteral("Detect"));
  }

  // A small PNG at root-relative path, folders made on the way.
  QString write(const QString& relative, const QSize& size = {8, 4}, QColor colour = Qt::red) {
    const QString path = _dir.filePath(relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(image.save(path));
    return path;
  }
  // Writes f.1.png up to f.count.png into one folder and returns the paths in that order, so the
  // path at index i shows frame i + 1.
  QList<QString> frames(int count) {
    QList<QString> paths;
    for (int i = 1; i <= count; ++i) paths.append(write(QStringLiteral("s/f.%1.png").arg(i)));
    return paths;
  }
  QString label() { return child<QLabel>(panel, "frameName")->text(); }
  int sliderValue() { return child<QSlider>(panel, "frameSlider")->value(); }
  int spinValue() { return child<QSpinBox>(panel, "currentFrameSpin")->value(); }
  QToolButton* button(const char* name) { return child<QToolButton>(panel, name); }

  // Declared before the panel and so destroyed after it: the image files exist for as long as the
  // panel does.
  QTemporaryDir _dir;
  PreviewWidget panel;
};

TEST_F(GuiPreviewWidget, formHasItsControlsDisabledUntilASequenceArrives) {
  // Object names with the exact class expected. className() gives the most derived class that has
  // Q_OBJECT, so such a subclass in place of a plain Qt control would fail.
  const QList<QPair<const char*, const char*>> controls = {{"cacheCheck", "QCheckBox"},
                                                           {"cacheAllButton", "QToolButton"},
                                                           {"oneToOneZoomButton", "QToolButton"},
                                                           {"fitZoomButton", "QToolButton"},
                                                           {"label", "QLabel"},
                                                           {"colorSpaceCombo", "QComboBox"},
                                                           {"frameName", "QLabel"},
                                                           {"previewer", "ui::widget::Previewer"},
                                                           {"currentFrameSpin", "QSpinBox"},
                                                           {"frameSlider", "QSlider"},
                                                           {"fpsSpin", "QDoubleSpinBox"},
                                                           {"label_4", "QLabel"},
                                                           {"proxySpin", "QDoubleSpinBox"},
                                                           {"loopButton", "QToolButton"}};
  for (const auto& [name, className] : controls) {
    const QWidget* widget = child<QWidget>(panel, name);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), className) << name;
  }
  EXPECT_EQ(panel.objectName(), "PreviewWidget");
  EXPECT_FALSE(panel.isEnabled());
  EXPECT_FALSE(button("cacheAllButton")->isEnabled());
  // Fixed, so that "Abort..." does not move the row.
  EXPECT_EQ(button("cacheAllButton")->minimumWidth(), button("cacheAllButton")->maximumWidth());
  EXPECT_LE(button("cacheAllButton")->maximumWidth(), 100);
  EXPECT_TRUE(child<QCheckBox>(panel, "cacheCheck")->isChecked());
  EXPECT_TRUE(button("loopButton")->isChecked());
  const auto* slider = child<QSlider>(panel, "frameSlider");
  EXPECT_EQ(slider->maximum(), 1);
  EXPECT_FALSE(slider->isEnabled());
  EXPECT_FALSE(child<QSpinBox>(panel, "currentFrameSpin")->isEnabled());
  const auto* combo = child<QComboBox>(panel, "colorSpaceCombo");
  EXPECT_EQ(combo->itemText(0), "Detect");
  EXPECT_EQ(combo->currentText(), "Detect");
  EXPECT_GT(combo->count(), 1);
  const auto* fps = child<QDoubleSpinBox>(panel, "fpsSpin");
  EXPECT_EQ(fps->value(), 24.0);
  EXPECT_EQ(fps->suffix(), " fps");
  const auto* proxy = child<QDoubleSpinBox>(panel, "proxySpin");
  EXPECT_EQ(proxy->minimum(), 0.1);
  EXPECT_EQ(proxy->singleStep(), 0.05);

  // The transport row: icon sizes, bounds, and the play button's icon per state.
  const QList<QPair<const char*, QSize>> transport = {
      {"firstFrameButton", {23, 10}}, {"jumpBackwardButton", {23, 10}},
      {"prevFrameButton", {16, 10}},  {"pausePlayButton", {16, 10}},
      {"nextFrameButton", {16, 10}},  {"jumpForwardButton", {23, 10}},
      {"lastFrameButton", {23, 10}}};
  for (const auto& [name, iconSize] : transport) {
    const QToolButton* tool = button(name);
    EXPECT_EQ(tool->iconSize(), iconSize) << name;
    EXPECT_EQ(tool->minimumSize(), QSize(20, 20)) << name;
    EXPECT_EQ(tool->maximumSize(), QSize(35, 26)) << name;
    EXPECT_FALSE(tool->icon().isNull()) << name;
  }
  const QIcon play = button("pausePlayButton")->icon();
  // One icon carries both states: its Off and On pictures must differ, so the button changes its
  // look with the checked state alone.
  EXPECT_NE(play.pixmap({16, 10}, QIcon::Normal, QIcon::Off).toImage(),
            play.pixmap({16, 10}, QIcon::Normal, QIcon::On).toImage());
}

TEST_F(GuiPreviewWidget, sequenceIsGroupedByDirectoryAndLabelledByTheShortDirectoryName) {
  // Given as b2, a1, b1 and expected as a1, b1, b2: the files of one directory come together and
  // are ordered within it.
  const QString b2 = write("r/b/f.2.png"), a1 = write("r/a/f.1.png"), b1 = write("r/b/f.1.png");
  panel.setSequence({b2, a1, b1});
  EXPECT_EQ(panel.sequence(), QList<QString>({a1, b1, b2}));
  EXPECT_TRUE(panel.isEnabled());
  EXPECT_EQ(panel.previewer()->currentPath(), a1);

  const QList<QPair<int, QString>> shown = {{1, "a/f.1.png"}, {2, "b/f.1.png"}, {3, "b/f.2.png"}};
  // With two directories the label needs the directory to tell the two f.1.png apart. Position 2
  // is index 1 in the Previewer, hence the subtraction.
  for (const auto& [position, text] : shown) {
    panel.setFrame(position);
    EXPECT_EQ(label(), text) << position;
    EXPECT_EQ(sliderValue(), position);
    EXPECT_EQ(panel.previewer()->currentFrame(), position - 1);
  }

  // One directory: the file name alone, after several directories were shown.
  panel.clear();
  panel.setSequence({write("r/c/g.1.png"), write("r/c/g.2.png")});
  EXPECT_EQ(label(), "g.1.png");
}

TEST_F(GuiPreviewWidget, positionsOutsideTheSequenceAreClamped) {
  panel.setFrame(3);  // no sequence: nothing happens
  EXPECT_EQ(panel.previewer()->currentFrame(), -1);
  panel.setSequence(frames(3));
  // Anything below 1 goes to the first frame and anything past the end to the last. With three
  // frames, -5 gives index 0 and 99 gives index 2.
  const QList<QPair<int, int>> cases = {{0, 0}, {-5, 0}, {2, 1}, {3, 2}, {99, 2}};
  for (const auto& [position, index] : cases) {
    panel.setFrame(position);
    EXPECT_EQ(panel.previewer()->currentFrame(), index) << position;
  }
}

TEST_F(GuiPreviewWidget, frameNumbersStartAtTheFirstFrameName) {
  // The names that the source returns, the length of the sequence and the offset expected from
  // them. The shown number is the position plus the offset.
  struct Case {
    QStringList names;
    int length;
    int offset;
  };
  // "0010" is read as 10, so the offset is 9 and position 1 shows 10. A name of 0, one without
  // digits, one too large for an int and a missing name all give offset 0, and numbering starts at
  // 1. The largest int as a start is lowered to INT_MAX - 3, so three frames end exactly at
  // INT_MAX.
  const QList<Case> cases = {
      {{"0010", "0011"}, 3, 9},
      {{"frame10"}, 3, 9},
      {{"0"}, 3, 0},
      {{"beauty"}, 3, 0},
      {{"99999999999"}, 3, 0},  // past int
      {{}, 3, 0},
      // The last number must fit an int.
      {{"2147483647"}, 3, INT_MAX - 3},
  };
  const QList<QString> all = frames(3);
  for (const Case& c : cases) {
    // The lambda refers to the case of this round of the loop. It is replaced in the next round,
    // and once more after the loop, before another sequence is set.
    panel.setFrameNamesSource([&c] { return c.names; });
    panel.setSequence(all.mid(0, c.length));
    const auto* spin = child<QSpinBox>(panel, "currentFrameSpin");
    // The offset is checked after setSequence(), with the source set before it; this order lets
    // the new names count for the new sequence.
    EXPECT_EQ(panel.frameOffset(), c.offset) << c.names.value(0).toStdString();
    EXPECT_EQ(spin->minimum(), c.offset + 1);
    EXPECT_EQ(spin->maximum(), c.offset + c.length);
    EXPECT_EQ(spin->value(), c.offset + 1);
  }

  panel.setFrameNamesSource([] { return QStringList{"0010"}; });
  panel.setSequence(all);
  // Number 11 less the offset 9 is position 2, which is index 1. The spin box takes numbers too,
  // so 12 leads to index 2, while the slider takes positions, so 1 brings the number back to 10.
  panel.setFrameNumber(11);
  EXPECT_EQ(panel.previewer()->currentFrame(), 1);
  EXPECT_EQ(sliderValue(), 2);
  child<QSpinBox>(panel, "currentFrameSpin")->setValue(12);
  EXPECT_EQ(panel.previewer()->currentFrame(), 2);
  child<QSlider>(panel, "frameSlider")->setValue(1);
  EXPECT_EQ(spinValue(), 10);
}

TEST_F(GuiPreviewWidget, oneFrameLeavesSliderAndNumberDisabledAndNoFrameDisablesThePanel) {
  // One frame leaves nothing to move to, so the slider and the number stay disabled while the
  // panel itself is usable.
  panel.setSequence(frames(1));
  EXPECT_TRUE(panel.isEnabled());
  EXPECT_FALSE(child<QSlider>(panel, "frameSlider")->isEnabled());
  EXPECT_FALSE(child<QSpinBox>(panel, "currentFrameSpin")->isEnabled());
  EXPECT_EQ(label(), "f.1.png");

  panel.setSequence({});
  EXPECT_FALSE(panel.isEnabled());
  EXPECT_TRUE(panel.sequence().isEmpty());
}

TEST_F(GuiPreviewWidget, treeFrameShowsItsFirstImagePathWhenInTheSequence) {
  const QList<QString> paths = frames(3);
  panel.setSequence(paths);
  // The cases build on each other: the first moves to index 2, and the next two expect it to stay
  // there because their path is empty or not in the sequence. Reordering them would change the
  // expected numbers.
  const QList<QPair<QString, int>> cases = {
      {paths[2] + "," + paths[0], 2},  // the first of several paths
      {"," + paths[0], 2},             // an empty first path: unchanged
      {_dir.filePath("elsewhere.png"), 2},
      {paths[1], 1}};
  for (const auto& [imagePath, index] : cases) {
    const model::FrameItem item({}, "1", imagePath, 7, nullptr);
    panel.setFrame(&item);
    EXPECT_EQ(panel.previewer()->currentFrame(), index) << imagePath.toStdString();
  }
}

TEST_F(GuiPreviewWidget, cacheAllShowsEveryFrameThenTheFirstAndASecondClickAborts) {
  panel.setSequence(frames(5));
  QToolButton* cacheAll = button("cacheAllButton");
  QList<int> shown;
  QStringList texts;
  // The button's text is taken at the moment a frame is shown, which is the one chance to see
  // "Abort...": by the time click() returns, the run is over.
  QObject::connect(panel.previewer(), &ui::widget::Previewer::frameChanged, &panel, [&](int index) {
    shown.append(index);
    texts.append(cacheAll->text());
  });
  cacheAll->click();
  // Five frames in order and then the first one again. Index 0 is announced at the start although
  // it was already the current frame.
  EXPECT_EQ(shown, QList<int>({0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(texts.first(), "Abort...");
  EXPECT_EQ(cacheAll->text(), "Cache All");
  // Every frame is registered in the cache.
  for (const QString& path : panel.sequence())
    EXPECT_EQ(image::ImageManager::me()->findImageInCache(path, "Other"), previewer)
        << path.toStdString();

  // A click delivered while the run processes events stops it before its next frame.
  shown.clear();
  QObject::connect(panel.previewer(), &ui::widget::Previewer::frameChanged, &panel, [&](int index) {
    // The text check limits the extra click to a running pass. The zero timer delays it until the
    // run processes events, so it arrives between two frames and not inside the signal.
    if (index == 2 && cacheAll->text() == "Abort...")
      QTimer::singleShot(0, cacheAll, &QToolButton::click);
  });
  cacheAll->click();
  // The click queued at index 2 takes effect before index 3, and the run still ends at the first
  // frame. The recording comes from the first connection, which is still in place.
  EXPECT_EQ(shown, QList<int>({0, 1, 2, 0}));
  EXPECT_EQ(cacheAll->text(), "Cache All");
}

TEST(GuiPreviewWidgetCacheAll, endsWhenThePanelGoesOrANewSequenceArrivesUnderIt) {
  // Works without the fixture because the first panel must be deleted by the test itself, in the
  // middle of a run.
  QTemporaryDir dir;
  QList<QString> paths;
  for (int i = 1; i <= 5; ++i) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    paths.append(dir.filePath(QStringLiteral("f.%1.png").arg(i)));
    ASSERT_TRUE(image.save(paths.last()));
  }

  // The dock hidden mid-run: the main window clears and deletes the panel.
  auto* panel = new PreviewWidget;
  // Becomes null when the panel is deleted, which makes the deletion visible after the raw pointer
  // has gone stale.
  QPointer<PreviewWidget> alive(panel);
  panel->setSequence(paths);
  int steps = 0;
  // The second frame schedules the deletion, which then happens while the run processes its
  // events. Deleting inside the signal itself would pull the Previewer away while it is still
  // emitting.
  QObject::connect(panel->previewer(), &ui::widget::Previewer::frameChanged, panel, [&] {
    if (++steps == 2)
      QTimer::singleShot(0, [&] {
        alive->clear();
        delete alive.data();
      });
  });
  // The panel and this button are gone before click() returns, so the run has to notice that and
  // touch neither. Two steps and no third show that it stopped.
  panel->findChild<QToolButton*>("cacheAllButton")->click();
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(steps, 2);

  // A new job's frames mid-run: the run stops and leaves the new sequence at its first frame.
  PreviewWidget second;
  second.setSequence(paths);
  QList<int> shown;
  QObject::connect(second.previewer(), &ui::widget::Previewer::frameChanged, &second,
                   [&](int index) {
                     shown.append(index);
                     // The size passes 2 once, so the sequence is swapped a single time. The old
                     // one is cleared first, as when a new job replaces the frames.
                     if (shown.size() == 2)
                       QTimer::singleShot(0, [&] {
                         second.clear();
                         second.setSequence(paths.mid(0, 2));
                       });
                   });
  QToolButton* cacheAll = second.findChild<QToolButton*>("cacheAllButton");
  cacheAll->click();
  // The first two entries belong to the old run. After the swap just index 0 appears, so no step
  // of the old five frames reached the new sequence of two.
  EXPECT_EQ(shown, QList<int>({0, 1, 0, 0}));
  EXPECT_EQ(second.sequence().size(), 2);
  EXPECT_EQ(cacheAll->text(), "Cache All");
  // There is no TearDown() here, so the cache is cleared by hand.
  image::ImageManager::clearCache(previewer, true);
}

TEST_F(GuiPreviewWidget, uncheckingCacheDisablesCacheAllUntilTheNextSequence) {
  const QList<QString> paths = frames(2);
  panel.setSequence(paths);
  auto* cache = child<QCheckBox>(panel, "cacheCheck");
  EXPECT_TRUE(button("cacheAllButton")->isEnabled());
  // Two things follow from the check box: the button is disabled and the Previewer stops caching.
  cache->setChecked(false);
  EXPECT_FALSE(button("cacheAllButton")->isEnabled());
  EXPECT_FALSE(panel.previewer()->cache());
  // A new sequence enables the button again even though the box is still unchecked.
  panel.setSequence(paths);
  EXPECT_TRUE(button("cacheAllButton")->isEnabled());
  cache->setChecked(true);
  EXPECT_TRUE(panel.previewer()->cache());
}

TEST_F(GuiPreviewWidget, colourSpaceChangeReadsTheCurrentFrameAgainInPlace) {
  panel.setSequence(frames(3));
  panel.setFrame(2);
  const QString path = panel.previewer()->currentPath();
  // The image held for this path before the change. A different pointer afterwards shows that the
  // file was read again under the new colour space.
  const auto before = image::ImageManager::imagePointer(previewer, path, false, true);
  auto* combo = child<QComboBox>(panel, "colorSpaceCombo");
  QSignalSpy shown(panel.previewer(), &ui::widget::Previewer::frameChanged);
  // Index 0 is "Detect", so index 1 is the first named colour space. TearDown() sets it back for
  // the tests that follow.
  combo->setCurrentIndex(1);
  EXPECT_EQ(image::ImageManager::colorSpace(previewer), combo->itemText(1));
  // One signal for the same index 1: the frame is shown again in place, and position 2 stays on
  // the slider and in the number.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0][0].toInt(), 1);
  EXPECT_NE(image::ImageManager::imagePointer(previewer, path, false, true), before);
  EXPECT_EQ(sliderValue(), 2);
  EXPECT_EQ(spinValue(), 2);
}

TEST_F(GuiPreviewWidget, spaceTogglesPlaybackFromThePanelAndFromThePreviewer) {
  panel.setSequence(frames(3));
  QToolButton* play = button("pausePlayButton");
  // Key presses on the panel and on the Previewer act on the same state: the first starts playback
  // and the second stops it, and the button follows both times.
  QTest::keyClick(&panel, Qt::Key_Space);
  EXPECT_TRUE(play->isChecked());
  EXPECT_TRUE(panel.previewer()->isPlaying());
  QTest::keyClick(panel.previewer(), Qt::Key_Space);
  EXPECT_FALSE(play->isChecked());
  EXPECT_FALSE(panel.previewer()->isPlaying());
  // Through the view's own input path.
  panel.previewer()->onKeyPress(Qt::Key_Space);
  EXPECT_TRUE(play->isChecked());

  // The previewer ending playback unchecks the button without stopping anything again.
  QSignalSpy toggled(play, &QToolButton::toggled);
  // The button loses its check without emitting toggled, so whatever listens to the button does
  // not react to a stop that came from the Previewer.
  panel.previewer()->stop();
  EXPECT_FALSE(play->isChecked());
  EXPECT_TRUE(toggled.isEmpty());
}

TEST_F(GuiPreviewWidget, transportButtonsDriveThePreviewer) {
  // Twenty-five frames leave room for jumps of ten in both directions without hitting an end.
  panel.setSequence(frames(25));
  // Each step starts where the one before ended: 0, 1, 11, 24, 23, 13 and back to 0. The order of
  // the entries is therefore part of the expected values.
  const QList<QPair<const char*, int>> steps = {
      {"nextFrameButton", 1},  {"jumpForwardButton", 11},  {"lastFrameButton", 24},
      {"prevFrameButton", 23}, {"jumpBackwardButton", 13}, {"firstFrameButton", 0}};
  for (const auto& [name, index] : steps) {
    button(name)->click();
    EXPECT_EQ(panel.previewer()->currentFrame(), index) << name;
    EXPECT_EQ(sliderValue(), index + 1) << name;
  }
  // A proxy of 0.5 halves the 8 x 4 image to 4 x 2.
  child<QDoubleSpinBox>(panel, "proxySpin")->setValue(0.5);
  EXPECT_EQ(panel.previewer()->proxy(), 0.5);
  EXPECT_EQ(panel.previewer()->frameSize(), QSize(4, 2));
}

TEST_F(GuiPreviewWidget, themeChangeRecoloursTheTransportIcons) {
  // The icons are expected to take their colour from WindowText, so white is set before the theme
  // signal is sent.
  QPalette palette = panel.palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
  panel.setPalette(palette);
  panel.setSequence(frames(2));
  panel.resize(600, 300);
  panel.show();
  QToolButton* play = button("pausePlayButton");
  // Taken after show(), when the layout has given the button its size. The theme change must then
  // fix minimum and maximum to exactly this size.
  const QSize size = play->size();
  emit ui::ThemeManager::self()->themeChanged();
  EXPECT_EQ(play->minimumSize(), size);
  EXPECT_EQ(play->maximumSize(), size);
  EXPECT_EQ(play->iconSize(), QSize(16, 10));

  // The grey triangle is white now, and black when disabled; the stop icon is gone.
  const QSize pixels(32, 20);
  const QImage normal = play->icon().pixmap(pixels, QIcon::Normal, QIcon::Off).toImage();
  const QImage checked = play->icon().pixmap(pixels, QIcon::Normal, QIcon::On).toImage();
  const QImage disabled = play->icon().pixmap(pixels, QIcon::Disabled, QIcon::Off).toImage();
  // The icon is drawn at twice its 16 x 10 size, and this point lies within the triangle. The
  // corner point checked below lies outside it and must be fully transparent.
  EXPECT_EQ(normal.pixelColor(14, 10), QColor(255, 255, 255));
  EXPECT_EQ(disabled.pixelColor(14, 10), QColor(0, 0, 0));
  EXPECT_EQ(checked, normal);
  EXPECT_EQ(normal.pixelColor(1, 1).alpha(), 0);
}

TEST_F(GuiPreviewWidget, viewShowsTheFrameFittedAndCentred) {
  // A 40 x 20 frame, red with a blue right half, in a view wider than it: height fits.
  QImage frame(40, 20, QImage::Format_RGB32);
  // Two colours make a mirrored or shifted picture visible, which a plain one would not.
  frame.fill(Qt::red);
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) frame.setPixel(x, y, qRgb(0, 0, 255));
  const QString path = _dir.filePath("frame.png");
  ASSERT_TRUE(frame.save(path));
  panel.setSequence({path});
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.previewer()->zoomFit();

  // The size is read from the view's own window and not from the panel, because the frame is
  // fitted to the view. renderFrame() gives its picture as an image to take pixels from.
  auto* window = static_cast<platform::PreviewWindow*>(panel.previewer()->view()->window());
  const QSize view = window->size();
  const QImage shown = window->renderFrame();
  // The 2:1 frame fills the view's width or its height, centred, grey in the bands beside it.
  const QRectF frameRect =
      view.width() >= 2 * view.height()
          ? QRectF((view.width() - 2.0 * view.height()) / 2, 0, 2.0 * view.height(), view.height())
          : QRectF(0, (view.height() - view.width() / 2.0) / 2, view.width(), view.width() / 2.0);
  // In a view of 300 x 100 the frame takes x from 50 to 250, with its centre at 150. A quarter of
  // its width to either side gives x = 100 in the red half and x = 200 in the blue half.
  const QPointF centre = frameRect.center();
  EXPECT_EQ(shown.pixel((centre - QPointF(frameRect.width() / 4, 0)).toPoint()), qRgb(255, 0, 0));
  EXPECT_EQ(shown.pixel((centre + QPointF(frameRect.width() / 4, 0)).toPoint()), qRgb(0, 0, 255));
  // Points two pixels beyond each side of the frame. On the two sides where the frame fills the
  // view they fall outside the picture and are skipped.
  const QList<QPointF> outside = {{frameRect.left() - 2, centre.y()},
                                  {frameRect.right() + 2, centre.y()},
                                  {centre.x(), frameRect.top() - 2},
                                  {centre.x(), frameRect.bottom() + 2}};
  int bands = 0;
  for (const QPointF& point : outside) {
    if (!shown.rect().contains(point.toPoint())) continue;
    ++bands;
    EXPECT_EQ(shown.pixel(point.toPoint()), platform::PreviewWindow::clearColor);
  }
  // Makes sure that both bands were really looked at. It needs a view whose own shape is not 2:1,
  // since such a view has no bands.
  EXPECT_EQ(bands, 2);

  // For a look at the whole panel on a real display (Xvfb): the screen under it, saved.
  const QString screenshot = qEnvironmentVariable("KILN_PREVIEW_SCREENSHOT");
  // Runs when the variable names a file. The theme signal comes after the palette so that the
  // icons are recoloured too, and the wait gives the window time to repaint before the screen is
  // grabbed.
  if (!screenshot.isEmpty()) {
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(45, 45, 48));
    palette.setColor(QPalette::WindowText, QColor(80, 170, 255));
    panel.setPalette(palette);
    emit ui::ThemeManager::self()->themeChanged();
    QTest::qWait(300);
    const QRect area(panel.mapToGlobal(QPoint(0, 0)), panel.size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()
                    ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                    .save(screenshot));
  }
}

}  // namespace preview_widget_test
