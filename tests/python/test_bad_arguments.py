"""Every built method called with arguments of the wrong kinds: it raises TypeError or gives a
plain result, never a SystemError, a crash or a result with an error still pending (which the
interpreter turns into SystemError)."""

import pytest

import _zx

# Methods that wait for a peer without a limit, or may end the process: not called here.
NOT_CALLED = {"_init_assign", "requestwork", "reportwork", "reportjob", "waitfor"}

BAD = [
    (),
    (None,),
    (1.5,),
    (2 ** 70,),
    ("\ud800",),
    (b"bytes",),
    ({"a": object()},),
    ([object(), None],),
    (object(), object(), object()),
    ("x", 2 ** 70, -1.0, None, [], {}, (), set()),
]


def built_methods():
    return [name for name in vars(_zx) if callable(getattr(_zx, name))
            and name not in NOT_CALLED]


@pytest.mark.parametrize("name", built_methods())
def test_bad_arguments_never_leave_an_error_behind(name, standin):
    method = getattr(_zx, name)
    for args in BAD:
        try:
            method(*args)
        except SystemError as e:  # a result returned with an error set
            pytest.fail("%s%r: %s" % (name, args, e))
        except (TypeError, RuntimeError, OSError, OverflowError, ValueError):
            pass
