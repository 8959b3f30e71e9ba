"""tarvo: the Tarvo BASIC interpreter for Python hosts.

    import io, tarvo
    out = io.StringIO()
    with tarvo.Instance(output=out) as inst:
        inst.load('PRINT "hello"\\n')
        inst.run()
    out.getvalue()          # 'hello\\n'

docs/python.md in the Tarvo sources is the guide; the C interface underneath
is zulib.h."""

from ._native import lib as _lib
from ._version import __version__
from .check import Finding, check
from .errors import (StopCode, TarvoError, TarvoIndexError, TarvoLimitError, TarvoMemoryError,
                     TarvoRuntimeError, TarvoSyntaxError, TarvoSystemError, TarvoTypeError,
                     error_class, make_error, message)
from .instance import Instance, Key, Stop, Value

__all__ = [
    "Finding", "Instance", "Key", "Stop", "StopCode", "TarvoError", "TarvoIndexError",
    "TarvoLimitError", "TarvoMemoryError", "TarvoRuntimeError", "TarvoSyntaxError",
    "TarvoSystemError", "TarvoTypeError", "Value", "__version__", "check", "error_class",
    "make_error", "message", "version",
]


def version() -> int:
    """The library's version as a number (150 for 1.50)."""
    v: int = _lib.zudll_version()
    return v


# The public names are documented, and pickled, as tarvo.NAME.
for _public in (Finding, Instance, Stop, StopCode, TarvoError, TarvoIndexError, TarvoLimitError,
                TarvoMemoryError, TarvoRuntimeError, TarvoSyntaxError, TarvoSystemError,
                TarvoTypeError):
    _public.__module__ = __name__
