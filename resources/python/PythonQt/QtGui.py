"""Qt's GUI and widget classes in one module (PyQt6.QtGui and PyQt6.QtWidgets)."""

from PyQt6.QtGui import *  # noqa: F401,F403
from PyQt6.QtWidgets import *  # noqa: F401,F403
