"""The binding package that plug-in files import: Qt's classes from PyQt6 under their Qt 5
spellings (QtCore; QtGui holds QtGui and QtWidgets together; QtWidgets as Qt 5 had it) and the
application's classes under ebz. Importing it is what start-up does once per interpreter."""

from . import QtCore, QtGui, QtWidgets, ebz  # noqa: F401
