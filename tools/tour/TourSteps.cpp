#include "TourSteps.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "ZxCommand.h"
#include "ZxJobId.h"
#include "type/KilnItem.h"
#include "type/KilnJob.h"
#include "ui/KilnUIMainWindow.h"
#include "ui/KilnUIMainWindowForm.h"
#include "ui/MiniJobsView.h"
#include "ui/SettingsView.h"
#include "ui/SubmissionView.h"
#include "ui/dialog/PartialLockWorkerDialog.h"
#include "ui/panel/JobDetailPanels.h"
#include "ui/util/ScreenFit.h"
#include "ui/widget/AdministrationWidget.h"
#include "ui/widget/CustomModelViewDock.h"
#include "ui/widget/DependencyGraphWidget.h"
#include "ui/widget/LightToolButton.h"
#include "ui/widget/PropertiesWidget.h"
#include "ui/widget/RunningInstancesWidget.h"
#include "ui/widget/ThumbnailViewer.h"
#include "ui/widget/TimeGraphWidget.h"
#include "util/Username.h"
#include "zxcommand.h"

namespace tour {

namespace {

using Window = ui::KilnUIMainWindow;

// The demonstration farm's first sample job and the first job of its process group.
constexpr int kSampleJob = 1;
constexpr int kGroupJob = 13;
// Its third: ten frames on two instances, some done, two running and the others waiting for
// minutes after the farm opens.
constexpr int kBusyJob = 3;
const QString kExtraView = QStringLiteral("Tour");

int rows(QAbstractItemModel* model) {
  return model ? model->rowCount() : 0;
}

int sceneItems(QWidget* widget) {
  auto* view = qobject_cast<QGraphicsView*>(widget);
  if (!view && widget) view = widget->findChild<QGraphicsView*>();
  return view && view->scene() ? static_cast<int>(view->scene()->items().size()) : 0;
}

// True once ms have passed since the first call for this key: a short look at what loads in
// the background (thumbnails, a previewed frame) before the picture is taken.
bool after(std::shared_ptr<QElapsedTimer> clock, int ms) {
  if (!clock->isValid()) clock->start();
  return clock->elapsed() >= ms;
}

template <typename T>
T* modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

void later(std::function<void()> f) {
  QTimer::singleShot(0, qApp, std::move(f));
}

void rejectModal(QWidget* shown) {
  if (auto* dialog = qobject_cast<QDialog*>(shown)) dialog->reject();
}

// A dock shown and raised; ready when test() holds.
Step dock(const QString& name, const QString& object, std::function<bool(QDockWidget*)> test,
          std::function<void()> before = {}) {
  Step step;
  step.name = name;
  step.open = [object, before] {
    if (before) before();
    auto* d = Runner::named<QDockWidget>(object);
    d->show();
    d->raise();
  };
  step.ready = [object, test]() -> QWidget* {
    auto* d = Runner::named<QDockWidget>(object);
    return d->isVisible() && (!test || test(d)) ? d : nullptr;
  };
  step.seen = [object] {
    return Runner::named<QDockWidget>(object)->isVisible() ? QStringLiteral("shown, not filled")
                                                           : QStringLiteral("dock hidden");
  };
  return step;
}

// From the screen: for views drawn in a native window of their own, which rendering the widget
// leaves out.
QPixmap fromScreen(QWidget* shown) {
  QScreen* screen = shown->screen();
  const QPoint at = shown->mapToGlobal(QPoint(0, 0));
  return screen ? screen->grabWindow(0, at.x(), at.y(), shown->width(), shown->height())
                : shown->grab();
}

// The window from the screen with the window manager's frame and title bar around it, where a
// manager frames it.
QPixmap withFrame(QWidget* shown) {
  QScreen* screen = shown->screen();
  const std::optional<QRect> frame = serverFrame(shown);
  if (!screen || !frame) return shown->grab();
  QPixmap picture = screen->grabWindow(0, frame->x(), frame->y(), frame->width(), frame->height());
  // The window drawn by itself inside the frame: the server may not have its first drawing yet.
  QPainter painter(&picture);
  painter.drawPixmap(shown->mapToGlobal(QPoint(0, 0)) - frame->topLeft(), shown->grab());
  return picture;
}

// Every entry of a menu and its submenus.
QList<QAction*> entries(QMenu* menu) {
  QList<QAction*> all;
  for (QAction* a : menu->actions()) {
    all.append(a);
    if (a->menu()) all += entries(a->menu());
  }
  return all;
}

QString texts(const QList<QAction*>& actions) {
  QStringList names;
  for (QAction* a : actions)
    if (!a->isSeparator()) names << QStringLiteral("\"%1\"").arg(a->text());
  return names.join(QStringLiteral(", "));
}

// A window action that opens a modal dialog; ready when the dialog passes test().
Step action(Window* window, const QString& name, const QString& object,
            std::function<bool(QWidget*)> test = {}) {
  Step step;
  step.name = name;
  step.open = [window, object] {
    auto* found = window->findChild<QAction*>(object);
    if (!found) throw Missing(QStringLiteral("no action named \"%1\"").arg(object));
    found->trigger();
  };
  step.ready = [test]() -> QWidget* {
    QWidget* shown = QApplication::activeModalWidget();
    return shown && shown->isVisible() && (!test || test(shown)) ? shown : nullptr;
  };
  step.close = rejectModal;
  return step;
}

// The entry of a context menu opened on a view's row; the step waits for the dialog it opens.
void openMenuOn(QTreeView* tree, int row) {
  const QModelIndex index = tree->model()->index(row, 0);
  if (!index.isValid()) throw Missing(QStringLiteral("no row %1 to open a menu on").arg(row));
  tree->setCurrentIndex(index);
  emit tree->customContextMenuRequested(tree->visualRect(index).center());
}

Step menuEntry(const QString& name, std::function<QTreeView*()> view, int row, const QString& entry,
               std::function<bool(QWidget*)> test = {}) {
  Step step;
  step.name = name;
  step.open = [view, row] { openMenuOn(view(), row); };
  step.ready = [entry, test]() -> QWidget* {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      QAction* found = nullptr;
      const QList<QAction*> all = entries(menu);
      for (QAction* a : all)
        if (a->text() == entry) found = a;
      if (!found) {
        menu->close();
        throw Missing(QStringLiteral("no menu entry \"%1\" among %2").arg(entry, texts(all)));
      }
      menu->close();
      later([found] { found->trigger(); });
      return nullptr;
    }
    QWidget* shown = QApplication::activeModalWidget();
    return shown && shown->isVisible() && (!test || test(shown)) ? shown : nullptr;
  };
  step.close = rejectModal;
  return step;
}

ui::widget::CustomModelViewDock* extraView(Window* window) {
  const auto docks = window->customDocks();
  for (auto it = docks.begin(); it != docks.end(); ++it)
    if (it.key().contains(kExtraView)) return it.value();
  throw Missing(QStringLiteral("no extra job view \"%1\"").arg(kExtraView));
}

// The column of a tree whose header reads so; -1 when none does.
int columnNamed(QTreeView* tree, const QString& header) {
  QAbstractItemModel* model = tree->model();
  for (int c = 0; model && c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal).toString() == header) return c;
  return -1;
}

