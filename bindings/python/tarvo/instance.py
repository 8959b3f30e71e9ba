"""Instance: one Tarvo interpreter, with its program, variables, host
functions, console and limits; and Stop, where and why a run returned."""

import codecs
import ctypes
import dataclasses
import numbers
import os
import re
import sys
import weakref

from . import _calls
from ._native import OUTFN, lib
from .errors import E_BUSY, StopCode, TarvoError

_FILE_ACCESS = {"all": 0, "none": 1, "readonly": 2}
_KIND_NONE = 3
_STRING = 2
_INT = 1
# Room for a string read in one go; a longer one is read again, whole.
_STRING_GUESS = 4096
_NAME = re.compile(rb"[ \t\f]*([A-Za-z][A-Za-z0-9_$%]*)")


def _first_name(text):
    """The first name of a variable named as program text, or b""."""
    m = _NAME.match(text)
    return m.group(1) if m else b""


def _kind_of_name(name):
    """A variable's kind follows from the last character of its name."""
    if not name:
        return None
    return {ord("%"): _INT, ord("$"): _STRING}.get(name[-1], 0)


@dataclasses.dataclass(frozen=True)
class Stop:
    """Why and where a run returned: its `code`, the `line` and `column`
    (from 1, columns in bytes) of the program's read position, where the
    next run goes on, and for a break the statement `keyword`."""
    code: StopCode
    line: int
    column: int
    keyword: str = ""

    @property
    def name(self):
        return getattr(self.code, "name", str(self.code))

    @property
    def finished(self):
        """True when the program ran out or END ran: further runs do nothing."""
        return self.code in (StopCode.ENDFILEEND, StopCode.ENDOPERATORDETECT)


def place_of(text, offset):
    """Line and column (from 1) of a byte offset into a program text, with
    line ends counted as the library counts them: CR LF, LF CR, a lone CR
    and a lone LF each end one line."""
    line, start, i = 1, 0, 0
    end = min(offset, len(text))
    while i < end:
        c = text[i]
        if c in (10, 13):
            if i + 1 < end and text[i + 1] in (10, 13) and text[i + 1] != c:
                i += 1
            line += 1
            start = i + 1
        i += 1
    return line, offset - start + 1


def _output_sink(output, encoding):
    """A function taking the program's output as text, from the `output`
    argument: None is sys.stdout (looked up at each write), a file-like
    object gets write(), a callable is called."""
    if output is None:
        return lambda text: sys.stdout.write(text)
    if hasattr(output, "write"):
        return output.write
    if callable(output):
        return output
    raise TypeError("tarvo: output must be a callable, an object with write(), or None")


