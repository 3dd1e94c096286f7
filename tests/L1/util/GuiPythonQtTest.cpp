#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProcess>
#include <QWidget>

#include "PythonOutput.h"
#include "util/PythonContext.h"
#include "util/python/PythonQt.h"

namespace {

TEST(GuiPythonQt, PythonBuiltLayoutReachesCppAndShows) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  kilntest::PythonOutput output;
  context.evalScript(QStringLiteral(
      "from PythonQt.ebz import *\n"
      "from PythonQt import QtCore, QtGui\n"
      "def build():\n"
      "    layout = QtGui.QVBoxLayout()\n"
      "    label = QtGui.QLabel('from Python ü')\n"
      "    label.setObjectName('label')\n"
      "    layout.addWidget(label)\n"
      "    return layout\n"
      "assert KilnJob is not None and QtCore.Qt.AlignmentFlag.AlignLeft is not None\n"));
  ASSERT_FALSE(PythonQt::self()->hadError()) << output.err.toStdString();
  auto* layout = qobject_cast<QLayout*>(context.call(QStringLiteral("build")).value<QObject*>());
  ASSERT_NE(layout, nullptr) << output.err.toStdString();
  QWidget window;
  window.setLayout(layout);
  window.show();
  auto* label = window.findChild<QLabel*>(QStringLiteral("label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("from Python ü"));
  EXPECT_TRUE(label->isVisible());
  // The layout was handed to C++: Python dropping its names deletes nothing.
  context.evalScript(QStringLiteral("import gc\ngc.collect()"));
  EXPECT_EQ(window.layout(), layout);
}

TEST(GuiPythonQt, QtObjectsMadeByCppKeepTheirOwner) {
  const PythonQtObjectPtr context = util::createNewKilnPythonContext();
  QPointer<QWidget> widget = new QWidget;
  context.addVariable(QStringLiteral("w"), QVariant::fromValue(widget.data()));
  context.evalScript(
      QStringLiteral("w.setWindowTitle('set in Python')\ndel w\nimport gc\ngc.collect()"));
  ASSERT_FALSE(widget.isNull());
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("set in Python"));
  delete widget;
  // Python finds the object gone rather than touching freed memory.
  EXPECT_EQ(context.evalScript(QStringLiteral("1"), PythonQtObjectPtr::evalInput), QVariant(1));
}

// Disabled: runs in the child process of the next test only. Widgets that Python still owns when
// the program ends.
TEST(GuiPythonQtExitChild, DISABLED_LeavesPythonOwnedWidgetsBehind) {
  const PythonQtObjectPtr main = util::getMainKilnPythonContext();
  main.evalScript(
      QStringLiteral("from PythonQt import QtGui, QtCore\n"
                     "top = QtGui.QWidget()\n"
                     "top.setLayout(QtGui.QVBoxLayout())\n"
                     "top.layout().addWidget(QtGui.QLabel('kept'))\n"
                     "top.show()\n"
                     "timer = QtCore.QTimer()\n"
                     "timer.timeout.connect(lambda: print('tick'))\n"
                     "timer.start(1000)\n"
                     "kilnui.plugins.window = QtGui.QDialog()\n"
                     "kilnui.plugins.window.show()\n"));
  ASSERT_FALSE(PythonQt::self()->hadError());
  // Started with PYTHONHOME and PYTHONPATH pointing nowhere: both are ignored.
  EXPECT_EQ(main.evalScript(QStringLiteral("[p for p in sys.path if 'kiln-ignored' in p]"),
                            PythonQtObjectPtr::evalInput),
            QVariant(QVariantList()));
  EXPECT_EQ(main.evalScript(QStringLiteral("sys.prefix"), PythonQtObjectPtr::evalInput),
            QVariant(QStringLiteral("/usr")));
  // A C++ widget that outlives the interpreter, with a child made in Python.
  static QWidget* const cppOwned = new QWidget;
  main.addVariable(QStringLiteral("cpp_owned"), QVariant::fromValue(cppOwned));
  main.evalScript(QStringLiteral("child = QtGui.QLabel('child', cpp_owned)"));
  ASSERT_FALSE(PythonQt::self()->hadError());
}

// Python ends before the widgets: the process with Python-owned widgets left exits cleanly.
// The interpreter ignores the environment's PYTHONHOME and PYTHONPATH.
TEST(GuiPythonQt, ProgramEndsCleanlyWithPythonOwnedWidgets) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONHOME"), QStringLiteral("/kiln-ignored-home"));
  environment.insert(QStringLiteral("PYTHONPATH"), QStringLiteral("/kiln-ignored-path"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=GuiPythonQtExitChild.*"),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString output = QString::fromUtf8(child.readAll());
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