// The texts of a tree's rows in the column whose header reads so.
QStringList columnTexts(QTreeView* tree, const QString& header) {
  QStringList texts;
  const int column = columnNamed(tree, header);
  for (int r = 0; column >= 0 && r < tree->model()->rowCount(); ++r)
    texts << tree->model()->index(r, column).data().toString();
  return texts;
}

// The lowest id of the main list's jobs that have completed; throws when there is none.
int completeJob(Window* window) {
  int found = -1;
  for (const auto& item : window->mainJobDock()->items()) {
    const auto element = item ? item->element() : nullptr;
    const type::KilnJob* job = element ? element->asJob() : nullptr;
    if (job && job->status == QLatin1String("complete") && (found < 0 || job->id < found))
      found = job->id;
  }
  if (found < 0) throw Missing(QStringLiteral("no complete job in the job list"));
  return found;
}

// The dock floated as a window of that place and size, or as much of it as its screen holds.
void floatDock(const QString& object, const QRect& wanted) {
  auto* d = Runner::named<QDockWidget>(object);
  d->setFloating(true);
  const QScreen* screen = d->screen();
  d->setGeometry(screen ? ui::fitWindowGeometry(wanted, ui::expectedFrameMargins(d),
                                                d->minimumSize(), screen->availableGeometry())
                        : wanted);
}