class Instance:
    """One interpreter instance.

    Use it as a context manager, or call close(): the library's instance is
    deleted then (and, failing that, when the object is collected).

        with tarvo.Instance(output=io.StringIO(), budget=100_000) as inst:
            inst.load("A% = 6 * 7\\nPRINT A%\\n")
            stop = inst.run()           # Stop(code=StopCode.ENDFILEEND, ...)
            inst["A%"]                  # 42

    Keyword arguments: `output` (see _output_sink), `input` (text INPUT
    reads), `budget` (statements per run, 0 for none), `memory_limit` (bytes,
    0 for none), `file_access` ("all", "none" or "readonly"), `step`,
    `encoding` of texts passed both ways (default UTF-8).
    """

    def __init__(self, *, output=None, input=None, budget=0, memory_limit=0,
                 file_access="all", step=False, encoding="utf-8"):
        self._h = 0
        self._encoding = codecs.lookup(encoding).name
        self._functions = {}   # name -> the C callback, kept alive while registered
        self._retired = []     # callbacks replaced or removed: kept, since a run
                               # in progress may still be inside one
        self._pending = None   # an exception a callback raised during a call
        self._input = None     # the text zudll_setin reads in place
        self._text = b""       # the loaded program
        self._sink = _output_sink(output, self._encoding)
        h = lib.zudll_create()
        if not h:
            raise MemoryError("tarvo: the instance could not be created")
        self._h = h
        self._outfn = self._make_outfn()
        self._check(lib.zudll_setoutfn(h, self._outfn, None))
        self.budget = budget
        self.memory_limit = memory_limit
        self.file_access = file_access
        self.step = step
        if input is not None:
            self.set_input(input)

    # ---- lifetime ----------------------------------------------------------

    def close(self):
        """Deletes the library's instance; further use raises ValueError.
        Closing twice is harmless. Refused (TarvoError 15) from inside one of
        the instance's own host functions."""
        if not self._h:
            return
        deleted = ctypes.c_int(0)
        code = lib.zudll_delete(self._h, ctypes.byref(deleted))
        if code == E_BUSY:
            raise TarvoError(code, detail="close() inside a host function of the instance")
        self._h = 0
        self._functions.clear()
        self._retired.clear()
        self._outfn = None
        self._input = None
        if code:
            raise TarvoError(code)

    @property
    def closed(self):
        return not self._h

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def __del__(self):
        h = getattr(self, "_h", 0)
        if h and lib is not None:
            try:
                lib.zudll_delete(h, None)
            except Exception:  # interpreter shutdown
                pass

    def _handle(self):
        if not self._h:
            raise ValueError("tarvo: the instance is closed")
        return self._h

    # ---- errors ------------------------------------------------------------

    def _call_failed(self, exc, name):
        """A host function or the output raised `exc`: the first one is kept
        and raised when the library call in progress returns."""
        if self._pending is None:
            self._pending = (exc, name)

    def _raise_pending(self, code, line=0, column=0):
        exc, name = self._pending
        self._pending = None
        if not isinstance(exc, Exception):  # KeyboardInterrupt, SystemExit
            raise exc
        if name is None:  # the output function: not the program's error
            raise exc
        if isinstance(exc, TarvoError) and exc.code == code:
            detail = exc.detail or f"raised by host function {name}"
        else:
            detail = f"host function {name} raised {type(exc).__name__}: {exc}"
        raise TarvoError(code or _calls.error_code(exc), line, column, detail) from exc

    def _check(self, code):
        if self._pending is not None:
            self._raise_pending(code)
        if code:
            raise TarvoError(code)

    def _check_program(self, code):
        """As _check, for a load or run: the error carries its place."""
        line = column = 0
        if code:
            l, c = ctypes.c_int(0), ctypes.c_int(0)
            lib.zudll_geterrorpos(self._h, ctypes.byref(l), ctypes.byref(c))
            line, column = l.value, c.value
        if self._pending is not None:
            self._raise_pending(code, line, column)
        if code:
            raise TarvoError(code, line, column)

    # ---- texts -------------------------------------------------------------

    def _bytes(self, text, what):
        if isinstance(text, str):
            text = text.encode(self._encoding, "surrogateescape")
        elif isinstance(text, (bytearray, memoryview)):
            text = bytes(text)
        elif not isinstance(text, bytes):
            raise TypeError(f"tarvo: {what} must be str or bytes, not {type(text).__name__}")
        if b"\0" in text:
            raise ValueError(f"tarvo: {what} must not hold a NUL character")
        return text

    def _str(self, raw):
        return raw.decode(self._encoding, "surrogateescape")

    # ---- console -----------------------------------------------------------

    def _make_outfn(self):
        ref = weakref.ref(self)
        decoder = codecs.getincrementaldecoder(self._encoding)("replace")
        sink = self._sink

        def out(userdata, text, length):
            try:
                sink(decoder.decode(ctypes.string_at(text, length)))
            except BaseException as exc:  # noqa: B902 - nothing may cross into C
                inst = ref()
                if inst is not None:
                    inst._call_failed(exc, None)
        return OUTFN(out)

    def set_input(self, text):
        """The text INPUT statements read from (values separated by "," or
        line ends); what one INPUT leaves, the next reads."""
        data = self._bytes(text, "input")
        buf = ctypes.create_string_buffer(data)
        self._check(lib.zudll_setin(self._handle(), buf, 0))
        self._input = buf

    # ---- program control ---------------------------------------------------

    def load(self, source, *, clear=True):
        """Loads a program: a str or bytes is the program text; a path
        (pathlib.Path or another os.PathLike) is a file to read. With
        clear=False the variables of the last program stay. Raises TarvoError
        for an error in the text (a missing quote, a duplicate label)."""
        if isinstance(source, os.PathLike):
            with open(source, "rb") as f:
                text = f.read()
        elif isinstance(source, str):
            text = source.encode(self._encoding, "surrogateescape")
        elif isinstance(source, (bytes, bytearray, memoryview)):
            text = bytes(source)
        else:
            raise TypeError("tarvo: load() takes program text (str or bytes) or a path "
                            f"(os.PathLike), not {type(source).__name__}")
        if len(text) > 2**31 - 1:
            raise ValueError("tarvo: a program text must be shorter than 2 GiB")
        h = self._handle()
        self._text = text
        self._check_program(lib.zudll_load1(h, text or b"", len(text), 1 if clear else 0))

    def run(self):
        """Runs until the program stops and returns the Stop. An error of the
        program raises TarvoError with its code, message, line and column; a
        later run goes on from where it left the program."""
        h = self._handle()
        stop = ctypes.c_int(0)
        code = lib.zudll_run(h, ctypes.byref(stop))
        return self._stop_of(h, code, stop)

    def call(self, label):
        """Calls the program's subroutine at `label` (an int or its decimal
        text, as the program writes it) as GOSUB would, for an event handler:
        set its arguments as variables first, read its results after. Returns
        the Stop: RETURNEND when its RETURN has run; at a break, step or spent
        budget inside it the call stays pending and run() goes on with it.
        A label the program lacks raises TarvoError (code 12); an error inside
        raises TarvoError and leaves the program where it stood before."""
        h = self._handle()
        text = self._bytes(str(label) if isinstance(label, int) else label, "label")
        stop = ctypes.c_int(0)
        code = lib.zudll_gosub(h, text, ctypes.byref(stop))
        return self._stop_of(h, code, stop)

    def _stop_of(self, h, code, stop):
        self._check_program(code)
        kw = ""
        if stop.value in (StopCode.BREAKBEFOREOPERATOR, StopCode.BREAKAFTEROPERATOR):
            kw = lib.zudll_getcurrentoperatorname(h).decode("ascii")
        offset = lib.zudll_getinputptr(h)
        line, column = place_of(self._text, offset) if offset >= 0 else (0, 0)
        try:
            code = StopCode(stop.value)
        except ValueError:  # a stop code newer than this package
            code = stop.value
        return Stop(code, line, column, kw)

    def run_to_end(self):
        """Runs until the program finishes (going on after breaks, steps and
        spent budgets) and returns the last Stop."""
        while True:
            stop = self.run()
            if stop.finished or stop.code == StopCode.NOLOADEND:
                return stop

    def set_break(self, keyword, *, before=False, after=False):
        """Sets the breaks of a statement keyword ("PRINT", exactly)."""
        found = ctypes.c_int(0)
        self._check(lib.zudll_setoperatorbreak(self._handle(), self._bytes(keyword, "keyword"),
                                               int(bool(before)), int(bool(after)),
                                               ctypes.byref(found)))
        if not found.value:
            raise ValueError(f"tarvo: {keyword!r} is not a statement keyword")

    @property
    def step(self):
        return self._step

    @step.setter
    def step(self, on):
        self._check(lib.zudll_setstep(self._handle(), 1 if on else 0))
        self._step = bool(on)

    @property
    def budget(self):
        """Statements a run may execute before it stops with BUDGETEND; 0 for no limit."""
        return self._budget

    @budget.setter
    def budget(self, n):
        self._check(lib.zudll_setbudget(self._handle(), _limit(n, "budget")))
        self._budget = n

    @property
    def memory_limit(self):
        """Bytes the program's data may hold (error 83 beyond); 0 for no limit."""
        return self._memory_limit

    @memory_limit.setter
    def memory_limit(self, n):
        self._check(lib.zudll_setmemorylimit(self._handle(), _limit(n, "memory_limit")))
        self._memory_limit = n

    @property
    def file_access(self):
        """What OPEN and KILL may do: "all", "none" or "readonly"."""
        return self._file_access

    @file_access.setter
    def file_access(self, mode):
        if mode not in _FILE_ACCESS:
            raise ValueError(f"tarvo: file_access must be one of {sorted(_FILE_ACCESS)}")
        self._check(lib.zudll_setfileaccess(self._handle(), _FILE_ACCESS[mode]))
        self._file_access = mode

    # ---- variables ---------------------------------------------------------

    def _target(self, key):
        """(name bytes, indices or None) of a variable key: "A%" or "B(2,3)"
        as program text, or ("B", 2, 3) as an array's exact name and indices."""
        if isinstance(key, tuple):
            if len(key) < 2:
                raise KeyError(key)
            name, *idx = key
            for i in idx:
                if isinstance(i, bool) or not isinstance(i, int):
                    raise TypeError("tarvo: indices must be int")
                if not 1 <= i <= 2**32 - 1:
                    raise IndexError(f"tarvo: index {i} is out of range (from 1)")
            count = ctypes.c_int(0)
            dims = ctypes.POINTER(ctypes.c_uint)()
            nb = self._bytes(name, "name")
            lib.zudll_getarraysize(self._handle(), nb, ctypes.byref(dims), ctypes.byref(count))
            if not dims:
                raise KeyError(key)
            if count.value != len(idx):
                raise IndexError(f"tarvo: {name} has {count.value} dimensions, not {len(idx)}")
            return nb, (ctypes.c_uint * len(idx))(*idx)
        return self._bytes(key, "name"), None

    def _lookup(self, key):
        """(name, indices, kind, length) of an existing variable, or KeyError."""
        name, idx = self._target(key)
        length, kind = ctypes.c_int(0), ctypes.c_int(_KIND_NONE)
        self._check(lib.zudll_strlenvar(self._handle(), name, ctypes.byref(length), idx,
                                        ctypes.byref(kind)))
        if kind.value == _KIND_NONE:
            raise KeyError(key)
        return name, idx, kind.value, length.value

    def __getitem__(self, key):
        """The value of a variable or array element: int, float or str. The
        name's last character gives the kind, so that index expressions (which
        may call host functions) are evaluated once."""
        name, idx = self._target(key)
        kind = _kind_of_name(name if idx is not None else _first_name(name))
        if kind is None:
            raise KeyError(key)
        h, ok = self._handle(), ctypes.c_int(0)
        if kind == _STRING:
            buf = ctypes.create_string_buffer(_STRING_GUESS)
            self._check(lib.zudll_readvar3n(h, name, buf, _STRING_GUESS, idx, ctypes.byref(ok)))
            if ok.value and len(buf.value) == _STRING_GUESS - 1:
                # Longer than the first guess: its length, then the whole text.
                _, _, _, length = self._lookup(key)
                buf = ctypes.create_string_buffer(length + 1)
                self._check(lib.zudll_readvar3n(h, name, buf, length + 1, idx,
                                                ctypes.byref(ok)))
            value = self._str(buf.value)
        elif kind == _INT:
            v = ctypes.c_int(0)
            self._check(lib.zudll_readvar2(h, name, ctypes.byref(v), idx, ctypes.byref(ok)))
            value = v.value
        else:
            v = ctypes.c_float(0)
            self._check(lib.zudll_readvar1(h, name, ctypes.byref(v), idx, ctypes.byref(ok)))
            value = v.value
        if not ok.value:
            raise KeyError(key)
        return value

    def __setitem__(self, key, value):
        """Writes a variable or element; a new scalar name is created. An int
        goes to an integer or float variable, a float to a float (or, cut
        toward zero, an integer) one, a str or bytes to a string one; a
        number into a string variable or a text into a number variable
        raises TarvoError 52."""
        name, idx = self._target(key)
        h, ok = self._handle(), ctypes.c_int(0)
        if isinstance(value, (str, bytes, bytearray)):
            code = lib.zudll_writevar3(h, name, self._bytes(value, "value"), idx,
                                       ctypes.byref(ok))
        elif isinstance(value, numbers.Integral):
            value = int(value)
            if not _calls.INT_MIN <= value <= _calls.INT_MAX:
                raise OverflowError(f"tarvo: {value} is beyond the 32-bit integers")
            code = lib.zudll_writevar2(h, name, value, idx, ctypes.byref(ok))
        elif isinstance(value, numbers.Real):
            value = float(value)
            if value == value and abs(value) != float("inf") and abs(value) > _calls.FLOAT_MAX:
                raise OverflowError(f"tarvo: {value} is beyond the single-precision floats")
            code = lib.zudll_writevar1(h, name, value, idx, ctypes.byref(ok))
        else:
            raise TypeError("tarvo: a variable holds int, float or str, not "
                            f"{type(value).__name__}")
        self._check(code)
        if not ok.value:
            raise KeyError(key)

    def __contains__(self, key):
        try:
            self._lookup(key)
        except (KeyError, IndexError):
            return False
        return True

    def get(self, key, default=None):
        try:
            return self[key]
        except KeyError:
            return default

    def create_array(self, name, *dims):
        """Creates (or replaces) the array `name` with the given dimension
        sizes; its elements take the default value of the name's kind."""
        if not dims or any(isinstance(d, bool) or not isinstance(d, int) for d in dims):
            raise TypeError("tarvo: create_array takes a name and one int size per dimension")
        if any(not 1 <= d <= 2**32 - 1 for d in dims):
            raise ValueError("tarvo: array sizes count from 1")
        arr = (ctypes.c_uint * len(dims))(*dims)
        self._check(lib.zudll_createarray(self._handle(), self._bytes(name, "name"),
                                          len(dims), arr))

    def array_dims(self, name):
        """The dimension sizes of the array `name`, or None when there is none."""
        count = ctypes.c_int(0)
        dims = ctypes.POINTER(ctypes.c_uint)()
        lib.zudll_getarraysize(self._handle(), self._bytes(name, "name"), ctypes.byref(dims),
                               ctypes.byref(count))
        if not dims:
            return None
        return tuple(dims[i] for i in range(count.value))

    # ---- host functions ----------------------------------------------------

    def register(self, name, fn, *, kind=None):
        """Makes `fn` callable from the program as `name`. Its result kind is
        `kind` (float, int or str), or its return annotation, or follows the
        name ("%" int, "$" str, else float). Arguments arrive as float, int
        and str, in the order the program wrote them. An exception raised
        inside fails the program's call: run() raises TarvoError (the code
        of a TarvoError raised inside, else 11) with the exception as its
        cause. Replaces a function of the same name, built-ins included."""
        if not callable(fn):
            raise TypeError("tarvo: register() needs a callable")
        nb = self._bytes(name, "name")
        k = _calls.kind_of(fn, self._str(nb), kind)
        cb = _calls.make_callback(weakref.ref(self), fn, k, self._str(nb), self._encoding)
        h, replaced = self._handle(), ctypes.c_int(0)
        if k == _calls.FLOAT:
            code = lib.zudll_setfun1(h, nb, cb, ctypes.byref(replaced))
        elif k == _calls.INT:
            code = lib.zudll_setfun2(h, nb, cb, ctypes.byref(replaced))
        else:
            code = lib.zudll_setfun3(h, nb, cb, 0, ctypes.byref(replaced))
        self._check(code)
        # The record a registration replaces during a run lives until the
        # run returns: its callback is kept until the instance closes.
        old = self._functions.get(nb)
        if old is not None:
            self._retired.append(old)
        self._functions[nb] = cb
        return fn

    def function(self, name=None, *, kind=None):
        """Decorator form of register(): @inst.function, or
        @inst.function("NAME$") when the Python name is not the Tarvo one."""
        if callable(name):
            return self.register(name.__name__, name, kind=kind)

        def deco(fn):
            self.register(name or fn.__name__, fn, kind=kind)
            return fn
        return deco

    def unregister(self, name):
        """Removes the function `name` (a built-in too); False when there was none."""
        deleted = ctypes.c_int(0)
        nb = self._bytes(name, "name")
        self._check(lib.zudll_delfun(self._handle(), nb, ctypes.byref(deleted)))
        old = self._functions.pop(nb, None)
        if old is not None:
            self._retired.append(old)
        return bool(deleted.value)


def _limit(n, what):
    if isinstance(n, bool) or not isinstance(n, int):
        raise TypeError(f"tarvo: {what} must be an int")
    if not 0 <= n <= 2**63 - 1:
        raise ValueError(f"tarvo: {what} must be from 0 to 2**63-1")
    return n


