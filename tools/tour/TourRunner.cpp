/*
 * Plays a list of screen steps as a small state machine on one repeating timer. begin() moves to
 * the next step and queues its opening, tick() polls until the wanted widget is ready and placed,
 * pass() or fail() records the outcome with a picture, and tick() then waits for quiet() before
 * begin() runs again. Openings and closings run from zero timers, since they may block in a modal
 * dialog's loop while ticks go on inside it. The free functions ask the X server where a window
 * really lies, so that no picture is taken before the window manager has placed it. After the last
 * step the index page is written and finished() is emitted.
 */
#include "TourRunner.h"

#include <xcb/xcb.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/X11Display.h"

namespace tour {

namespace {

void say(const QString& line) {
  std::fprintf(stdout, "tour: %s\n", line.toLocal8Bit().constData());
  // A piped stdout is buffered in blocks; flushing lets each result be read as it happens and
  // survive a crash later in the tour.
  std::fflush(stdout);
}

QString escaped(const QString& text) {
  return text.toHtmlEscaped();
}

QString where(const QRect& rect) {
  return QStringLiteral("%1x%2 at %3,%4")
      .arg(rect.width())
      .arg(rect.height())
      .arg(rect.x())
      .arg(rect.y());
}

// A button of the dialog's own, not one of an editor on a page that scrolls.
bool ownButton(const QPushButton* button, const QWidget* dialog) {
  // Climbs from the button towards the dialog. A button inside a scroll area may rightly be
  // scrolled out of sight, so outOfReach() does not count it.
  for (const QWidget* w = button->parentWidget(); w && w != dialog; w = w->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(w)) return false;
  return true;
}

xcb_window_t x11Window(const QWidget* shown) {
  // QWindow::winId() would create a missing native window, so the platform handle is tested first
  // and asking stays free of side effects.
  const QWindow* handle = shown->isWindow() ? shown->windowHandle() : nullptr;
  return handle && handle->handle() ? static_cast<xcb_window_t>(handle->winId()) : XCB_WINDOW_NONE;
}

// A window manager runs on the X server: it names its own window on the root window.
bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_atom_t check =
      platform::x11Atom(connection, QByteArrayLiteral("_NET_SUPPORTING_WM_CHECK"));
  // The tree is queried only for its root, the window that carries the manager's property.
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
  if (!tree || check == XCB_ATOM_NONE) {
    std::free(tree);
    return false;
  }
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, tree->root, check, XCB_ATOM_WINDOW, 0, 1),
      nullptr);
  // One window id is 32 bits, so 4 bytes mean the property is set; an absent one has length 0.
  const bool runs = reply && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  std::free(tree);
  return runs;
}

// The window itself (inside its frame) where the X server has it on the root window.
std::optional<QRect> serverGeometry(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* size =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  std::optional<QRect> geometry;
  if (size) {
    // A window manager usually puts the window inside a frame window, which makes the x and y of
    // the geometry reply relative to that frame. Translating the window's own 0,0 to the root
    // gives its real place.
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr);
    if (place) geometry = QRect(place->dst_x, place->dst_y, size->width, size->height);
    std::free(place);
  }
  std::free(size);
  return geometry;
}

// Why the window is not all in reach on its screen: its frame outside the screen's available
// area, or its default button, or another of its own, out of sight. Empty when it is.
QString outOfReach(QWidget* shown) {
  const QScreen* screen = shown->screen();
  if (!shown->isWindow() || !screen) return {};
  const QRect area = screen->availableGeometry();
  // The window system's frame: the widget's record of it may predate the window manager's.
  const std::optional<QRect> onServer = serverFrame(shown);
  // Falls back from the server's frame to the native window's, then to the widget's own record.
  const QRect frame = onServer                ? *onServer
                      : shown->windowHandle() ? shown->windowHandle()->frameGeometry()
                                              : shown->frameGeometry();
  if (!area.contains(frame))
    return QStringLiteral("the window (%1) is not inside the screen's available area (%2)")
        .arg(where(frame), where(area));
  if (!qobject_cast<QDialog*>(shown)) return {};
  QList<QPushButton*> buttons = shown->findChildren<QPushButton*>();
  // Default buttons go first, so when several are out of sight the message names the default one.
  // The others keep their order.
  std::stable_partition(buttons.begin(), buttons.end(),
                        [](const QPushButton* b) { return b->isDefault(); });
  for (const QPushButton* button : std::as_const(buttons)) {
    if (!button->isVisible() || !ownButton(button, shown)) continue;
    const QRect rect(button->mapToGlobal(QPoint(0, 0)), button->size());
    // The visible region is empty when parents clip the button away entirely; the rectangle test
    // catches one lying partly or wholly off the available area.
    if (button->visibleRegion().isEmpty() || !area.contains(rect))
      return QStringLiteral("its %1button \"%2\" (%3) is out of sight in the window (%4)")
          .arg(button->isDefault() ? QStringLiteral("default ") : QString(),
               button->text().remove(QLatin1Char('&')), where(rect), where(frame));
  }
  return {};
}

}  // namespace