// The instance timelines of a complete job, floated large enough for its instances, then put
// back.
Step timeGraphs(Window* window) {
  ui::widget::TimeGraphWidget* graph = window->form()->timeGraph;
  const auto title = [graph] {
    auto* label = graph->findChild<QLabel*>(QStringLiteral("instanceTitleText"));
    return label ? label->text() : QString();
  };
  Step step = dock(QStringLiteral("time-graphs"), QStringLiteral("timeGraphDock"),
                   [graph, title](QDockWidget*) {
                     return title().startsWith(QLatin1String("Instance Timeline for Job")) &&
                            !graph->timelineScene()->items().isEmpty();
                   });
  step.open = [window, graph, open = step.open] {
    window->selectJob(completeJob(window));
    open();
    if (auto* tabs = graph->findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
    floatDock(QStringLiteral("timeGraphDock"), QRect(40, 40, 1100, 700));
  };
  step.close = [](QWidget* shown) {
    if (auto* d = qobject_cast<QDockWidget*>(shown)) d->setFloating(false);
  };
  step.seen = title;
  return step;
}

// The job list after its "running" button went on and off again, scrolled sideways halfway:
// its header and cells as before the filter.
Step statusFilteredJobs(Window* window) {
  Step step = dock(QStringLiteral("jobs-status-on-off"), QStringLiteral("MainCustomJobDock"), {});
  auto toggled = std::make_shared<bool>(false);
  step.ready = [window, toggled]() -> QWidget* {
    ui::widget::CustomModelViewDock* list = window->mainJobDock();
    QTreeView* view = list->treeView();
    if (!list->isVisible() || rows(view->model()) == 0) return nullptr;
    if (!std::exchange(*toggled, true)) {
      ui::widget::LightToolButton* running = list->statusButtons().value(QStringLiteral("running"));
      if (!running) throw Missing(QStringLiteral("no \"running\" status button"));
      running->click();
      running->click();
      return nullptr;
    }
    const int sections = view->header()->count();
    if (sections != view->model()->columnCount())
      throw Missing(QStringLiteral("%1 header sections over %2 columns")
                        .arg(sections)
                        .arg(view->model()->columnCount()));
    QScrollBar* across = view->horizontalScrollBar();
    across->setValue(across->maximum() / 2);
    return list;
  };
  step.close = [window](QWidget*) {
    window->mainJobDock()->treeView()->horizontalScrollBar()->setValue(0);
  };
  return step;
}

// The window as it opened, inside its screen's available area, with the frames of a job at work
// (running and waiting) and no negative run time.
Step openedWindow(Window* window) {
  ui::KilnUIMainWindowForm* form = window->form();
  Step step = dock(QStringLiteral("jobs"), QStringLiteral("MainCustomJobDock"), {});
  auto selected = std::make_shared<bool>(false);
  step.ready = [window, form, selected]() -> QWidget* {
    const QScreen* screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
      throw Missing(QStringLiteral("the window (%1,%2 %3x%4) is not inside the screen's available "
                                   "area (%5x%6)")
                        .arg(frame.x())
                        .arg(frame.y())
                        .arg(frame.width())
                        .arg(frame.height())
                        .arg(area.width())
                        .arg(area.height()));
    if (rows(window->mainJobDock()->treeView()->model()) < kGroupJob) return nullptr;
    if (!std::exchange(*selected, true)) window->selectJob(kBusyJob);
    for (QTreeView* tree : {form->framesTree, form->instancesTree})
      for (const QString& elapsed : columnTexts(tree, QStringLiteral("Elapsed")))
        if (elapsed.startsWith(QLatin1Char('-')))
          throw Missing(QStringLiteral("a negative run time: %1").arg(elapsed));
    const QStringList statuses = columnTexts(form->framesTree, QStringLiteral("Status"));
    if (!statuses.contains(QLatin1String("running")) ||
        !statuses.contains(QLatin1String("pending")))
      return nullptr;
    // The run times in sight beside the statuses, however narrow the dock.
    const int elapsed = columnNamed(form->framesTree, QStringLiteral("Elapsed"));
    form->framesTree->scrollTo(form->framesTree->model()->index(0, elapsed));
    return window;
  };
  step.seen = [form] {
    return QStringLiteral("frames: %1")
        .arg(columnTexts(form->framesTree, QStringLiteral("Status")).join(QStringLiteral(", ")));
  };
  // The window where it stands on its screen, title bar and all, drawn by itself: what the X
  // server holds may not have the rows that came just now.
  step.picture = [](QWidget* shown) {
    QScreen* screen = shown->screen();
    if (!screen) return shown->grab();
    QPixmap canvas = screen->grabWindow(0);
    if (canvas.isNull()) {
      canvas = QPixmap(screen->geometry().size());
      canvas.fill(Qt::black);
    }
    QPainter painter(&canvas);
    painter.drawPixmap(shown->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft(),
                       shown->grab());
    return canvas;
  };
  // The next pictures show the window as large as the screen, frame and all, without the job
  // chosen here.
  step.close = [window](QWidget*) {
    window->mainJobDock()->treeView()->clearSelection();
    if (const QScreen* screen = window->screen()) {
      const QRect area = screen->availableGeometry();
      window->setGeometry(ui::fitWindowGeometry(area, ui::expectedFrameMargins(window),
                                                window->minimumSize(), area));
    }
  };
  return step;
}

// A running job selected, then killed on the farm: its properties say so once the job's batch
// has come, without another selection.
Step killedJob(Window* window) {
  ui::KilnUIMainWindowForm* form = window->form();
  auto killed = std::make_shared<int>(0);
  const auto properties = [form] { return form->jobPropertiesText->toPlainText(); };
  Step step = dock(
      QStringLiteral("killed-job"), QStringLiteral("jobPropertiesDock"),
      [window, killed, properties](QDockWidget*) {
        const std::shared_ptr<type::KilnJob> job = window->currentJob();
        const QString head = job ? QStringLiteral("Job ID: %1\n").arg(job->id) : QString();
        if (!*killed) {
          if (!job || !properties().startsWith(head + QStringLiteral("Status: running\n")))
            return false;
          ZxCommand command;
          command.jobids().append(new ZxJobId(job->id));
          ZxJobIdList done;
          if (!zxkill(command, done))
            throw Missing(QStringLiteral("the farm did not kill job %1").arg(job->id));
          *killed = job->id;
          return false;
        }
        return job && job->id == *killed &&
               properties().startsWith(head + QStringLiteral("Status: killed\n"));
      },
      [window] {
        for (const auto& item : window->mainJobDock()->items()) {
          const type::KilnJob* job = item->element() ? item->element()->asJob() : nullptr;
          if (job && job->id != kBusyJob && job->status == QLatin1String("running")) {
            window->selectJob(job->id);
            return;
          }
        }
        throw Missing(QStringLiteral("no running job to kill"));
      });
  step.seen = [properties] { return properties().section(QLatin1Char('\n'), 0, 1); };
  return step;
}

// The first form the Submit menu offers; throws when it offers none.
QAction* firstForm(QMenu* menu) {
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && !a->menu() && a->isEnabled() &&
        a->text() != QLatin1String("Loading..."))
      return a;
  throw Missing(QStringLiteral("no submission form in the Submit menu"));
}

