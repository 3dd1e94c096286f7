#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace model {
class FrameItem;
}

namespace ui::widget {

class Previewer;

// The preview panel: the frame previewer with its frame slider and number, transport, loop,
// frame rate, proxy, caching and colour-space controls, and the label of the frame shown.
// Positions of the slider and of setFrame(int) count from 1; frame numbers from the job's first
// frame number.
class PreviewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit PreviewWidget(QWidget* parent = nullptr);
  ~PreviewWidget() override;

  // Empties the previewer and the sequence and ends a Cache All run; the controls stay.
  void clear();
  // The frames, grouped by directory and sorted within each; frame numbers start at the number
  // in the first frame name of the current job.
  void setSequence(const QList<QString>& paths);
  void setFrame(int position);

  // Where the current job's frame names come from (the first one gives the frame numbers).
  void setFrameNamesSource(std::function<QStringList()> source);

  Previewer* previewer() const { return _previewer; }
  const QList<QString>& sequence() const { return _sequence; }
  int frameOffset() const { return _frameOffset; }

 public slots:
  void setFrame(const model::FrameItem* frame);
  void setThemeColors();
  void frameChanged(int frameNumber);
  void playingChanged(bool isPlaying);
  void setFrameNumber(int frameNumber);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildForm();
  void connectControls();
  void takeFocus() { setFocus(Qt::OtherFocusReason); }
  void cacheAll();
  int firstFrameNumber() const;

  QCheckBox* _cacheCheck = nullptr;
  QToolButton* _cacheAllButton = nullptr;
  QToolButton* _oneToOneZoomButton = nullptr;
  QToolButton* _fitZoomButton = nullptr;
  QComboBox* _colorSpaceCombo = nullptr;
  QLabel* _frameName = nullptr;
  Previewer* _previewer = nullptr;
  QSpinBox* _currentFrameSpin = nullptr;
  QSlider* _frameSlider = nullptr;
  QDoubleSpinBox* _fpsSpin = nullptr;
  QDoubleSpinBox* _proxySpin = nullptr;
  QToolButton* _firstFrameButton = nullptr;
  QToolButton* _jumpBackwardButton = nullptr;
  QToolButton* _prevFrameButton = nullptr;
  QToolButton* _pausePlayButton = nullptr;
  QToolButton* _nextFrameButton = nullptr;
  QToolButton* _jumpForwardButton = nullptr;
  QToolButton* _lastFrameButton = nullptr;
  QToolButton* _loopButton = nullptr;

  QMap<QString, QString> _directoryNames;
  QList<QString> _sequence;
  int _frameOffset = 0;
  int _lastIndex = 0;
  bool _idle = true;
  std::function<QStringList()> _frameNames;
};

}  // namespace ui::widget
