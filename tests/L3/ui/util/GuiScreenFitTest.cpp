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
#include <QMargins>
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
#include <cstdlib>
#include <functional>
#include <memory>

#include "FakePrompter.h"
#include "OffscreenScreen.h"
#include "PluginSourceFile.h"
#include "QtPrinters.h"
#include "WindowManager.h"
#include "XvfbScreen.h"
#include "platform/X11Display.h"
#include "plugin/impl/SubmissionPlugin.h"
#include "ui/SubmissionView.h"
#include "ui/util/ScreenFit.h"
#include "ui/widget/FittingScrollArea.h"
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

bool anyNegative(const QMargins& margins) {
  return margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0;
}

// Another client of the X server doing what a window manager does to a window, on its own
// connection: putting it into a frame window of its own and stating the frame.
class MockManager {
 public:
  MockManager() : _connection(xcb_connect(nullptr, nullptr)) {
    _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
  }
  ~MockManager() {
    // The window goes back to the root before its frame goes, which would take it along.
    if (_framed != XCB_WINDOW_NONE) xcb_reparent_window(_connection, _framed, _root, 0, 0);
    if (_frame != XCB_WINDOW_NONE) xcb_destroy_window(_connection, _frame);
    xcb_disconnect(_connection);
  }
  bool connected() const { return !xcb_connection_has_error(_connection); }

  // Into a frame of that size, the window at offset inside it.
  void frame(xcb_window_t window, const QSize& size, const QPoint& offset) {
    _frame = xcb_generate_id(_connection);
    xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _frame, _root, 0, 0,
                      static_cast<quint16>(size.width()), static_cast<quint16>(size.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(_connection, _frame);
    xcb_reparent_window(_connection, window, _frame, static_cast<qint16>(offset.x()),
                        static_cast<qint16>(offset.y()));
    _framed = window;
    sync();
  }

  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  void stateFrame(xcb_window_t window, const QMargins& frame) {
    const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        _connection, xcb_intern_atom(_connection, 0, sizeof name - 1, name), nullptr);
    ASSERT_TRUE(atom);
    const quint32 sides[] = {quint32(frame.left()), quint32(frame.right()), quint32(frame.top()),
                             quint32(frame.bottom())};
    xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL,
                        32, 4, sides);
    std::free(atom);
    sync();
  }

 private:
  // Done on the server before the test goes on.
  void sync() {
    std::free(xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr));
  }

  xcb_connection_t* _connection;
  xcb_window_t _root = XCB_WINDOW_NONE;
  xcb_window_t _frame = XCB_WINDOW_NONE;
  xcb_window_t _framed = XCB_WINDOW_NONE;
};

// While a manager frames a window, its frame window may not yet have the window's size, and Qt,
// working the frame out of the two sizes, reports sides below zero. That is no frame: a form
// whose scrolling part would give the screen's room to such a frame grew past the screen, and
// the manager moved it up, title bar off the screen. The frame the manager states is the frame.
TEST(GuiScreenFit, TheFrameIsTheOneTheManagerStatesNotOneWorkedOutWhileItFrames) {
  KILN_ON_XVFB_SCREEN_OF("KILN_SCREEN_FIT_FRAME_EXTENTS",
                         "GuiScreenFit.TheFrameIsTheOneTheManagerStatesNotOne*", "1366x768x24");
  QDialog form;
  auto* layout = new QVBoxLayout(&form);
  auto* scroll = new ui::widget::FittingScrollArea(&form);
  auto* rows = new QWidget;
  auto* rowsLayout = new QVBoxLayout(rows);
  for (int i = 0; i < 60; ++i) rowsLayout->addWidget(new QPushButton(QStringLiteral("Row")));
  scroll->setWidget(rows);
  scroll->setWidgetResizable(true);
  layout->addWidget(scroll);
  ASSERT_GT(scroll->contentsMinimumSize().height(), 900) << "the fixture needs a tall form";
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect area = areaOf(&form);
  ui::fitWindowToScreen(&form);
  ASSERT_TRUE(area.contains(form.geometry())) << text(form.geometry());

  MockManager manager;
  ASSERT_TRUE(manager.connected());
  const auto window = static_cast<xcb_window_t>(form.winId());
  manager.frame(window, QSize(16, 300), QPoint(1, 20));
  ASSERT_TRUE(becomes([&] { return anyNegative(form.windowHandle()->frameMargins()); }))
      << "Qt works the frame out of the frame window's size";
  EXPECT_FALSE(anyNegative(ui::expectedFrameMargins(&form)));
  ui::fitWindowToScreen(&form);
  EXPECT_LE(form.height(), area.height()) << "grown past the screen";

  const QMargins stated(2, 24, 2, 6);
  manager.stateFrame(window, stated);
  EXPECT_EQ(ui::expectedFrameMargins(&form), stated);
  ui::fitWindowToScreen(&form);
  EXPECT_TRUE(area.contains(form.geometry().marginsAdded(stated)))
      << text(form.geometry()) << " in " << text(area);
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rows the screen lacks scroll";
}

// Under a window manager the frame, title bar and all, is known only once the window is framed:
// a window placed at the screen's top with its full height is moved down and cut, and a dialog
// taller than the screen opens inside it.
TEST(GuiScreenFit, UnderAWindowManagerTheTitleBarStaysOnTheScreen) {
  if (!kilntest::WindowManager::installed()) GTEST_SKIP() << "openbox is not installed";
  KILN_ON_XVFB_SCREEN_OF("KILN_SCREEN_FIT_WINDOW_MANAGER",
                         "GuiScreenFit.UnderAWindowManagerTheTitleBarStaysOnTheScreen",
                         "1366x768x24");
  const kilntest::WindowManager manager;
  ASSERT_TRUE(manager.running());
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
