"""The binding package that plug-in files import: Qt classes from PyQt6 (QtCore; QtGui holds
QtGui and QtWidgets together) and the application's classes under ebz."""

from . import QtCore, QtGui, ebz  # noqa: F401
