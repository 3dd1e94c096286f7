"""Qt's GUI and widget classes in one module, as plug-in files found them under Qt 5: PyQt6's
QtGui and QtWidgets, the OpenGL classes Qt 6 moved out of QtGui, and the printing classes; with
the Qt 5 spellings of _qt5."""

from PyQt6 import QtGui as _QtGui
from PyQt6 import QtOpenGL as _QtOpenGL
from PyQt6 import QtOpenGLWidgets as _QtOpenGLWidgets
from PyQt6 import QtPrintSupport as _QtPrintSupport
from PyQt6 import QtWidgets as _QtWidgets

from . import _qt5

_qt5.expose(globals(), [_QtGui, _QtWidgets, _QtOpenGL, _QtOpenGLWidgets, _QtPrintSupport],
            _qt5.style_option_versions(_QtWidgets))
