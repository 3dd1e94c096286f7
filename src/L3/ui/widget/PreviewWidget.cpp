/*
 * Plays and steps through a list of image files, keeping a Previewer and its surrounding controls
 * on the same frame. Three numberings meet here: the index counts from 0, the slider position from
 * 1, and the frame number is the position plus _frameOffset. setSequence must load files before
 * any frame can be shown; afterwards user input goes through setFrame to the previewer, and
 * frameChanged writes the result back to the controls with their signals blocked, so it does not
 * start another round. cacheAll processes events while it runs, so other methods can be entered in
 * the middle of its loop.
 */
#include "ui/widget/PreviewWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <functional>

#include "config/Constants.h"
#include "exception/EbzAssert.h"
#include "image/ButtonIcon.h"
#include "image/ImageManager.h"
#include "image/util/Readers.h"
#include "model/FrameItem.h"
#include "ui/ThemeManager.h"
#include "ui/widget/Previewer.h"
#include "util/Connections.h"
#include "util/Paths.h"

namespace ui::widget {

namespace {

const QString cacheAllText = QStringLiteral("Cache All");
const QString iconFolder = QStringLiteral(":/resources/icons/");

// An empty icon name or a default-constructed QSize, which is invalid, leaves that property
// untouched. The play button uses the first to get its two-state icon later, the loop button the
// second.
QToolButton* transportButton(QWidget* panel, const QString& name, const QString& icon,
                             const QSize& iconSize) {
  auto* button = new QToolButton(panel);
  button->setObjectName(name);
  button->setMinimumSize(20, 20);
  button->setMaximumSize(35, 26);
  if (!icon.isEmpty()) button->setIcon(QIcon(iconFolder + icon));
  if (iconSize.isValid()) button->setIconSize(iconSize);
  return button;
}

// The frame rate and proxy boxes: as the form has them, 70 wide at least and 60 at most.
QDoubleSpinBox* rateSpin(QWidget* panel, const QString& name, double low, double high) {
  auto* spin = new QDoubleSpinBox(panel);
  spin->setObjectName(name);
  spin->setMinimumWidth(70);
  spin->setMaximumWidth(60);
  spin->setRange(low, high);
  return spin;
}

QHBoxLayout* row(const QString& name) {
  auto* layout = new QHBoxLayout;
  layout->setObjectName(name);
  return layout;
}

void addFixedSpace(QHBoxLayout* layout, int width) {
  layout->addItem(new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
}

void addExpandingSpace(QHBoxLayout* layout) {
  layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

}  // namespace

// Initial values are set before connectControls, so that choosing the stored colour space or
// checking the loop button here does not run the handlers, which would write the colour space back
// and clear the image cache. The whole panel stays disabled until setSequence has loaded at least
// one image.
PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
  buildForm();
  _frameSlider->setRange(1, 1);
  _frameSlider->setEnabled(false);
  _currentFrameSpin->setMinimum(1);
  _currentFrameSpin->setEnabled(false);
  _cacheAllButton->setEnabled(false);
  // Fixed so that the change of text to "Abort..." and back does not shift the controls beside it.
  _cacheAllButton->setFixedWidth(_cacheAllButton->width());
  _loopButton->setChecked(true);
  _colorSpaceCombo->addItem(QStringLiteral("Detect"));
  _colorSpaceCombo->addItems(image::buildColorSpaceNames());
  // On a box that is not editable, a text missing from the list changes nothing, so an unknown
  // stored colour space leaves "Detect" selected.
  _colorSpaceCombo->setCurrentText(
      image::ImageManager::colorSpace(config::constants::imageCategoryPreviewer));
  setEnabled(false);
  connectControls();
  connect(ThemeManager::self(), &ThemeManager::themeChanged, this, &PreviewWidget::setThemeColors);
}

// The children are deleted by QWidget's destructor, after this class's members are gone.
// Connections still in place then would run lambdas that use those members, so they are cut here
// while the object is whole.
PreviewWidget::~PreviewWidget() {
  disconnect(ThemeManager::self(), nullptr, this, nullptr);
  // The player stops as QWidget's destructor deletes it.
  util::disconnectDescendantsFrom(this);
}

// Creates the children that the rest of the class dereferences without a check, so it has to be
// the constructor's first step. The frame ranges given here are placeholders: the constructor
// narrows the slider and setSequence sets both ranges.
void PreviewWidget::buildForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("PreviewWidget"));
  resize(899, 573);
  setFocusPolicy(Qt::WheelFocus);
  setWindowTitle(QStringLiteral("Form"));
  auto* outer = new QVBoxLayout(this);
  outer->setObjectName(QStringLiteral("verticalLayout"));
  outer->setSpacing(0);