std::optional<QRect> serverFrame(const QWidget* shown) {
  xcb_connection_t* connection = platform::x11Connection();
  const xcb_window_t window = x11Window(shown);
  if (!connection || window == XCB_WINDOW_NONE) return std::nullopt;
  const std::optional<QRect> geometry = serverGeometry(connection, window);
  if (!geometry) return std::nullopt;
  // With margins of 2 left, 30 top, 2 right and 2 bottom, a 400x300 window at 100,130 gives
  // 404x332 at 98,100. Without stated extents the bare window is returned.
  return geometry->marginsAdded(platform::frameExtents(window).value_or(QMargins()));
}

QString placing(const QWidget* shown) {
  // Menus and tool tips go past the manager.
  const Qt::WindowType type = shown->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip ||
      (shown->windowFlags() & Qt::BypassWindowManagerHint))
    return {};
  xcb_connection_t* connection = platform::x11Connection();
  const xcb_window_t window = x11Window(shown);
  if (!connection || window == XCB_WINDOW_NONE || !windowManagerRuns(connection, window)) return {};
  if (!platform::frameExtents(window)) return QStringLiteral("not framed by the window manager");
  const std::optional<QRect> geometry = serverGeometry(connection, window);
  const QRect wanted = shown->windowHandle()->geometry();
  // An empty geometry also differs from the wanted one, so a failed query counts as not placed and
  // reads "0x0 at 0,0".
  if (geometry != wanted)
    return QStringLiteral("the X server has the window at %1, the application at %2")
        .arg(where(geometry.value_or(QRect())), where(wanted));
  return {};
}

QString stepFile(int index, const QString& name) {
  // Index 4 and "frames" give "05-frames.png". Two digits are the minimum: index 99 gives "100-".
  return QStringLiteral("%1-%2.png").arg(index + 1, 2, 10, QLatin1Char('0')).arg(name);
}

Runner::Runner(QList<Step> steps, const QString& folder, QObject* parent)
    : QObject(parent), steps_(std::move(steps)), folder_(folder) {
  connect(&timer_, &QTimer::timeout, this, &Runner::tick);
}

Runner::Runner(const QString& folder, QObject* parent) : Runner({}, folder, parent) {}

Runner::~Runner() = default;

// Several calls within one step add up in call order; begin() puts them ahead of the steps still
// waiting.
void Runner::insertNext(const QList<Step>& steps) {
  // Kept until the current step ends: the list must not change under the function that runs.
  inserted_ += steps;
}

QList<QWidget*> Runner::topLevels() {
  return QApplication::topLevelWidgets();
}

QWidget* Runner::widgetNamed(const QString& name) {
  return named<QWidget>(name);
}

// Steps must be set before this. With an empty list begin() emits finished() before start()
// returns, so connect to it first.
void Runner::start() {
  QDir().mkpath(folder_);
  timer_.start(tickMs_);
  begin();
}

int Runner::failed() const {
  int n = 0;
  for (const Outcome& o : outcomes_) n += o.passed ? 0 : 1;
  return n;
}

QString Runner::summary() const {
  return QStringLiteral("%1 passed, %2 failed")
      .arg(static_cast<int>(outcomes_.size()) - failed())
      .arg(failed());
}

void Runner::reportLogLine(const QString& line) {
  if (phase_ == Phase::Done) return;
  if (phase_ == Phase::Closing && !outcomes_.isEmpty() && outcomes_.last().passed) {
    // Came while the step that just passed was closing: it is that step's.
    Outcome& last = outcomes_.last();
    // Changing the outcome is enough for the totals, which are counted from the list. The picture
    // taken when the step passed stays.
    last.passed = false;
    last.why = QStringLiteral("log: %1").arg(line);
    say(QStringLiteral("FAIL %1: %2").arg(last.file, last.why));
    return;
  }
  // Kept for tick(), so the step fails from there and not from inside the code that logged the
  // line.
  logLines_.append(line);
}

