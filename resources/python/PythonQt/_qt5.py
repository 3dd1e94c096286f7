"""The Qt 5 spellings that plug-in files use, over PyQt6.

A module of this package is a view of PyQt6 modules whose names are the Qt 6 objects themselves.
Before a class is handed out it is made ready, once per interpreter:
- the members of its enums become its attributes, as Qt 5's unscoped enums were (Qt.AlignTop
  beside Qt.AlignmentFlag.AlignTop, QMessageBox.Yes), with a few Qt 5 names that Qt 6 renamed;
- its exec and print get the Qt 5 names exec_ and print_;
- its enums that PyQt6 does not make numbers compare equal to the numbers Qt hands out, as Qt 5's
  did (a check box's stateChanged carries 2, which is Qt.Checked).
Python makes an enum type when sip first reaches it, and making all of them takes longer than
start-up may spend (a tenth of a second and more): each class is made ready when it is first
handed out, not all at start-up.
"""

import enum

from PyQt6 import QtCore, QtGui, sip

# Enum members Qt 5 still had under names that Qt 6 dropped: Qt 5 name -> Qt 6 name.
_RENAMED = {
    QtCore.Qt: {
        "MidButton": "MiddleButton",
        "BackgroundColorRole": "BackgroundRole",
        "TextColorRole": "ForegroundRole",
        "ItemIsTristate": "ItemIsAutoTristate",
    },
    QtGui.QPalette: {"Background": "Window", "Foreground": "WindowText"},
}

# Qt 5's names of style options that were typedefs of the one class Qt 6 keeps.
_STYLE_OPTION_VERSIONS = {
    "QStyleOptionDockWidgetV2": "QStyleOptionDockWidget",
    "QStyleOptionFrameV2": "QStyleOptionFrame",
    "QStyleOptionFrameV3": "QStyleOptionFrame",
    "QStyleOptionProgressBarV2": "QStyleOptionProgressBar",
    "QStyleOptionTabBarBaseV2": "QStyleOptionTabBarBase",
    "QStyleOptionTabV2": "QStyleOptionTab",
    "QStyleOptionTabV3": "QStyleOptionTab",
    "QStyleOptionTabWidgetFrameV2": "QStyleOptionTabWidgetFrame",
    "QStyleOptionToolBoxV2": "QStyleOptionToolBox",
    "QStyleOptionViewItemV2": "QStyleOptionViewItem",
    "QStyleOptionViewItemV3": "QStyleOptionViewItem",
    "QStyleOptionViewItemV4": "QStyleOptionViewItem",
}

_ready = set()


def _equal(member, other):
    # Members of two enums stay apart; a number compares by value.
    if isinstance(other, enum.Enum):
        return member is other
    if isinstance(other, int):
        return member._value_ == other
    return NotImplemented


def _hash(member):
    # Equal to a number, so hashed as one.
    return hash(member._value_)


def _compare_with_numbers(enum_type):
    if issubclass(enum_type, int) or enum_type.__dict__.get("__eq__") is _equal:
        return
    enum_type.__eq__ = _equal
    enum_type.__hash__ = _hash


def prepare(klass):
    """Makes a class of PyQt6 ready for Qt 5 code (see above), with its bases: Qt 5 code reaches
    inherited members through the class it names."""
    if klass in _ready:
        return
    for base in klass.__mro__[1:]:
        if isinstance(base, sip.wrappertype):
            prepare(base)
    # Reading the class's namespace is what makes sip build its enum types.
    own = dict(vars(klass))
    members = {}
    twice = set()
    for attribute in own.values():
        if isinstance(attribute, enum.EnumMeta):
            _compare_with_numbers(attribute)
            for name, member in attribute.__members__.items():
                if name in own:
                    continue
                if members.setdefault(name, member) is not member:
                    twice.add(name)  # two scoped enums of the class share it: Qt 5 had neither
    for name in twice:
        del members[name]
    for name, member in members.items():
        setattr(klass, name, member)
    for old, new in _RENAMED.get(klass, {}).items():
        setattr(klass, old, getattr(klass, new))
    for qt6, qt5 in (("exec", "exec_"), ("print", "print_")):
        if qt6 in own and qt5 not in own:
            setattr(klass, qt5, own[qt6])
    # Only now: a thread that finds the class ready finds all of it.
    _ready.add(klass)


def expose(namespace, sources, extra=None):
    """Makes the module of the namespace (its globals) a view of the PyQt6 modules in sources,
    the first holding a name winning, with extra names besides (classes Qt 6 moved elsewhere,
    Qt 5 names of classes). `from ... import *` hands out, and so makes ready, every class."""
    names = {}
    for source in sources:
        for name, value in vars(source).items():
            if not name.startswith("_"):
                names.setdefault(name, value)
    names.update(extra or {})
    module = namespace["__name__"]

    def __getattr__(name):
        try:
            value = names[name]
        except KeyError:
            raise AttributeError("module %r has no attribute %r" % (module, name)) from None
        if isinstance(value, sip.wrappertype):
            prepare(value)
        namespace[name] = value
        return value

    def __dir__():
        return sorted(set(namespace) | set(names))

    namespace["__getattr__"] = __getattr__
    namespace["__dir__"] = __dir__
    namespace["__all__"] = sorted(names)


def style_option_versions(module):
    """The Qt 5 names of style options, each the class itself, for a view holding QtWidgets."""
    return {old: getattr(module, new) for old, new in _STYLE_OPTION_VERSIONS.items()}
