"""Host functions written in Python: the kind a callable's result has, the
arguments of a call unpacked into Python values, and the C callback that
calls it. No Python exception ever crosses into the library: the callback
catches it, fails the program's call with an error code and the exception's
own words (zudll_raiseerror), and hands the exception to its instance,
whose run() raises the error with the exception as its cause."""

import ctypes
import inspect
import numbers
import re
import typing
import weakref
from typing import Any, Callable, List, Optional, Tuple, Union

from . import _native
from ._native import lib
from .errors import E_BUILTIN_ARGS, E_DIVIDE_BY_ZERO, E_SYSTEM, LAST_CODE, TarvoError

FLOAT, INT, STRING = 0, 1, 2
INT_MIN, INT_MAX = -2**31, 2**31 - 1
FLOAT_MAX = 3.4028234663852886e38
# The longest message a host function's error keeps.
_MESSAGE_MAX = 1023

#: What a host function may be told to return: float, int or str, or a name.
Kind = Union[type, str]
#: A value a host function receives.
Arg = Union[float, int, str]

_KIND_OF_TYPE = {float: FLOAT, int: INT, str: STRING, bytes: STRING}
_KIND_NAMES = {"float": FLOAT, "int": INT, "str": STRING, "string": STRING}


def kind_of(fn: Callable[..., Any], name: str, kind: Optional[Kind] = None) -> int:
    """The result kind of a host function: `kind` when given (float, int, str
    or their names), else the callable's return annotation, else the last
    character of the Tarvo name ("%" integer, "$" string), else float."""
    if kind is not None:
        if kind in _KIND_OF_TYPE:
            return _KIND_OF_TYPE[kind]  # type: ignore[index]
        if isinstance(kind, str) and kind in _KIND_NAMES:
            return _KIND_NAMES[kind]
        raise ValueError(f"tarvo: kind must be float, int or str, not {kind!r}")
    hints: typing.Dict[str, Any]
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


def unpack(descrf: Any, descri: Any, descrc: Any, parf: Any, pari: Any, parc: Optional[int],
           encoding: str) -> List[Arg]:
    """The arguments of one call, in the order the program wrote them."""
    nf, ni, nc = descrf[0], descri[0], descrc[0]
    args: List[Arg] = [0] * (nf + ni + nc)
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


def _result(value: Any, kind: int, encoding: str) -> Union[bytes, int, float]:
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
        number = int(value)
        if not INT_MIN <= number <= INT_MAX:
            raise OverflowError(f"{number} is beyond the 32-bit integers")
        return number
    real = float(value)
    if abs(real) > FLOAT_MAX and real == real and abs(real) != float("inf"):
        raise OverflowError(f"{real} is beyond the single-precision floats")
    return real


def error_of(exc: BaseException, name: str) -> Tuple[int, str]:
    """The code and the text of the program error a Python exception raised
    in host function `name` becomes: a TarvoError keeps its code and its
    words; ZeroDivisionError is 1 "Divide by zero"; TypeError, ValueError
    and OverflowError (a wrong argument, a result of the wrong kind) are 23,
    the code of a built-in function's wrong arguments; anything else is 11,
    the library's code for a failure outside the program. The text names
    the function and the exception, in the exception's own words."""
    if isinstance(exc, TarvoError):
        code = exc.code if 0 < exc.code <= LAST_CODE else E_SYSTEM
        text = exc.message
    else:
        if isinstance(exc, ZeroDivisionError):
            code = E_DIVIDE_BY_ZERO
        elif isinstance(exc, (TypeError, ValueError, OverflowError)):
            code = E_BUILTIN_ARGS
        else:
            code = E_SYSTEM
        words = str(exc)
        text = f"{name}: {type(exc).__name__}" + (f": {words}" if words else "")
    # As the library keeps it: the first line, at most 1023 characters.
    return code, re.split(r"[\r\n]", text, maxsplit=1)[0][:_MESSAGE_MAX]


def make_callback(instance_ref: "weakref.ReferenceType[Any]", fn: Callable[..., Any], kind: int,
                  name: str, encoding: str) -> Any:
    """The C callback for one host function. It holds its instance only
    weakly, so that an instance and its callbacks make no reference cycle."""
    keep: List[Any] = []  # the last string result, alive until the library copied it

    def call(h: int, argtext: Any, descrf: Any, descri: Any, descrc: Any, parf: Any, pari: Any,
             parc: Any) -> Any:
        calls = getattr(instance_ref(), "_calls", [])
        try:
            args = unpack(descrf, descri, descrc, parf, pari, parc, encoding)
            # The argument texts, read only when the function asks for them.
            calls.append((argtext, len(args)))
            try:
                result = fn(*args)
            finally:
                calls.pop()
            value = _result(result, kind, encoding)
            if kind != STRING:
                return value
            buf = ctypes.create_string_buffer(value)  # type: ignore[arg-type]
            keep[:] = [buf]
            return ctypes.addressof(buf)
        except BaseException as exc:  # noqa: B902 - nothing may cross into C
            code, text = error_of(exc, name)
            inst = instance_ref()
            if inst is not None:
                inst._call_failed(exc, name, text)
            raw = text.encode(encoding, "replace").replace(b"\0", b"?")
            if lib.zudll_raiseerror(h, code, raw) != 0:
                lib.zudll_seterror(h, code)
            return None if kind == STRING else 0

    ctype = (_native.USERFUN1, _native.USERFUN2, _native.USERFUN3)[kind]
    return ctype(call)


def argument_texts(argtext: int, count: int, encoding: str) -> Tuple[str, ...]:
    """The source text of each of `count` arguments, packed at `argtext`
    each followed by a NUL, without the blanks around it."""
    texts = []
    at = argtext
    for _ in range(count):
        raw = ctypes.string_at(at)
        texts.append(raw.decode(encoding, "surrogateescape").strip(" \t\f"))
        at += len(raw) + 1
    return tuple(texts)