// A dialog can be gone while the exec() that ran it has not yet returned, hence the loop level.
// Opened at level 1, a dialog ticks at level 2, and the step counts as closed only back at 1 or
// lower. Lower is allowed because a step may also close dialogs that earlier steps left open.
bool Runner::quiet() const {
  return QApplication::activeModalWidget() == baseline_.data() &&
         !QApplication::activePopupWidget() && QThread::currentThread()->loopLevel() <= openLevel_;
}

void Runner::begin() {
  // With step 4 current, three inserted steps become 5, 6 and 7, and the old 5 becomes 8.
  for (int i = 0; i < inserted_.size(); ++i) steps_.insert(current_ + 1 + i, inserted_.at(i));
  inserted_.clear();
  ++current_;
  if (current_ >= steps_.size()) {
    phase_ = Phase::Done;
    timer_.stop();
    // Written before finished() is emitted, so a listener finds the index in place.
    writeIndex();
    say(summary());
    emit finished(failed());
    return;
  }
  phase_ = Phase::Opening;
  clock_.start();
  shown_ = nullptr;
  baseline_ = QApplication::activeModalWidget();
  openLevel_ = QThread::currentThread()->loopLevel();
  const int index = current_;
  // Called directly from tick(), a blocking open() would hold up the repeating timer, and the
  // dialog it waits in would not be found.
  QTimer::singleShot(0, this, [this, index] {
    // Read again at the level open() really runs at. If start() is called before the application's
    // loop, begin() sees 0 but this timer runs at 1, and quiet() would never hold against 0.
    openLevel_ = QThread::currentThread()->loopLevel();
    // A copy, since later steps may begin and be inserted into steps_ while open() still blocks.
    const auto open = steps_.at(index).open;
    try {
      if (open) open();
    } catch (const std::exception& error) {
      // open() may throw long after its step has ended; the error then must not fail the step now
      // running.
      if (current_ == index && phase_ == Phase::Opening) fail(QString::fromUtf8(error.what()));
    }
  });
}

void Runner::tick() {
  if (phase_ == Phase::Opening) {
    if (!logLines_.isEmpty()) {
      fail(QStringLiteral("log: %1").arg(logLines_.first()));
      return;
    }
    QWidget* shown = nullptr;
    try {
      const auto ready = steps_.at(current_).ready;
      // ready is called without a test for being set; an empty one throws std::bad_function_call
      // and so fails the step.
      shown = ready();
    } catch (const std::exception& error) {
      fail(QString::fromUtf8(error.what()));
      return;
    }
    // Looked at once the window manager is done with it, as a user sees it.
    QString unplaced = shown ? placing(shown) : QString();
    // Treated as not ready yet, so ready() may be called again after it has returned a widget.
    if (!unplaced.isEmpty()) shown = nullptr;
    if (shown) {
      // Checked before the time limit, so a step that becomes ready on a late tick still passes.
      pass(shown);
    } else if (clock_.elapsed() > steps_.at(current_).timeoutMs) {
      const Step& step = steps_.at(current_);
      QString why =
          QStringLiteral("not reached in %1 s").arg(QString::number(step.timeoutMs / 1000.0));
      if (!unplaced.isEmpty()) {
        why += QStringLiteral(" (%1)").arg(unplaced);
      } else if (step.seen) {
        try {
          why += QStringLiteral(" (%1)").arg(step.seen());
        } catch (const std::exception& error) {
          why += QStringLiteral(" (%1)").arg(QString::fromUtf8(error.what()));
        }
      }
      fail(why);
    }
  } else if (phase_ == Phase::Closing) {
    if (quiet()) {
      begin();
    } else if (clock_.elapsed() > 10000) {
      // The clock is not restarted, so after 10 s every further tick settles again, working
      // through nested dialogs until quiet() holds.
      settle();
    }
  }
}

