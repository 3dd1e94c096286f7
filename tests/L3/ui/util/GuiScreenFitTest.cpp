// Every top-level window the application shows lies inside the available area of its screen,
// frame included: cut to it and moved in, the scrolling part of a form giving up the height the
// screen lacks, the title bar on the screen under a window manager; on a screen large enough a
// window keeps its size. Each test runs in processes of its own on a screen of the size it needs:
// the fitting, once installed, holds for the whole application.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>

#include "FakePrompter.h"
#include "OffscreenScreen.h"
#include "PluginSourceFile.h"
#include "QtPrinters.h"
#include "XvfbScreen.h"
#include "platform/X11Display.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"
#include "ui/util/ScreenFit.h"
#include "ui/widget/Widget.h"

namespace screen_fit_gui_test {

using plugin::impl::SubmissionPlugin;
using ui::SubmissionView;

// A form whose own page holds thirty arguments.
const char* const tallSource = R"(
command_template = "tool %(argv)s"
t = SubmissionType('Tall Fixture', type='tallFixture', prototype='tallFixture')
p = t.page('Thirty')
for i in range(30):
    p.add('Argument %02d' % i, 'Argument %02d' % i, arg='-a%d' % i)
submission_types['Tall Fixture'] = t
)";

std::string text(const QRect& rect) {
  return testing::PrintToString(rect);
}

QRect areaOf(const QWidget* window) {
  return window->screen()->availableGeometry();
}

// Shown, not clipped away by a parent, and on the screen's available area.
bool inReach(const QWidget* widget) {
  const QRect rect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  return widget->isVisible() && !widget->visibleRegion().isEmpty() &&
         areaOf(widget->window()).contains(rect);
}

// Lets events run until the condition holds; false when it never did.
bool becomes(const std::function<bool()>& condition) {
  for (int i = 0; i < 300 && !condition(); ++i) QTest::qWait(10);
  return condition();
}

TEST(GuiScreenFit, ASubmissionFormOfManyArgumentsFitsItsScreenAndScrollsOnlyWhereItMust) {
  KILN_ON_OFFSCREEN_SCREENS("KILN_SCREEN_FIT_FORM",
                            "GuiScreenFit.ASubmissionFormOfManyArgumentsFitsItsScreen*",
                            QSize(1366, 768), QSize(2560, 1440));
  ui::fitWindowsWhenShown();
  FakePrompter prompter;
  ui::dialog::ScopedPrompter scoped{prompter};
  QTemporaryDir folder;
  auto plugin = std::make_shared<SubmissionPlugin>(
      kilntest::writePluginFile(folder, QStringLiteral("tall.py"), tallSource));
  ASSERT_TRUE(plugin->valid());
  plugin->run(QVariant());
  SubmissionView* view = plugin->view();
  ASSERT_TRUE(view && view->isVisible());
  QCoreApplication::processEvents();

  const QRect area = areaOf(view);
  auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("parametersScrollArea"));
  auto* stack = view->findChild<QStackedWidget*>(QStringLiteral("parametersStack"));
  ASSERT_TRUE(scroll && stack);
  EXPECT_TRUE(area.contains(view->frameGeometry()))
      << text(view->frameGeometry()) << " in " << text(area);
  for (const char* name : {"submitButton", "cancelButton", "saveButton", "resetButton"})
    EXPECT_TRUE(inReach(view->findChild<QPushButton*>(QLatin1String(name)))) << name;
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

  auto* list = view->findChild<QListWidget*>(QStringLiteral("sectionList"));
  const QList<QListWidgetItem*> thirty =
      list->findItems(QStringLiteral("Thirty"), Qt::MatchExactly);
  ASSERT_EQ(thirty.size(), 1);
  list->setCurrentItem(thirty.first());
  QCoreApplication::processEvents();
  QWidget* last = plugin->allPages().value("Thirty").value("Argument 29")->widget();
  ASSERT_TRUE(last);
  if (area.height() < 1000) {
    // The pages are taller than the screen: they scroll, to their last row.
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(inReach(last));
    scroll->ensureWidgetVisible(last);
    EXPECT_TRUE(inReach(last));
  } else {
    // All shown at once, and no smaller than the stack's size when the form showed.
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_EQ(stack->minimumSize(), stack->size());
    EXPECT_EQ(view->minimumSize(), view->size());
    EXPECT_TRUE(inReach(last));
  }
  view->close();
  ui::widget::Widget::setMenuRunner({});
}

