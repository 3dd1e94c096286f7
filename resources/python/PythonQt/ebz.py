"""The application's classes: the built-in module _ebz itself, so that classes the application
adds later are seen here too."""

import sys

import _ebz

sys.modules[__name__] = _ebz
