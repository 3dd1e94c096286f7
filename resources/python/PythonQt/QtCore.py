"""Qt's core classes (PyQt6.QtCore) with the Qt 5 spellings of _qt5."""

from PyQt6 import QtCore as _QtCore

from . import _qt5

_qt5.expose(globals(), [_QtCore])