  QHBoxLayout* top = row(QStringLiteral("horizontalLayout"));
  top->setSpacing(0);
  _cacheCheck = new QCheckBox(QStringLiteral("Cache"), this);
  _cacheCheck->setObjectName(QStringLiteral("cacheCheck"));
  _cacheCheck->setMinimumWidth(64);
  _cacheCheck->setChecked(true);
  top->addWidget(_cacheCheck);
  _cacheAllButton = new QToolButton(this);
  _cacheAllButton->setObjectName(QStringLiteral("cacheAllButton"));
  _cacheAllButton->setText(cacheAllText);
  top->addWidget(_cacheAllButton);
  addFixedSpace(top, 20);
  _oneToOneZoomButton = new QToolButton(this);
  _oneToOneZoomButton->setObjectName(QStringLiteral("oneToOneZoomButton"));
  _oneToOneZoomButton->setText(QStringLiteral("1:1"));
  top->addWidget(_oneToOneZoomButton);
  _fitZoomButton = new QToolButton(this);
  _fitZoomButton->setObjectName(QStringLiteral("fitZoomButton"));
  _fitZoomButton->setText(QStringLiteral("Fit"));
  top->addWidget(_fitZoomButton);
  addFixedSpace(top, 20);
  auto* label = new QLabel(QStringLiteral("Color Space "), this);
  label->setObjectName(QStringLiteral("label"));
  top->addWidget(label);
  _colorSpaceCombo = new QComboBox(this);
  _colorSpaceCombo->setObjectName(QStringLiteral("colorSpaceCombo"));
  _colorSpaceCombo->setMinimumWidth(100);
  _colorSpaceCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  top->addWidget(_colorSpaceCombo);
  _frameName = new QLabel(this);
  _frameName->setObjectName(QStringLiteral("frameName"));
  _frameName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  _frameName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  top->addWidget(_frameName);
  outer->addLayout(top);

  _previewer = new Previewer(this);
  _previewer->setObjectName(QStringLiteral("previewer"));
  _previewer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  outer->addWidget(_previewer);

  QHBoxLayout* frames = row(QStringLiteral("horizontalLayout_6"));
  _currentFrameSpin = new QSpinBox(this);
  _currentFrameSpin->setObjectName(QStringLiteral("currentFrameSpin"));
  _currentFrameSpin->setMinimumWidth(60);
  _currentFrameSpin->setMaximumWidth(60);
  _currentFrameSpin->setRange(1, 999999999);
  frames->addWidget(_currentFrameSpin);
  addFixedSpace(frames, 6);
  _frameSlider = new QSlider(Qt::Horizontal, this);
  _frameSlider->setObjectName(QStringLiteral("frameSlider"));
  _frameSlider->setRange(1, 100);
  _frameSlider->setPageStep(10);
  _frameSlider->setValue(1);
  _frameSlider->setTickPosition(QSlider::NoTicks);
  _frameSlider->setTickInterval(1);
  frames->addWidget(_frameSlider);
  addFixedSpace(frames, 6);
  _fpsSpin = rateSpin(this, QStringLiteral("fpsSpin"), 1, 1000);
  _fpsSpin->setDecimals(2);
  _fpsSpin->setValue(24);
  _fpsSpin->setSuffix(QStringLiteral(" fps"));
  frames->addWidget(_fpsSpin);
  outer->addLayout(frames);