void Runner::pass(QWidget* shown) {
  const Step& step = steps_.at(current_);
  // A window shown only in part on its screen fails, with its size.
  const QString unreachable = outOfReach(shown);
  if (!unreachable.isEmpty()) {
    fail(unreachable);
    return;
  }
  Outcome outcome{stepFile(current_, step.name), step.name, true, QString(), clock_.elapsed()};
  const QPixmap picture = step.picture ? step.picture(shown) : shown->grab();
  const QScreen* screen = shown->screen();
  if (screen && !QRect(QPoint(), screen->size()).contains(QRect(QPoint(), picture.size()))) {
    fail(QStringLiteral("its picture (%1x%2) is larger than the screen (%3x%4)")
             .arg(picture.width())
             .arg(picture.height())
             .arg(screen->size().width())
             .arg(screen->size().height()));
    return;
  }
  picture.save(QDir(folder_).filePath(outcome.file));
  // Added only after every check, because fail() appends an outcome of its own and each step must
  // have one.
  outcomes_.append(outcome);
  say(QStringLiteral("ok   %1 (%2 ms)").arg(outcome.file).arg(outcome.ms));
  if (step.keepOpen) {
    // Neither close nor quiet() is used here. begin() may change steps_, so the step reference
    // must not be used after it.
    begin();
    return;
  }
  phase_ = Phase::Closing;
  clock_.start();
  shown_ = shown;
  const int index = current_;
  QTimer::singleShot(0, this, [this, index] {
    const auto close = steps_.at(index).close;
    try {
      // shown_ turns null if the widget was deleted in the meantime, so a step's close must accept
      // null.
      if (close) close(shown_.data());
    } catch (const std::exception& error) {
      Outcome& last = outcomes_.last();
      last.passed = false;
      last.why = QString::fromUtf8(error.what());
      say(QStringLiteral("FAIL %1: %2").arg(last.file, last.why));
      // The close stopped partway, so what it left open is closed in the general way.
      settle();
    }
  });
}

void Runner::fail(const QString& why) {
  const Step& step = steps_.at(current_);
  Outcome outcome{stepFile(current_, step.name), step.name, false, why, clock_.elapsed()};
  // The whole screen, so what was there instead shows.
  QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                      : QApplication::activeWindow();
  QScreen* screen = QGuiApplication::primaryScreen();
  QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
  if (picture.isNull() && !window) {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) window = top;
  }
  // Without a screen picture, the modal or active window is rendered instead, or failing that a
  // visible top-level one.
  if (picture.isNull() && window) picture = window->grab();
  if (!picture.isNull()) picture.save(QDir(folder_).filePath(outcome.file));
  outcomes_.append(outcome);
  say(QStringLiteral("FAIL %1: %2").arg(outcome.file, why));
  phase_ = Phase::Closing;
  clock_.start();
  // These lines belong to the step that just failed; left in place, they would fail the next one
  // too.
  logLines_.clear();
  // A failed step's own close is not run, as what it expects may never have opened.
  QTimer::singleShot(0, this, [this] { settle(); });
}

// Closes at most one popup and the active modal widget per call; tick() repeats it for deeper
// nesting. A dialog is rejected, which ends its exec() as Cancel would.
void Runner::settle() {
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
}

void Runner::writeIndex() const {
  QFile file(QDir(folder_).filePath(QStringLiteral("index.html")));
  // If the file cannot be opened the tour still ends normally, just without an index.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>KilnUI screens</title>\n"
      "<style>body{font-family:sans-serif} figure{display:inline-block;margin:8px;"
      "vertical-align:top} img{max-width:640px;border:1px solid #888} .fail{color:#b00}"
      "</style></head><body>\n");
  html += QStringLiteral("<h1>KilnUI screens: %1</h1>\n").arg(escaped(summary()));
  for (const Outcome& o : outcomes_) {
    // All four texts go in with one arg() call, so a "%1" inside a failure's reason is not taken
    // for a placeholder. chopped(4) drops ".png" for the caption.
    html += QStringLiteral(
                "<figure><a href=\"%1\"><img src=\"%1\" alt=\"%2\"></a><figcaption%3>"
                "%2%4</figcaption></figure>\n")
                .arg(escaped(o.file), escaped(o.file.chopped(4)),
                     o.passed ? QString() : QStringLiteral(" class=\"fail\""),
                     o.passed ? QString() : QStringLiteral(": ") + escaped(o.why));
  }
  html += QStringLiteral("</body></html>\n");
  file.write(html.toUtf8());
}

}  // namespace tour