// A job submitted from the first form of the Submit menu, then, once the application has read the
// farm's users again (it keeps them 10 s), the menu of a job of another user: it offers Kill, as
// it did before the submission.
Step jobMenuAfterSubmission(Window* window) {
  struct State {
    bool clicked = false;
    QString answer;  // the box that closed the submission
    QElapsedTimer answered;
    int job = 0;  // the other user's job whose menu was opened
  };
  auto state = std::make_shared<State>();
  Step step;
  step.name = QStringLiteral("job-menu-after-submission");
  step.timeoutMs = 40000;
  step.open = [window] { firstForm(window->form()->menuSubmit)->trigger(); };
  step.ready = [window, state]() -> QWidget* {
    if (!state->clicked) {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* view = qobject_cast<ui::SubmissionView*>(top);
        auto* button = view && view->isVisible()
                           ? view->findChild<QAbstractButton*>(QStringLiteral("submitButton"))
                           : nullptr;
        if (!button || !button->isEnabled()) continue;
        state->clicked = true;
        // Its box runs a loop of its own: clicked outside the runner's tick.
        later([button = QPointer<QAbstractButton>(button)] {
          if (button) button->click();
        });
        break;
      }
      return nullptr;
    }
    if (state->answer.isEmpty()) {
      auto* box = modal<QMessageBox>();
      if (!box) return nullptr;
      state->answer = box->text();
      box->accept();
      if (!state->answer.startsWith(QLatin1String("Submitted job")))
        throw Missing(QStringLiteral("the submission ended in \"%1\"").arg(state->answer));
      state->answered.start();
      return nullptr;
    }
    if (state->answered.elapsed() < 11000 || QApplication::activeModalWidget()) return nullptr;
    if (!state->job) {
      for (const auto& item : window->mainJobDock()->items()) {
        const type::KilnJob* job = item->element() ? item->element()->asJob() : nullptr;
        if (job && job->user != util::username()) {
          state->job = job->id;
          break;
        }
      }
      if (!state->job) throw Missing(QStringLiteral("no job of another user in the job list"));
      QTreeView* tree = window->mainJobDock()->treeView();
      tree->clearSelection();
      window->selectJob(state->job);
      emit tree->customContextMenuRequested(tree->visualRect(tree->currentIndex()).center());
      return nullptr;
    }
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return nullptr;
    const QList<QAction*> all = entries(menu);
    if (std::none_of(all.begin(), all.end(),
                     [](QAction* a) { return a->text() == QLatin1String("Kill"); })) {
      menu->close();
      throw Missing(
          QStringLiteral("no \"Kill\" in the menu of job %1 after the submission, only %2")
              .arg(state->job)
              .arg(texts(all)));
    }
    return menu;
  };
  step.close = [](QWidget* shown) {
    if (shown) shown->close();
  };
  step.seen = [state] {
    return state->answer.isEmpty()
               ? QStringLiteral("no job submitted")
               : QStringLiteral("\"%1\", then job %2").arg(state->answer).arg(state->job);
  };
  return step;
}