  QHBoxLayout* transport = row(QStringLiteral("horizontalLayout_2"));
  QHBoxLayout* controls = row(QStringLiteral("horizontalLayout_5"));
  controls->setSpacing(0);
  auto* proxyLabel = new QLabel(QStringLiteral("Proxy"), this);
  proxyLabel->setObjectName(QStringLiteral("label_4"));
  controls->addWidget(proxyLabel);
  addFixedSpace(controls, 6);
  _proxySpin = rateSpin(this, QStringLiteral("proxySpin"), 0.1, 1.0);
  _proxySpin->setSingleStep(0.05);
  _proxySpin->setValue(1.0);
  controls->addWidget(_proxySpin);
  addExpandingSpace(controls);
  const QSize block(23, 10), step(16, 10);
  _firstFrameButton =
      transportButton(this, QStringLiteral("firstFrameButton"), "media_jumpToStart.png", block);
  _jumpBackwardButton =
      transportButton(this, QStringLiteral("jumpBackwardButton"), "media_jumpBackBlock.png", block);
  _prevFrameButton =
      transportButton(this, QStringLiteral("prevFrameButton"), "media_jumpBackFrame.png", step);
  _pausePlayButton = transportButton(this, QStringLiteral("pausePlayButton"), {}, step);
  _pausePlayButton->setCheckable(true);
  QIcon playIcon;
  // One picture per check state: checking the button switches from play to stop without further
  // code.
  playIcon.addFile(iconFolder + "media_play.png", {}, QIcon::Normal, QIcon::Off);
  playIcon.addFile(iconFolder + "media_stop.png", {}, QIcon::Normal, QIcon::On);
  _pausePlayButton->setIcon(playIcon);
  _nextFrameButton =
      transportButton(this, QStringLiteral("nextFrameButton"), "media_jumpForwardFrame.png", step);
  _jumpForwardButton = transportButton(this, QStringLiteral("jumpForwardButton"),
                                       "media_jumpForwardBlock.png", block);
  _lastFrameButton =
      transportButton(this, QStringLiteral("lastFrameButton"), "media_jumpToEnd.png", block);
  for (QToolButton* button :
       {_firstFrameButton, _jumpBackwardButton, _prevFrameButton, _pausePlayButton,
        _nextFrameButton, _jumpForwardButton, _lastFrameButton})
    controls->addWidget(button);
  addFixedSpace(controls, 5);
  _loopButton = transportButton(this, QStringLiteral("loopButton"), "media_loop.png", {});
  _loopButton->setCheckable(true);
  _loopButton->setChecked(true);
  controls->addWidget(_loopButton);
  addExpandingSpace(controls);
  transport->addLayout(controls);
  outer->addLayout(transport);
}

