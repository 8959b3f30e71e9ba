"""tarvo: the Tarvo BASIC interpreter for Python hosts.

    import io, tarvo
    out = io.StringIO()
    with tarvo.Instance(output=out) as inst:
        inst.load('PRINT "hello"\\n')
        inst.run()
    out.getvalue()          # 'hello\\n'

docs/python.md in the Tarvo sources is the guide; the C interface underneath
is zulib.h."""

from .errors import StopCode, TarvoError, message
from .instance import Instance, Stop
from ._native import lib as _lib

__all__ = ["Instance", "Stop", "StopCode", "TarvoError", "message", "version"]


def version():
    """The interpreter's version (150 for 1.50)."""
    return _lib.zudll_version()