// The first row of the frames tree whose texts read complete.
int completeFrameRow(QTreeView* tree) {
  QAbstractItemModel* model = tree->model();
  for (int r = 0; r < rows(model); ++r)
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->index(r, c).data().toString().contains(QLatin1String("complete"),
                                                        Qt::CaseInsensitive))
        return r;
  return -1;
}

// The worker list grouped by its locks once an idle worker's first slot was locked through its
// menu's dialog: the lock shows with the worker's batch, and the worker offers one slot less.
Step lockedWorker(Window* window) {
  const auto list = [window] { return window->mainWorkerDock(); };
  auto worker = std::make_shared<QString>();
  auto asked = std::make_shared<bool>(false);
  Step step = menuEntry(
      QStringLiteral("locked-worker"), [list] { return list()->treeView(); }, 0,
      QStringLiteral("Partially lock"));
  step.open = [list, worker] {
    ui::widget::CustomModelViewDock* dock = list();
    dock->show();
    dock->raise();
    QTreeView* tree = dock->treeView();
    const QStringList states = columnTexts(tree, QStringLiteral("State"));
    const int row = std::max<int>(0, states.indexOf(QStringLiteral("idle")));
    *worker = tree->model()->index(row, 0).data().toString();
    openMenuOn(tree, row);
  };
  step.ready = [list, worker, asked, menu = step.ready]() -> QWidget* {
    QWidget* shown = menu();
    if (auto* lock = qobject_cast<ui::dialog::PartialLockWorkerDialog*>(shown)) {
      lock->lockSlotsRadio()->setChecked(true);
      lock->lockSlotsSpin()->setValue(1);
      lock->accept();
      *asked = true;
      return nullptr;
    }
    if (!*asked || shown) return nullptr;
    ui::widget::CustomModelViewDock* dock = list();
    if (dock->levelState() != QList<QString>{QStringLiteral("Locks")})
      dock->setLevelState({QStringLiteral("Locks")});
    QTreeView* tree = dock->treeView();
    QAbstractItemModel* model = tree->model();
    for (int g = 0; g < rows(model); ++g) {
      const QModelIndex group = model->index(g, 0);
      if (group.data().toString().startsWith(QLatin1String("None ("))) continue;
      for (int r = 0; r < model->rowCount(group); ++r)
        if (model->index(r, 0, group).data().toString() == *worker) {
          // The lock's group open at the top of the view, the others closed.
          tree->collapseAll();
          tree->expand(group);
          tree->scrollTo(group, QAbstractItemView::PositionAtTop);
          return dock;
        }
    }
    return nullptr;
  };
  step.close = [list](QWidget*) { list()->setLevelState({}); };
  step.seen = [worker] { return QStringLiteral("no lock group holds %1 yet").arg(*worker); };
  return step;
}

// "preferences-<tab>", the tab's text in lower case with dashes.
QString tabStepName(const QString& text) {
  QString name = text.trimmed().toLower();
  name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
  return QStringLiteral("preferences-") + name;
}

// The Preferences dialog on its tab index; the first adds one step for each further tab, now
// that their number is known.
Step preferenceTab(Runner* runner, int index, const QString& name) {
  Step tab;
  tab.name = name;
  tab.keepOpen = true;
  tab.ready = [runner, index]() -> QWidget* {
    auto* settings = modal<ui::SettingsView>();
    if (!settings) return nullptr;
    QTabWidget* tabs = settings->tabWidget();
    if (index == 0) {
      QList<Step> more;
      for (int i = 1; i < tabs->count(); ++i)
        more << preferenceTab(runner, i, tabStepName(tabs->tabText(i)));
      runner->insertNext(more);
    }
    tabs->setCurrentIndex(index);
    return settings;
  };
  return tab;
}

}  // namespace