// Handlers for user input take the focus first and then act. The slider gives a position directly,
// whereas the spin box shows frame numbers.
void PreviewWidget::connectControls() {
  connect(_frameSlider, &QSlider::valueChanged, this, [this](int value) {
    takeFocus();
    setFrame(value);
  });
  connect(_currentFrameSpin, &QSpinBox::valueChanged, this, [this](int value) {
    takeFocus();
    // With an offset of 100, entering 103 gives position 3, which setFrame turns into index 2.
    setFrame(value - _frameOffset);
  });
  // Play state changes go through this one toggle, whether by mouse or by the space key. The
  // opposite direction, from player to button, is handled in playingChanged.
  connect(_pausePlayButton, &QToolButton::toggled, this, [this](bool play) {
    takeFocus();
    _previewer->setPlay(play);
  });
  // Each step is a closure of its own: a pointer to a member function held in a closure is
  // misread by the undefined-behaviour checker's type test.
  const auto onStep = [this](QToolButton* button, std::function<void()> run) {
    connect(button, &QToolButton::clicked, this, [this, run = std::move(run)] {
      takeFocus();
      run();
    });
  };
  onStep(_nextFrameButton, [this] { _previewer->nextFrame(false); });
  onStep(_prevFrameButton, [this] { _previewer->prevFrame(false); });
  onStep(_jumpForwardButton, [this] { _previewer->nextBlock(false); });
  onStep(_jumpBackwardButton, [this] { _previewer->prevBlock(false); });
  onStep(_firstFrameButton, [this] { _previewer->jumpToFirstFrame(false); });
  onStep(_lastFrameButton, [this] { _previewer->jumpToLastFrame(false); });
  // Covers frames the previewer reaches by itself, as in playback or after a step button, so that
  // the slider, number and name follow.
  connect(_previewer, &Previewer::frameChanged, this, [this](int index) {
    takeFocus();
    frameChanged(index);
  });
  connect(_previewer, &Previewer::playingChanged, this, [this](bool playing) {
    takeFocus();
    playingChanged(playing);
  });
  // Clicks the button instead of calling the previewer, so the checked state and the playback
  // change together.
  connect(_previewer, &Previewer::spacePressed, _pausePlayButton, &QToolButton::click);
  connect(_fitZoomButton, &QToolButton::released, this, [this] {
    takeFocus();
    _previewer->zoomFit();
  });
  connect(_oneToOneZoomButton, &QToolButton::released, this, [this] {
    takeFocus();
    _previewer->zoomOneToOne();
  });
  connect(_proxySpin, &QDoubleSpinBox::valueChanged, _previewer, &Previewer::setProxy);
  connect(_cacheCheck, &QCheckBox::stateChanged, this, [this](int state) {
    takeFocus();
    _previewer->setCache(state != 0);
    _cacheAllButton->setEnabled(state != 0);
  });
  connect(_cacheAllButton, &QToolButton::clicked, this, &PreviewWidget::cacheAll);
  connect(_fpsSpin, &QDoubleSpinBox::valueChanged, _previewer, &Previewer::setFPS);
  connect(_loopButton, &QToolButton::toggled, this, [this](bool loop) {
    takeFocus();
    _previewer->setLoop(loop);
  });
  // Order matters: the new space is recorded, the images cached for the previewer are dropped, and
  // then the current frame is set again so it is read under the new setting. _lastIndex counts
  // from 0 and setFrame from 1, hence the addition. With no sequence loaded, setFrame returns at
  // once.
  connect(_colorSpaceCombo, &QComboBox::currentTextChanged, this, [this](const QString& space) {
    const QString& category = config::constants::imageCategoryPreviewer;
    image::ImageManager::setColorSpace(category, space);
    image::ImageManager::clearCache(category, false);
    setFrame(_lastIndex + 1);
  });
}

void PreviewWidget::setFrameNamesSource(std::function<QStringList()> source) {
  _frameNames = std::move(source);
}

// Empties the player and the path list together, since an index has to mean the same image in
// both. The controls keep their ranges and values; setSequence renews or disables them.
void PreviewWidget::clear() {
  _previewer->clear();
  _sequence.clear();
  // A run of Cache All stops before its next frame.
  _idle = true;
}

// Takes the first run of digits in the first frame name: "take_12_b3" gives 12, "f0101" gives 101.
// No source, no names, no digits, or a number too large for an int all give 0, which setSequence
// treats as no offset.
int PreviewWidget::firstFrameNumber() const {
  const QStringList names = _frameNames ? _frameNames() : QStringList();
  if (names.isEmpty()) return 0;
  static const QRegularExpression digits(QStringLiteral("^\\D*(\\d+).*$"));
  const QRegularExpressionMatch match = digits.match(names.first());
  if (!match.hasMatch()) return 0;
  bool ok = false;
  const int number = match.captured(1).toInt(&ok);
  return ok ? number : 0;
}

