// The package PythonQt in the embedded interpreter: Qt 5's spellings of names, each the Qt 6
// object itself, and Qt 5's comparisons of enum values.

#include <gtest/gtest.h>

#include <QString>

#include "PythonOutput.h"
#include "util/python/PythonQt.h"
#include "util/python/PythonQt_QtAll.h"

namespace python_qt5_spellings_test {

using kilntest::PythonOutput;

// A module of its own with the package's modules and PyQt6's beside them.
PythonQtObjectPtr moduleWithBothBindings() {
  PythonQt_QtAll::init();
  const PythonQtObjectPtr module = PythonQt::self()->createUniqueModule();
  module.evalScript(
      QStringLiteral("from PythonQt import QtCore, QtGui, QtWidgets\n"
                     "import PyQt6.QtCore, PyQt6.QtGui, PyQt6.QtWidgets, PyQt6.QtOpenGL\n"
                     "import PyQt6.QtOpenGLWidgets, PyQt6.QtPrintSupport\n"));
  return module;
}

QVariant eval(const PythonQtObjectPtr& module, const QString& expression) {
  return module.evalScript(expression, PythonQtObjectPtr::evalInput);
}

TEST(PythonQt5Spellings, EachQt5NameIsTheQt6ObjectItself) {
  const PythonQtObjectPtr module = moduleWithBothBindings();
  PythonOutput output;
  const struct {
    const char* qt5;
    const char* qt6;
  } rows[] = {
      // Unscoped enum members, on the class that declares them and on classes below it.
      {"QtCore.Qt.AlignTop", "PyQt6.QtCore.Qt.AlignmentFlag.AlignTop"},
      {"QtCore.Qt.Checked", "PyQt6.QtCore.Qt.CheckState.Checked"},
      {"QtCore.Qt.UserRole", "PyQt6.QtCore.Qt.ItemDataRole.UserRole"},
      {"QtCore.QEvent.KeyPress", "PyQt6.QtCore.QEvent.Type.KeyPress"},
      {"QtGui.QFont.Bold", "PyQt6.QtGui.QFont.Weight.Bold"},
      {"QtGui.QKeySequence.Copy", "PyQt6.QtGui.QKeySequence.StandardKey.Copy"},
      {"QtGui.QSizePolicy.Expanding", "PyQt6.QtWidgets.QSizePolicy.Policy.Expanding"},
      {"QtGui.QMessageBox.Yes", "PyQt6.QtWidgets.QMessageBox.StandardButton.Yes"},
      {"QtGui.QMessageBox.Accepted", "PyQt6.QtWidgets.QDialog.DialogCode.Accepted"},
      {"QtGui.QTreeWidget.ExtendedSelection",
       "PyQt6.QtWidgets.QAbstractItemView.SelectionMode.ExtendedSelection"},
      {"QtWidgets.QFrame.Sunken", "PyQt6.QtWidgets.QFrame.Shadow.Sunken"},
      // Qt 5 names that Qt 6 renamed.
      {"QtCore.Qt.MidButton", "PyQt6.QtCore.Qt.MouseButton.MiddleButton"},
      {"QtCore.Qt.BackgroundColorRole", "PyQt6.QtCore.Qt.ItemDataRole.BackgroundRole"},
      {"QtGui.QPalette.Background", "PyQt6.QtGui.QPalette.ColorRole.Window"},
      // Classes where plug-in files found them: QtGui holds the widgets, QtWidgets the classes
      // Qt 6 moved to QtGui, and both Qt 5's names of style options.
      {"QtGui.QLabel", "PyQt6.QtWidgets.QLabel"},
      {"QtGui.QAction", "PyQt6.QtGui.QAction"},
      {"QtWidgets.QAction", "PyQt6.QtGui.QAction"},
      {"QtWidgets.QShortcut", "PyQt6.QtGui.QShortcut"},
      {"QtWidgets.QFileSystemModel", "PyQt6.QtGui.QFileSystemModel"},
      {"QtWidgets.QUndoStack", "PyQt6.QtGui.QUndoStack"},
      {"QtGui.QOpenGLBuffer", "PyQt6.QtOpenGL.QOpenGLBuffer"},
      {"QtGui.QOpenGLWidget", "PyQt6.QtOpenGLWidgets.QOpenGLWidget"},
      {"QtGui.QPrinter", "PyQt6.QtPrintSupport.QPrinter"},
      {"QtGui.QStyleOptionViewItemV4", "PyQt6.QtWidgets.QStyleOptionViewItem"},
      {"QtCore.QTimer", "PyQt6.QtCore.QTimer"},
      {"QtCore.pyqtSignal", "PyQt6.QtCore.pyqtSignal"},
      // Qt 5's exec_ and print_, the methods themselves.
      {"vars(QtGui.QDialog)['exec_']", "vars(PyQt6.QtWidgets.QDialog)['exec']"},
      {"vars(QtGui.QMenu)['exec_']", "vars(PyQt6.QtWidgets.QMenu)['exec']"},
      {"vars(QtGui.QApplication)['exec_']", "vars(PyQt6.QtWidgets.QApplication)['exec']"},
      {"vars(QtCore.QEventLoop)['exec_']", "vars(PyQt6.QtCore.QEventLoop)['exec']"},
      {"vars(QtGui.QTextEdit)['print_']", "vars(PyQt6.QtWidgets.QTextEdit)['print']"},
  };
  for (const auto& row : rows) {
    const QString same = QStringLiteral("(%1) is (%2)").arg(row.qt5, row.qt6);
    EXPECT_TRUE(eval(module, same).toBool()) << row.qt5 << "\n" << output.err.toStdString();
  }
}

TEST(PythonQt5Spellings, AStarImportHandsOutClassesReadyForQt5Code) {
  const PythonQtObjectPtr module = moduleWithBothBindings();
  PythonOutput output;
  module.evalScript(QStringLiteral(
      "from PythonQt.QtGui import *\n"
      "ready = (QHeaderView.Stretch is "
      "PyQt6.QtWidgets.QHeaderView.ResizeMode.Stretch and QMessageBox.No is not None\n"
      "         and QMenu.exec_ is not None)\n"));
  EXPECT_TRUE(module.getVariable(QStringLiteral("ready")).toBool()) << output.err.toStdString();
}

// Qt 5 code compares enum values with each other and with the numbers that signals and
// methods hand out, and combines flags.
TEST(PythonQt5Spellings, EnumValuesCombineAndCompareAsInQt5) {
  const PythonQtObjectPtr module = moduleWithBothBindings();
  PythonOutput output;
  const char* const holding[] = {
      "(QtCore.Qt.AlignLeft | QtCore.Qt.AlignVCenter) == "
      "PyQt6.QtCore.Qt.AlignmentFlag.AlignLeft | PyQt6.QtCore.Qt.AlignmentFlag.AlignVCenter",
      "(QtGui.QMessageBox.Yes | QtGui.QMessageBox.No) == 0x14000",
      "QtGui.QMessageBox.Yes == 0x4000",
      "QtCore.Qt.UserRole + 1 == 257",
      "QtGui.QDialog.Accepted == 1",
      // Enums that PyQt6 does not make numbers: a check box's stateChanged carries 2.
      "QtCore.Qt.Checked == 2 and 2 == QtCore.Qt.Checked",
      "QtCore.Qt.Unchecked != 2 and not (QtCore.Qt.Unchecked == 2)",
      "QtCore.Qt.Checked == PyQt6.QtCore.Qt.CheckState.Checked",
      "QtCore.Qt.Checked != QtCore.Qt.PartiallyChecked",
      "{2: 'checked'}[QtCore.Qt.Checked] == 'checked'",
      "(QtCore.Qt.ItemIsEnabled | QtCore.Qt.ItemIsSelectable) == 33",
      "QtGui.QSizePolicy.Expanding == 7 and QtGui.QSizePolicy.Expanding != 'Expanding'",
  };
  for (const char* expression : holding)
    EXPECT_TRUE(eval(module, QString::fromLatin1(expression)).toBool()) << expression << "\n"
                                                                        << output.err.toStdString();
}

// Names without a Qt 6 object are not made up, and a member two enums of one class share is
// left to its scoped spellings.
TEST(PythonQt5Spellings, NamesQt6HasNoObjectForStayMissing) {
  const PythonQtObjectPtr module = moduleWithBothBindings();
  const char* const missing[] = {"QtGui.QDesktopWidget", "QtGui.QRegExpValidator", "QtCore.QRegExp",
                                 "QtGui.QColorSpace.SRgb"};
  for (const char* name : missing) {
    const QString probe = QStringLiteral(
                              "try:\n    %1\n    found = 'found'\nexcept AttributeError as e:\n"
                              "    found = str(e)\n")
                              .arg(QString::fromLatin1(name));
    module.evalScript(probe);
    const QString found = module.getVariable(QStringLiteral("found")).toString();
    EXPECT_NE(found, QStringLiteral("found")) << name;
    EXPECT_TRUE(found.contains(QString::fromLatin1(name).section('.', -1))) << found.toStdString();
  }
  EXPECT_TRUE(eval(module, QStringLiteral("QtGui.QColorSpace.NamedColorSpace.SRgb is "
                                          "PyQt6.QtGui.QColorSpace.NamedColorSpace.SRgb"))
                  .toBool());
}

// Every module and every later start-up call finds the same modules: they are made once.
TEST(PythonQt5Spellings, EveryModuleSharesTheSpellingsMadeOnce) {
  const QString identities =
      QStringLiteral("(id(QtCore), id(QtGui), id(QtWidgets), id(QtCore.Qt))");
  const QVariant made = eval(moduleWithBothBindings(), identities);
  PythonQt_QtAll::init();
  EXPECT_TRUE(made.isValid());
  EXPECT_TRUE(eval(moduleWithBothBindings(), identities) == made);
}

}  // namespace python_qt5_spellings_test