QList<Step> applicationSteps(Window* window, Runner* runner) {
  ui::KilnUIMainWindowForm* form = window->form();
  QList<Step> steps;

  // ---- the lists, then the selected job's docks
  steps << openedWindow(window);
  steps << statusFilteredJobs(window);
  steps << dock(
      QStringLiteral("workers"), QStringLiteral("MainCustomWorkerDock"),
      [window](QDockWidget*) { return rows(window->mainWorkerDock()->treeView()->model()) >= 20; });
  auto frameLook = std::make_shared<QElapsedTimer>();
  steps << dock(
      QStringLiteral("frames"), QStringLiteral("framesDock"),
      [form, frameLook](QDockWidget*) {
        return completeFrameRow(form->framesTree) >= 0 && after(frameLook, 1500);
      },
      [window] { window->selectJob(kSampleJob); });
  steps << dock(QStringLiteral("instances"), QStringLiteral("instancesDock"),
                [form](QDockWidget*) { return rows(form->instancesTree->model()) > 0; });
  steps << dock(QStringLiteral("job-properties"), QStringLiteral("jobPropertiesDock"),
                [form](QDockWidget*) { return !form->jobPropertiesText->toPlainText().isEmpty(); });
  auto logLook = std::make_shared<QElapsedTimer>();
  steps << dock(QStringLiteral("stdout"), QStringLiteral("stdoutDock"),
                [logLook](QDockWidget*) { return after(logLook, 1000); });
  auto errLook = std::make_shared<QElapsedTimer>();
  steps << dock(QStringLiteral("stderr"), QStringLiteral("stderrDock"),
                [errLook](QDockWidget*) { return after(errLook, 1000); });
  auto previewLook = std::make_shared<QElapsedTimer>();
  Step preview = dock(
      QStringLiteral("preview"), QStringLiteral("previewDock"),
      [window, previewLook](QDockWidget*) {
        return window->detailPanels().preview.widget() && after(previewLook, 2000);
      },
      [form] {
        QTreeView* tree = form->framesTree;
        const int row = completeFrameRow(tree);
        if (row < 0) throw Missing(QStringLiteral("no complete frame to preview"));
        tree->setCurrentIndex(tree->model()->index(row, 0));
      });
  preview.picture = fromScreen;
  steps << preview;
  auto thumbnailLook = std::make_shared<QElapsedTimer>();
  steps << dock(QStringLiteral("thumbnails"), QStringLiteral("thumbnailsDock"),
                [form, thumbnailLook](QDockWidget*) {
                  return sceneItems(form->thumbnailViewer) > 0 && after(thumbnailLook, 1500);
                });
  steps << dock(QStringLiteral("job-internals"), QStringLiteral("jobInternalsDock"), {});
  steps << timeGraphs(window);
  // The graph of the job current when it shows, drawn as it shows.
  Step graph = dock(QStringLiteral("dependency-graph"), QStringLiteral("dependencyGraphDock"),
                    [form](QDockWidget*) { return sceneItems(form->dependencyGraph) > 2; });
  // Floated and large enough for the whole group, then put back.
  graph.open = [window, open = graph.open] {
    window->selectJob(kGroupJob);
    open();
    floatDock(QStringLiteral("dependencyGraphDock"), QRect(40, 40, 1500, 950));
  };
  graph.close = [](QWidget* shown) {
    if (auto* d = qobject_cast<QDockWidget*>(shown)) d->setFloating(false);
  };
  graph.seen = [form] {
    return QStringLiteral("%1 items in the graph").arg(sceneItems(form->dependencyGraph));
  };
  steps << graph;
  steps << dock(QStringLiteral("running-instances"), QStringLiteral("runningInstancesDock"),
                [form](QDockWidget*) {
                  return rows(form->runningInstancesWidget->runningInstancesList()->model()) > 0;
                });

  // ---- a worker's docks and administration
  // The selected worker's sections, its name and both its times among its details.
  steps << dock(QStringLiteral("host-properties"), QStringLiteral("hostPropertiesDock"),
                [form](QDockWidget*) {
                  QTableWidget* table = form->hostPropertiesWidget->propertiesTable();
                  const auto value = [table](const QString& key) {
                    for (int row = 0; row < table->rowCount(); ++row) {
                      QTableWidgetItem* name = table->item(row, 0);
                      QTableWidgetItem* item = table->item(row, 1);
                      if (name && name->text() == key) return item ? item->text() : QString();
                    }
                    return QString();
                  };
                  return table->item(0, 0) &&
                         table->item(0, 0)->text() == QLatin1String("Details") &&
                         !value(QStringLiteral("Name")).isEmpty() &&
                         !value(QStringLiteral("Last Updated")).isEmpty() &&
                         !value(QStringLiteral("Last Contact")).isEmpty();
                },
                {});
  // The panel follows a selection made while it shows: the first worker, selected afresh.
  steps.last().open = [window, open = steps.last().open] {
    ui::widget::CustomModelViewDock* workers = window->mainWorkerDock();
    workers->show();
    open();
    QTreeView* tree = workers->treeView();
    tree->clearSelection();
    tree->selectionModel()->setCurrentIndex(
        tree->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  steps << dock(QStringLiteral("host-configuration"), QStringLiteral("hostConfigurationDock"), {});
  for (int tab = 0; tab < 3; ++tab) {
    auto look = std::make_shared<QElapsedTimer>();
    steps << dock(
        QStringLiteral("administration-%1").arg(tab + 1), QStringLiteral("administrationDock"),
        [look](QDockWidget*) { return after(look, 1500); },
        [form, tab] {
          auto* tabs = form->administrationWidget->findChild<QTabWidget*>();
          if (!tabs || tabs->count() <= tab)
            throw Missing(QStringLiteral("no administration tab %1").arg(tab + 1));
          tabs->setCurrentIndex(tab);
          // This machine's daemons are read once their group is switched on.
          for (QGroupBox* group : tabs->widget(tab)->findChildren<QGroupBox*>())
            if (group->isCheckable()) group->setChecked(true);
        });
  }
  steps << dock(QStringLiteral("pipeline"), QStringLiteral("PipelineDock"), {});
  steps << dock(QStringLiteral("log"), QStringLiteral("logDock"), {});
  steps << dock(QStringLiteral("console"), QStringLiteral("consoleDock"), {});

  // ---- the mini window and an extra job view with two levels
  Step mini;
  mini.name = QStringLiteral("mini-window");
  mini.open = [window] { window->toggleMiniJobView(); };
  mini.ready = [window]() -> QWidget* {
    ui::MiniJobsView* view = window->miniJobsView();
    return view->isVisible() ? view : nullptr;
  };
  mini.close = [window](QWidget*) { window->toggleMiniJobView(); };
  steps << mini;

  Step name = action(window, QStringLiteral("extra-view-name"), QStringLiteral("addCustomJobView"),
                     [](QWidget* shown) { return qobject_cast<QInputDialog*>(shown); });
  name.close = [](QWidget* shown) {
    auto* input = qobject_cast<QInputDialog*>(shown);
    input->setTextValue(kExtraView);
    input->accept();
  };
  steps << name;
  auto extraLook = std::make_shared<QElapsedTimer>();
  Step extra;
  extra.name = QStringLiteral("extra-view");
  // The view is made once its name is taken, after the list is pulled: waited for, not assumed.
  auto levelled = std::make_shared<bool>(false);
  extra.ready = [window, extraLook, levelled]() -> QWidget* {
    ui::widget::CustomModelViewDock* view = nullptr;
    const auto docks = window->customDocks();
    for (auto it = docks.begin(); it != docks.end(); ++it)
      if (it.key().contains(kExtraView)) view = it.value();
    if (!view) return nullptr;
    if (!*levelled) {
      const QList<QString> names = view->levelFunctionNames();
      if (names.size() < 2) throw Missing(QStringLiteral("fewer than two tree levels"));
      view->createLevels({names.at(0), names.at(1)});
      view->show();
      view->raise();
      *levelled = true;
      return nullptr;
    }
    if (!view->isVisible() || rows(view->treeView()->model()) == 0 || !after(extraLook, 1000))
      return nullptr;
    view->treeView()->expandAll();
    return view;
  };
  extra.seen = [window] {
    return QStringLiteral("extra views: %1")
        .arg(QStringList(window->customDocks().keys()).join(QStringLiteral(", ")));
  };
  steps << extra;
  Step levels;
  levels.name = QStringLiteral("tree-levels");
  levels.open = [window] { extraView(window)->configureLevels(); };
  levels.ready = [] { return QApplication::activeModalWidget(); };
  levels.close = rejectModal;
  steps << levels;

  // ---- dialogs of the menus
  steps << action(window, QStringLiteral("ping-supervisor"), QStringLiteral("pingSupervisor"));
  steps << action(window, QStringLiteral("ping-worker"), QStringLiteral("pingWorker"));
  steps << action(window, QStringLiteral("password"), QStringLiteral("setWindowsPasswordAction"));
  // The check script's report on the run's farm database, once it has ended.
  steps << action(window, QStringLiteral("database-checks"), QStringLiteral("actionRun_All_Checks"),
                  [](QWidget* shown) {
                    auto* title = shown->findChild<QLabel*>(QStringLiteral("titleLabel"));
                    return title && title->text() == QLatin1String("Finished checks");
                  });
  Step layouts;
  layouts.name = QStringLiteral("remove-layout");
  layouts.open = [form] {
    for (QAction* a : form->menuLayout->actions()) {
      if (a->text() == QLatin1String("Remove Layout(s)")) {
        a->trigger();
        return;
      }
    }
    throw Missing(QStringLiteral("no menu entry \"Remove Layout(s)\""));
  };
  layouts.ready = [] { return QApplication::activeModalWidget(); };
  layouts.close = rejectModal;
  steps << layouts;
  steps << action(window, QStringLiteral("about"), QStringLiteral("aboutAction"),
                  [](QWidget* shown) { return qobject_cast<QMessageBox*>(shown); });

  // Preferences, tab by tab, then the external viewers from its customisation page.
  Step preferences =
      action(window, QStringLiteral("preferences"), QStringLiteral("preferencesAction"));
  preferences.ready = preferenceTab(runner, 0, QString()).ready;
  preferences.keepOpen = true;
  preferences.close = {};
  steps << preferences;
  Step viewers;
  viewers.name = QStringLiteral("external-viewers");
  viewers.keepOpen = true;
  viewers.open = [] {
    auto* settings = modal<ui::SettingsView>();
    if (!settings) throw Missing(QStringLiteral("no Preferences dialog"));
    settings->configureExternalViewers();
  };
  viewers.ready = []() -> QWidget* {
    QWidget* shown = QApplication::activeModalWidget();
    return shown && shown->objectName() == QLatin1String("ConfigureExternalViewersDialog")
               ? shown
               : nullptr;
  };
  steps << viewers;
  Step addViewer;
  addViewer.name = QStringLiteral("add-viewer");
  addViewer.open = [] {
    Runner::named<QAbstractButton>(QStringLiteral("addExternalViewButton"))->click();
  };
  addViewer.ready = []() -> QWidget* {
    QWidget* shown = QApplication::activeModalWidget();
    return shown && shown->objectName() != QLatin1String("ConfigureExternalViewersDialog") &&
                   !qobject_cast<ui::SettingsView*>(shown)
               ? shown
               : nullptr;
  };
  // The viewer dialog, the list of viewers and Preferences, innermost first.
  addViewer.close = [](QWidget* shown) {
    rejectModal(shown);
    rejectModal(Runner::named<QDialog>(QStringLiteral("ConfigureExternalViewersDialog")));
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* settings = qobject_cast<ui::SettingsView*>(top)) settings->reject();
  };
  steps << addViewer;

  // ---- a job's context menu: a confirm-once question, then the job forms
  const auto jobTree = [window] { return window->mainJobDock()->treeView(); };
  steps << menuEntry(QStringLiteral("confirm-once"), jobTree, 0, QStringLiteral("Kill"),
                     [](QWidget* shown) { return qobject_cast<QMessageBox*>(shown); });
  steps << menuEntry(QStringLiteral("modify-jobs"), jobTree, 0, QStringLiteral("Modify Job"));

  // ---- a worker's context menu: the third ping and both locks
  const auto workerTree = [window] { return window->mainWorkerDock()->treeView(); };
  steps << menuEntry(QStringLiteral("ping-workers"), workerTree, 0, QStringLiteral("Ping"));
  steps << menuEntry(QStringLiteral("partial-lock"), workerTree, 0,
                     QStringLiteral("Partially lock"));
  steps << lockedWorker(window);
  steps << menuEntry(QStringLiteral("watchdog-lock"), workerTree, 0,
                     QStringLiteral("Windows Watchdog Unlocking"));
  Step submit;
  submit.name = QStringLiteral("submission");
  submit.open = [form] { firstForm(form->menuSubmit)->trigger(); };
  // The form shows beside the window, not modal.
  submit.ready = []() -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<ui::SubmissionView*>(top) && top->isVisible()) return top;
    return QApplication::activeModalWidget();
  };
  // With its title bar, which has to be on the screen too.
  submit.picture = withFrame;
  submit.seen = [form] {
    return QStringLiteral("Submit menu: %1").arg(texts(entries(form->menuSubmit)));
  };
  submit.close = rejectModal;
  steps << submit;
  steps << jobMenuAfterSubmission(window);

  // ---- the farm changes under the selected job: last, as it kills a running job
  steps << killedJob(window);
  return steps;
}

}  // namespace tour
