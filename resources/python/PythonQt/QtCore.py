"""Qt's core classes (PyQt6.QtCore)."""

from PyQt6.QtCore import *  # noqa: F401,F403