// Replaces the whole sequence. Playback stops before anything is taken away, and the shared
// controls are adjusted once it is known how many images were accepted.
void PreviewWidget::setSequence(const QList<QString>& paths) {
  _previewer->stop();
  _frameOffset = 0;
  if (!paths.isEmpty()) {
    const int first = firstFrameNumber();
    // A first frame numbered 101 gives offset 100, so position 1 is displayed as 101. A first
    // number of 0 leaves the offset at 0, and counting starts at 1.
    if (first >= 1) _frameOffset = first - 1;
  }
  image::ImageManager::clearCache(config::constants::imageCategoryPreviewer, false);
  clear();

  // The caller's order is not kept: the map orders directories by path, and files are sorted
  // within each. The sort compares characters, so "f10" comes before "f2" unless the numbers are
  // padded.
  QMap<QString, QStringList> byDirectory;
  for (const QString& path : paths) byDirectory[QFileInfo(path).dir().path()].append(path);
  for (QStringList& files : byDirectory) {
    files.sort(Qt::CaseSensitive);
    // A path joins _sequence when the previewer has accepted its image. Appending a rejected one
    // would shift every later index against the player's.
    for (const QString& path : std::as_const(files))
      if (!path.isNull() && _previewer->addImage(path)) _sequence.append(path);
  }

  _directoryNames.clear();
  const QList<QString> directories = byDirectory.keys();
  const QList<QString> names = util::uniqueDirectories(directories);
  // Names are matched to directories by position, so both lists must come from the same key order.
  // The loop stops at the shorter of the two.
  for (qsizetype i = 0; i < directories.size() && i < names.size(); ++i)
    _directoryNames.insert(directories[i], names[i]);

  if (_sequence.isEmpty()) {
    setEnabled(false);
    return;
  }
  const int length = int(_sequence.size());
  // The last frame number must fit an int.
  _frameOffset = std::min(_frameOffset, INT_MAX - length);
  setEnabled(true);
  _cacheAllButton->setEnabled(true);
  {
    // Changing the range can move the value and signal it. Unblocked, that would call setFrame
    // while the slider still has the previous sequence's range. With a single image there is
    // nothing to choose, so the box is disabled.
    const QSignalBlocker blocker(_currentFrameSpin);
    _currentFrameSpin->setRange(_frameOffset + 1, _frameOffset + length);
    _currentFrameSpin->setEnabled(length >= 2);
    _currentFrameSpin->setValue(_frameOffset + 1);
  }
  {
    const QSignalBlocker blocker(_frameSlider);
    _frameSlider->setRange(1, length);
    _frameSlider->setEnabled(length >= 2);
    _frameSlider->setValue(1);
  }
  // The controls were set silently, so the first image has to be requested explicitly.
  setFrame(1);
}

// Accepts any position and clamps it: with 10 images, 0 or -5 shows index 0 and 12 shows index 9.
// The controls are updated by a direct call, without relying on a signal from the previewer.
void PreviewWidget::setFrame(int position) {
  if (_sequence.isEmpty()) return;
  const int index = std::min(int(_sequence.size()) - 1, std::max(position, 1) - 1);
  _previewer->setFrame(index);
  frameChanged(index);
}

// A frame number outside the sequence ends at its nearest end, through the clamping in setFrame.
void PreviewWidget::setFrameNumber(int frameNumber) {
  setFrame(frameNumber - _frameOffset);
}

void PreviewWidget::setFrame(const model::FrameItem* frame) {
  if (!frame) return;
  // The item's path can be a comma-separated list, of which the first entry is looked up.
  // Splitting an empty string with empty parts kept still returns one entry, so first() has
  // something to return.
  const QString first = frame->imagePath().split(QLatin1Char(','), Qt::KeepEmptyParts).first();
  const qsizetype at = _sequence.indexOf(first);
  // The match is on the exact path string; a frame that is not in the sequence leaves the display
  // as it is.
  if (at >= 0) setFrame(int(at) + 1);
}

