"""Host functions written in Python: the kind a callable's result has, the
arguments of a call unpacked into Python values, and the C callback that
calls it. No Python exception ever crosses into the library: the callback
catches it, fails the program's call with an error code (zudll_seterror),
and hands the exception to its instance, whose run() raises it."""

import ctypes
import inspect
import numbers
import typing

from . import _native
from ._native import lib
from .errors import E_SYSTEM, LAST_CODE, TarvoError

FLOAT, INT, STRING = 0, 1, 2
INT_MIN, INT_MAX = -2**31, 2**31 - 1
FLOAT_MAX = 3.4028234663852886e38

_KIND_OF_TYPE = {float: FLOAT, int: INT, str: STRING, bytes: STRING}
_KIND_NAMES = {"float": FLOAT, "int": INT, "str": STRING, "string": STRING}


def kind_of(fn, name, kind=None):
    """The result kind of a host function: `kind` when given (float, int, str
    or their names), else the callable's return annotation, else the last
    character of the Tarvo name ("%" integer, "$" string), else float."""
    if kind is not None:
        if kind in _KIND_OF_TYPE:
            return _KIND_OF_TYPE[kind]
        if isinstance(kind, str) and kind in _KIND_NAMES:
            return _KIND_NAMES[kind]
        raise ValueError(f"tarvo: kind must be float, int or str, not {kind!r}")
    try:
        hints = typing.get_type_hints(fn)
    except Exception:  # annotations that do not resolve say nothing
        hints = {}
    if "return" not in hints:
        try:
            hints = {"return": inspect.signature(fn).return_annotation}
        except (TypeError, ValueError):
            hints = {}
    result = hints.get("return")
    if result in _KIND_OF_TYPE:
        return _KIND_OF_TYPE[result]
    if name.endswith("%"):
        return INT
    if name.endswith("$"):
        return STRING
    return FLOAT


def unpack(descrf, descri, descrc, parf, pari, parc, encoding):
    """The arguments of one call, in the order the program wrote them."""
    nf, ni, nc = descrf[0], descri[0], descrc[0]
    args = [None] * (nf + ni + nc)
    for k in range(nf):
        args[descrf[k + 1]] = parf[k]
    for k in range(ni):
        args[descri[k + 1]] = pari[k]
    at = parc or 0
    for k in range(nc):
        raw = ctypes.string_at(at)
        args[descrc[k + 1]] = raw.decode(encoding, "surrogateescape")
        at += len(raw) + 1
    return args


def _result(value, kind, encoding):
    """A host function's result as the library takes it; TypeError or
    OverflowError for one that does not fit the function's kind."""
    if kind == STRING:
        if isinstance(value, str):
            value = value.encode(encoding, "surrogateescape")
        if not isinstance(value, bytes):
            raise TypeError(f"a string function returned {type(value).__name__}")
        if b"\0" in value:
            raise ValueError("a string function returned a text with a NUL character")
        return value
    if not isinstance(value, numbers.Real):
        raise TypeError(f"a number function returned {type(value).__name__}")
    if kind == INT:
        if not isinstance(value, numbers.Integral):
            raise TypeError(f"an integer function returned {type(value).__name__}")
        value = int(value)
        if not INT_MIN <= value <= INT_MAX:
            raise OverflowError(f"{value} is beyond the 32-bit integers")
        return value
    value = float(value)
    if abs(value) > FLOAT_MAX and value == value and abs(value) != float("inf"):
        raise OverflowError(f"{value} is beyond the single-precision floats")
    return value


def error_code(exc):
    """The program error a Python exception becomes: a TarvoError keeps its
    code, anything else is 11, the library's code for a failure outside the
    program."""
    if isinstance(exc, TarvoError) and 0 < exc.code <= LAST_CODE:
        return exc.code
    return E_SYSTEM


def make_callback(instance_ref, fn, kind, name, encoding):
    """The C callback for one host function. It holds its instance only
    weakly, so that an instance and its callbacks make no reference cycle."""
    keep = []  # the last string result, alive until the library copied it

    def call(h, argtext, descrf, descri, descrc, parf, pari, parc):
        try:
            args = unpack(descrf, descri, descrc, parf, pari, parc, encoding)
            value = _result(fn(*args), kind, encoding)
            if kind != STRING:
                return value
            buf = ctypes.create_string_buffer(value)
            keep[:] = [buf]
            return ctypes.addressof(buf)
        except BaseException as exc:  # noqa: B902 - nothing may cross into C
            inst = instance_ref()
            if inst is not None:
                inst._call_failed(exc, name)
            lib.zudll_seterror(h, error_code(exc))
            return None if kind == STRING else 0

    ctype = (_native.USERFUN1, _native.USERFUN2, _native.USERFUN3)[kind]
    return ctype(call)
