"""Qt's widget classes (PyQt6.QtWidgets) where Qt 5 had them: with the classes Qt 6 moved to
QtGui and QOpenGLWidget, and the Qt 5 spellings of _qt5."""

from PyQt6 import QtGui as _QtGui
from PyQt6 import QtOpenGLWidgets as _QtOpenGLWidgets
from PyQt6 import QtWidgets as _QtWidgets

from . import _qt5

_MOVED_TO_QTGUI = ("QAction", "QActionGroup", "QShortcut", "QFileSystemModel", "QUndoCommand",
                   "QUndoGroup", "QUndoStack")

_qt5.expose(globals(), [_QtWidgets, _QtOpenGLWidgets],
            dict(_qt5.style_option_versions(_QtWidgets),
                 **{name: getattr(_QtGui, name) for name in _MOVED_TO_QTGUI}))