// Brings name, slider and number box to the given index, which counts from 0. It does not touch
// the previewer, so it can serve as the reaction to the previewer's own signal.
void PreviewWidget::frameChanged(int index) {
  EBZ_ASSERT(index >= 0, QStringLiteral("Negative frame number in preview"));
  EBZ_ASSERT(index < _sequence.size(),
             QStringLiteral("Frame number %1 in preview is greater than the number of frames (%2)")
                 .arg(index)
                 .arg(_sequence.size()));
  const QFileInfo file(_sequence[index]);
  // With one directory the file name is enough. With several, the directory's short name goes in
  // front to tell equal file names apart.
  if (_directoryNames.size() == 1)
    _frameName->setText(file.fileName());
  else
    _frameName->setText(_directoryNames.value(file.path()) + QLatin1Char('/') + file.fileName());
  {
    // Without the blockers here and below, each setValue would call setFrame again for a frame
    // that is already shown.
    const QSignalBlocker blocker(_frameSlider);
    _frameSlider->setValue(index + 1);
  }
  {
    const QSignalBlocker blocker(_currentFrameSpin);
    _currentFrameSpin->setValue(index + _frameOffset + 1);
  }
  _lastIndex = index;
}

void PreviewWidget::playingChanged(bool isPlaying) {
  // Blocked because the player has already changed state: a toggled signal would send the same
  // state back to it through setPlay.
  const QSignalBlocker blocker(_pausePlayButton);
  _pausePlayButton->setChecked(isPlaying);
}

// Starts a run or, when one is active, aborts it. The second click arrives through processEvents
// inside the loop, finds _idle false, skips the block and sets _idle to true, which ends the outer
// loop before its next frame.
void PreviewWidget::cacheAll() {
  takeFocus();
  if (_idle) {
    // Events are processed between frames: the panel can be deleted (its dock hidden) or given
    // a new sequence under this loop.
    QPointer<PreviewWidget> alive(this);
    _idle = false;
    _cacheAllButton->setText(QStringLiteral("Abort..."));
    // Lets the new button text be painted before the first image is loaded.
    QCoreApplication::processEvents();
    // alive is tested first, because after deletion even reading _idle would touch freed memory.
    // The size is read again on each pass, since a new sequence can arrive between frames.
    for (int position = 1; alive && !_idle && position <= _sequence.size(); ++position) {
      setFrame(position);
      QCoreApplication::processEvents();
    }
    // Leaves without touching a member. The same test follows the next processEvents, which can
    // also delete the panel.
    if (!alive) return;
    setFrame(1);
    QCoreApplication::processEvents();
    if (!alive) return;
    _cacheAllButton->setText(cacheAllText);
  }
  _idle = true;
}

// Colours are taken from the top-level window's palette, not this widget's own. Icons are built
// for the buttons' present sizes.
void PreviewWidget::setThemeColors() {
  const QColor colour = window()->palette().brush(QPalette::Current, QPalette::WindowText).color();
  const QList<QPair<const char*, QToolButton*>> icons = {
      {"media_jumpBackBlock.png", _jumpBackwardButton},
      {"media_jumpBackFrame.png", _prevFrameButton},
      {"media_jumpForwardBlock.png", _jumpForwardButton},
      {"media_jumpForwardFrame.png", _nextFrameButton},
      {"media_jumpToEnd.png", _lastFrameButton},
      {"media_jumpToStart.png", _firstFrameButton},
      {"media_loop.png", _loopButton},
      {"media_play.png", _pausePlayButton}};
  for (const auto& [name, button] : icons)
    image::buildButtonIcon(button, QString::fromLatin1(name), button->size(), button->iconSize(),
                           colour, colour);
}

void PreviewWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    // Clicking the button sends the space key down the same path as the mouse.
    _pausePlayButton->click();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
  // Marks other keys as unhandled whatever the base class did, so that they travel on to the
  // parent widget.
  event->ignore();
}

void PreviewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Gives both zoom buttons one width, large enough for either text and not less than the 1:1
  // button's height. With hints of 24 and 22 and a height of 26, both become 26 wide. It is
  // recalculated at each show, from the height the button has then.
  const int width = std::max({_oneToOneZoomButton->sizeHint().width(),
                              _oneToOneZoomButton->height(), _fitZoomButton->sizeHint().width()});
  _oneToOneZoomButton->setFixedWidth(width);
  _fitZoomButton->setFixedSize(width, _oneToOneZoomButton->height());
}

}  // namespace ui::widget