TEST(GuiScreenFit, WindowsLargerThanTheScreenAreCutToItsAvailableAreaFrameAndAll) {
  KILN_ON_OFFSCREEN_SCREENS("KILN_SCREEN_FIT_WINDOWS",
                            "GuiScreenFit.WindowsLargerThanTheScreenAreCut*", QSize(1366, 768));
  ui::fitWindowsWhenShown();

  // A table's dialog, larger both ways, placed off the left edge: cut and moved in, its
  // buttons in reach, the table scrolling.
  QDialog table;
  auto* layout = new QVBoxLayout(&table);
  layout->addWidget(new QTableWidget(200, 30, &table));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &table);
  layout->addWidget(buttons);
  table.setGeometry(-40, 100, 1600, 1000);
  table.show();
  const QRect area = areaOf(&table);
  EXPECT_TRUE(area.contains(table.frameGeometry())) << text(table.frameGeometry());
  EXPECT_EQ(table.frameGeometry().size(), area.size());
  for (QAbstractButton* button : buttons->buttons()) EXPECT_TRUE(inReach(button));
  table.hide();

  // Shown again after it was moved partly off the screen: moved back in, as large as it was.
  table.move(900, 500);
  table.resize(400, 300);
  table.show();
  EXPECT_TRUE(area.contains(table.frameGeometry())) << text(table.frameGeometry());
  EXPECT_EQ(table.size(), QSize(400, 300));

  // One that cannot be as small as the screen: its top-left corner, the title bar, stays on it.
  QWidget rigid;
  rigid.setMinimumSize(600, 1000);
  rigid.setGeometry(300, 200, 600, 1000);
  rigid.show();
  EXPECT_EQ(rigid.frameGeometry().top(), area.top());
  EXPECT_EQ(rigid.geometry().left(), 300);
  EXPECT_EQ(rigid.size(), QSize(600, 1000));

  // One that fits stays where and as it is.
  QDialog small;
  small.setGeometry(100, 120, 300, 200);
  small.show();
  EXPECT_EQ(small.geometry(), QRect(100, 120, 300, 200));

  // A message box goes the same way.
  QMessageBox box(QMessageBox::Information, QStringLiteral("Fit"), QStringLiteral("Inside"),
                  QMessageBox::Ok);
  box.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(area.contains(box.frameGeometry())) << text(box.frameGeometry());
  EXPECT_TRUE(inReach(box.button(QMessageBox::Ok)));
}

// The window manager has taken the window: it sits in a frame of the manager's, not on the
// root window.
bool framedByTheManager(QWidget& window) {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return false;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
      connection, xcb_query_tree(connection, static_cast<xcb_window_t>(window.winId())), nullptr);
  const bool framed = tree && tree->parent != tree->root;
  std::free(tree);
  return framed;
}

// Under a window manager the frame, title bar and all, is known only once the window is framed:
// a window placed at the screen's top with its full height is moved down and cut, and a dialog
// taller than the screen opens inside it.
TEST(GuiScreenFit, UnderAWindowManagerTheTitleBarStaysOnTheScreen) {
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (openbox.isEmpty()) GTEST_SKIP() << "openbox is not installed";
  KILN_ON_XVFB_SCREEN_OF("KILN_SCREEN_FIT_WINDOW_MANAGER",
                         "GuiScreenFit.UnderAWindowManagerTheTitleBarStaysOnTheScreen",
                         "1366x768x24");
  QProcess manager;
  manager.start(openbox, {QStringLiteral("--sm-disable")});
  ASSERT_TRUE(manager.waitForStarted());
  // Ended on every way out, before the display goes.
  const std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&manager, [](QProcess* process) {
    process->terminate();
    if (!process->waitForFinished(5000)) process->kill();
    process->waitForFinished(1000);
  });
  // The manager takes windows once it has started: a first one shows when.
  {
    QWidget probe;
    probe.resize(100, 100);
    probe.show();
    ASSERT_TRUE(becomes([&probe] { return framedByTheManager(probe); }));
  }
  ui::fitWindowsWhenShown();

  QMainWindow window;
  window.setCentralWidget(new QTableWidget(100, 10));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  window.setGeometry(area);
  window.show();
  ASSERT_TRUE(becomes([&window] { return !window.windowHandle()->frameMargins().isNull(); }));
  const QMargins frame = window.windowHandle()->frameMargins();
  EXPECT_GT(frame.top(), 0);
  EXPECT_TRUE(becomes([&] { return area.contains(window.windowHandle()->frameGeometry()); }))
      << text(window.windowHandle()->frameGeometry()) << " in " << text(area);
  EXPECT_EQ(window.windowHandle()->frameGeometry().top(), area.top());

  QDialog dialog(&window);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QTableWidget(200, 5, &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  layout->addWidget(buttons);
  dialog.resize(500, 1000);
  dialog.show();
  EXPECT_TRUE(becomes([&] {
    return !dialog.windowHandle()->frameMargins().isNull() &&
           area.contains(dialog.windowHandle()->frameGeometry());
  })) << text(dialog.windowHandle()->frameGeometry())
      << " in " << text(area);
  EXPECT_TRUE(becomes([&] { return inReach(buttons->buttons().first()); }));

  dialog.close();
  window.close();
}

}  // namespace screen_fit_gui_test
