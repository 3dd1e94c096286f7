#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <stdexcept>

// A screen tour: a list of steps, each opening part of a running application, waiting until it
// shows what it should, saving a picture of it as "NN-name.png" and closing it again. The steps
// run one after another on the application's own event loop; a step's opening may run a modal
// dialog's loop, inside which the runner's timer keeps working, so a modal dialog is found,
// grabbed and closed from there.
namespace tour {

// Thrown by a step's functions for an object that is not there; fails that step at once.
class Missing : public std::runtime_error {
 public:
  explicit Missing(const QString& what) : std::runtime_error(what.toStdString()) {}
};

struct Step {
  QString name;
  // Runs from a zero timer; may block in a modal dialog's loop.
  std::function<void()> open;
  // The widget to save once the step shows what it should; null while it does not yet.
  std::function<QWidget*()> ready;
  // Closes what open() opened; the next step starts once no modal dialog or popup is left.
  std::function<void(QWidget* shown)> close;
  // Leaves what it opened for the next step (a dialog's further tabs, a dialog opened from it).
  bool keepOpen = false;
  int timeoutMs = 10000;
  // What the step saw, added to a failure for not being reached.
  std::function<QString()> seen;
  // The picture of what was shown; by default the widget renders itself. Views that draw in a
  // window of their own are taken from the screen.
  std::function<QPixmap(QWidget* shown)> picture;
};

struct Outcome {
  QString file;  // "NN-name.png"
  QString name;
  bool passed = false;
  QString why;
  qint64 ms = 0;
};

class Runner : public QObject {
  Q_OBJECT

 public:
  Runner(QList<Step> steps, const QString& folder, QObject* parent = nullptr);
  explicit Runner(const QString& folder, QObject* parent = nullptr);
  ~Runner() override;

  void setSteps(QList<Step> steps) { steps_ = std::move(steps); }
  // Steps that run right after the current one, for what a step learns as it runs.
  void insertNext(const QList<Step>& steps);
  void start();
  const QList<Outcome>& outcomes() const { return outcomes_; }
  int failed() const;
  // The summary line: "N passed, M failed".
  QString summary() const;
  // Lines of the log that fail the step running when they come: CRITICAL and FATAL messages of
  // the application's log and Qt's critical messages, and anything naming an assertion.
  void reportLogLine(const QString& line);

  // Polling interval; tests shorten it.
  void setTickMs(int ms) { tickMs_ = ms; }

  // The application's widget named so (any top-level window's child, or a window itself).
  static QWidget* widgetNamed(const QString& name);
  template <typename T>
  static T* named(const QString& name) {
    for (QWidget* top : topLevels()) {
      if (top->objectName() == name)
        if (auto* w = qobject_cast<T*>(top)) return w;
      if (auto* w = top->findChild<T*>(name)) return w;
    }
    throw Missing(QStringLiteral("no object named \"%1\"").arg(name));
  }
  static QList<QWidget*> topLevels();

 signals:
  void finished(int failed);

 private:
  void tick();
  void begin();
  void pass(QWidget* shown);
  void fail(const QString& why);
  void settle();
  bool quiet() const;
  void writeIndex() const;

  enum class Phase { Idle, Opening, Closing, Done };
  QList<Step> steps_;
  QList<Step> inserted_;
  QList<Outcome> outcomes_;
  QString folder_;
  QTimer timer_;
  QElapsedTimer clock_;
  Phase phase_ = Phase::Idle;
  int current_ = -1;
  int tickMs_ = 50;
  QStringList logLines_;
  QPointer<QWidget> shown_;
  // The modal dialog open when the step began: the step has closed what it opened once no
  // other is left.
  QPointer<QWidget> baseline_;
  // The depth of event loops the step's opening ran at: closed once back at it, so a dialog's
  // caller has carried on before the next step opens.
  int openLevel_ = 0;
};

// The window's frame, title bar included, as the X server shows it: where the window lies on the
// root window, with the frame the window manager states around it. None off X11.
std::optional<QRect> serverFrame(const QWidget* shown);

// What keeps a top-level window from being looked at as a user sees it under a window manager:
// not framed yet, or not yet where the application put it. Empty when nothing does, and always
// without a manager or off X11.
QString placing(const QWidget* shown);

// The steps' file name: "NN-name.png", NN counted from 01.
QString stepFile(int index, const QString& name);

}  // namespace tour
