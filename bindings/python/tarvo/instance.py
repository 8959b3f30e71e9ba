"""Instance: one Tarvo interpreter, with its program, variables, host
functions, console and limits; and Stop, where and why a run returned."""

import codecs
import ctypes
import dataclasses
import itertools
import numbers
import os
import re
import sys
import weakref
from typing import (Any, Callable, Dict, Iterable, Iterator, List, Mapping, Optional, Set,
                    Tuple, TypeVar, Union, overload)

from . import _calls
from ._native import INFN, OUTFN, lib
from .errors import (E_BUSY, E_DIM_TOO_BIG, E_ZERO_INDEX, StopCode,
                     TarvoIndexError, make_error)

#: A variable's key: a name as program text ("A%", "GRID(I% + 1, 2)"), or an
#: array's exact name and its indices ("GRID", 3, 2).
Key = Union[str, bytes, Tuple[Any, ...]]
#: What a variable holds.
Value = Union[int, float, str]
#: Where the program's output goes: a callable taking text, an object with
#: write(), or None for sys.stdout.
Output = Union[Callable[[str], Any], Any, None]
#: What INPUT reads: a text; a callable or an object with readline() giving
#: one line at a time ("" or None at the end); or an iterable of lines.
Input = Union[str, bytes, Callable[[], Union[str, bytes, None]], Iterable[Any], Any, None]
F = TypeVar("F", bound=Callable[..., Any])

_FILE_ACCESS = {"all": 0, "none": 1, "readonly": 2}
_KIND_NONE = 3
_STRING = 2
_INT = 1
_E_ARRAY_WITHOUT_PAREN = 72
_NO_INPUT = INFN(0)  # a null input function: an input that has ended
# Room for a string read in one go; a longer one (only the host can store
# one) is read again, whole.
_STRING_GUESS = 4096
_NAME = re.compile(rb"[ \t\f]*([A-Za-z][A-Za-z0-9_$%]*)")
_NAMES = re.compile(rb"[A-Za-z][A-Za-z0-9_$%]*")
_PLAIN_NAME = re.compile(rb"[A-Za-z][A-Za-z0-9_$%]*\Z")


def _first_name(text: bytes) -> bytes:
    """The first name of a variable named as program text, or b""."""
    m = _NAME.match(text)
    return m.group(1) if m else b""


def _kind_of_name(name: bytes) -> Optional[int]:
    """A variable's kind follows from the last character of its name."""
    if not name:
        return None
    return {ord("%"): _INT, ord("$"): _STRING}.get(name[-1], 0)


@dataclasses.dataclass(frozen=True)
class Stop:
    """Why and where a run returned: its `code`, the `line` and `column`
    (from 1, columns in bytes; both from the library) of the first lexeme
    the next run reads, and for a keyword break the statement `keyword`."""
    code: StopCode
    line: int
    column: int
    keyword: str = ""

    @property
    def name(self) -> str:
        return getattr(self.code, "name", str(self.code))

    @property
    def finished(self) -> bool:
        """True when the program ran out or END ran: further runs do nothing."""
        return self.code in (StopCode.ENDFILEEND, StopCode.ENDOPERATORDETECT)


def _output_sink(output: Output) -> Callable[[str], Any]:
    """A function taking the program's output as text, from the `output`
    argument: None is sys.stdout (looked up at each write), a file-like
    object gets write(), a callable is called."""
    if output is None:
        return lambda text: sys.stdout.write(text)
    if hasattr(output, "write"):
        write: Callable[[str], Any] = output.write
        return write
    if callable(output):
        return output
    raise TypeError("tarvo: output must be a callable, an object with write(), or None")


def _line_reader(source: Any) -> Callable[[], Any]:
    """A function giving the next line of input from a callable, an object
    with readline() or an iterable of lines."""
    if hasattr(source, "readline"):
        readline: Callable[[], Any] = source.readline
        return readline
    if callable(source):
        call: Callable[[], Any] = source
        return call
    try:
        lines = iter(source)
    except TypeError:
        raise TypeError("tarvo: input must be a text, a callable, an object with readline(), "
                        "an iterable of lines, or None") from None
    return lambda: next(lines, None)


class Instance(Mapping[str, Any]):
    """One interpreter instance, and a mapping of its program's variables
    and arrays (keys(), len(), iteration, `in`, items()).

    Use it as a context manager, or call close(): the library's instance is
    deleted then (and, failing that, when the object is collected).

        with tarvo.Instance(output=io.StringIO(), budget=100_000) as inst:
            inst.load("A% = 6 * 7\\nPRINT A%\\n")
            stop = inst.run()           # Stop(code=StopCode.ENDFILEEND, ...)
            inst["A%"]                  # 42

    Keyword arguments: `output` (a callable taking text, an object with
    write(), None for sys.stdout), `lines` (True: the output receives whole
    lines), `input` (what INPUT reads: see set_input), `strings` (True:
    the string library, LEFT$, MID$, INSTR% and the others), `budget`
    (statements per run, 0 for none), `memory_limit` (bytes, 0 for none),
    `file_access` ("all", "none" or "readonly"), `step` (stop at every line
    end), `encoding` of texts passed both ways (default UTF-8).
    """

    def __init__(self, *, output: Output = None, lines: bool = False, input: Input = None,
                 strings: bool = False, budget: int = 0, memory_limit: int = 0,
                 file_access: str = "all", step: bool = False,
                 encoding: str = "utf-8") -> None:
        self._h = 0
        self._encoding = codecs.lookup(encoding).name
        self._functions: Dict[bytes, Any] = {}  # name -> its C callback, kept while registered
        self._retired: List[Any] = []  # callbacks replaced or removed: kept, since a run in
                                       # progress may still be inside one
        # The first exception a callback raised during a library call, with
        # the host function's name (None for the console) and its message.
        self._pending: Optional[Tuple[BaseException, Optional[str], str]] = None
        self._input: Any = None        # what zudll_setin reads in place, or the input callback
        self._texts: List[bytes] = []  # the programs loaded since variables were last cleared
        self._host_names: Set[bytes] = set()  # names the host wrote or created
        self._candidates: Optional[Set[bytes]] = set()  # names from both, None when stale
        self._calls: List[Tuple[int, int]] = []  # (argtext, count) of the host calls in progress
        self._sink = _output_sink(output)
        self._lines = bool(lines)
        self._strings = bool(strings)
        h = lib.zudll_create()
        if not h:
            raise MemoryError("tarvo: the instance could not be created")
        self._h = h
        self._outfn = self._make_outfn()
        setout = lib.zudll_setoutlines if self._lines else lib.zudll_setoutfn
        self._check(setout(h, self._outfn, None))
        if self._strings:
            self._check(lib.zudll_openstrings(h))
        self.budget = budget
        self.memory_limit = memory_limit
        self.file_access = file_access
        self.step = step
        if input is not None:
            self.set_input(input)

    # ---- lifetime ----------------------------------------------------------

    def close(self) -> None:
        """Deletes the library's instance; further use raises ValueError.
        Closing twice is harmless. Refused (TarvoSystemError, code 15) from
        inside one of the instance's own host functions."""
        if not self._h:
            return
        deleted = ctypes.c_int(0)
        code = lib.zudll_delete(self._h, ctypes.byref(deleted))
        if code == E_BUSY:
            raise make_error(code, "tarvo: close() inside a host function of the instance")
        self._h = 0
        self._functions.clear()
        self._retired.clear()
        self._outfn = None
        self._input = None
        if self._pending is not None:  # the output of the line the deletion handed over
            self._raise_pending(code)
        if code:
            raise make_error(code)

    @property
    def closed(self) -> bool:
        return not self._h

    def __enter__(self) -> "Instance":
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def __del__(self) -> None:
        h = getattr(self, "_h", 0)
        if h and lib is not None:
            try:
                lib.zudll_delete(h, None)
            except Exception:  # interpreter shutdown
                pass

    # An instance is itself, not the variables it holds: equal only to
    # itself, and true even while it holds none (`if inst:` asks whether
    # there is an instance, as for any object).
    def __bool__(self) -> bool:
        return True

    def __eq__(self, other: object) -> bool:
        return self is other

    def __hash__(self) -> int:
        return id(self)

    def __repr__(self) -> str:
        return f"<tarvo.Instance {'closed' if self.closed else 'handle ' + str(self._h)}>"

    def _handle(self) -> int:
        if not self._h:
            raise ValueError("tarvo: the instance is closed")
        return self._h

    # ---- errors ------------------------------------------------------------

    def _call_failed(self, exc: BaseException, name: Optional[str], text: str = "") -> None:
        """A host function (`name`), the output or the input (None) raised
        `exc`: the first one is kept and raised when the library call in
        progress returns."""
        if self._pending is None:
            self._pending = (exc, name, text)

    def _raise_pending(self, code: int, text: Optional[str] = None, line: int = 0,
                       column: int = 0) -> None:
        assert self._pending is not None
        exc, name, own = self._pending
        self._pending = None
        if not isinstance(exc, Exception) or name is None or not code:
            raise exc  # KeyboardInterrupt, SystemExit; the console's own failure
        raise make_error(code, text or own, line=line, column=column) from exc

    def _check(self, code: int) -> None:
        if self._pending is not None:
            self._raise_pending(code)
        if code:
            raise make_error(code)

    def _check_program(self, code: int) -> None:
        """As _check, for a load, run or call: the error carries its place
        and its text (a host function's own words)."""
        line = column = 0
        text = None
        if code:
            l, c = ctypes.c_int(0), ctypes.c_int(0)
            lib.zudll_geterrorpos(self._h, ctypes.byref(l), ctypes.byref(c))
            line, column = l.value, c.value
            last: Optional[bytes] = lib.zudll_getlastmessage(self._h)
            text = self._str(last) if last else None
        if self._pending is not None:
            self._raise_pending(code, text, line, column)
        if code:
            raise make_error(code, text, line=line, column=column)

    # ---- texts -------------------------------------------------------------

    def _bytes(self, text: Any, what: str) -> bytes:
        if isinstance(text, str):
            raw = text.encode(self._encoding, "surrogateescape")
        elif isinstance(text, (bytes, bytearray, memoryview)):
            raw = bytes(text)
        else:
            raise TypeError(f"tarvo: {what} must be str or bytes, not {type(text).__name__}")
        if b"\0" in raw:
            raise ValueError(f"tarvo: {what} must not hold a NUL character")
        return raw

    def _str(self, raw: bytes) -> str:
        return raw.decode(self._encoding, "surrogateescape")

    # ---- console -----------------------------------------------------------

    def _make_outfn(self) -> Any:
        ref = weakref.ref(self)
        decoder = codecs.getincrementaldecoder(self._encoding)("replace")
        sink = self._sink

        def out(userdata: Any, text: int, length: int) -> None:
            try:
                sink(decoder.decode(ctypes.string_at(text, length)))
            except BaseException as exc:  # noqa: B902 - nothing may cross into C
                inst = ref()
                if inst is not None:
                    inst._call_failed(exc, None)
        return OUTFN(out)

    def flush(self) -> None:
        """Hands the output a line begun but not ended (with lines=True the
        library holds it until the program ends, fails or the line ends)."""
        self._check(lib.zudll_flushout(self._handle()))

    def set_input(self, source: Input) -> None:
        """What INPUT statements read: a text (str or bytes; values separated
        by "," or line ends, what one INPUT leaves the next reads); or a
        callable, an object with readline() (a file, sys.stdin) or an
        iterable of lines, asked for one line at a time when INPUT needs
        more ("" or None ends the input); or None, an input that has ended."""
        h = self._handle()
        if self._input is not None and not isinstance(self._input, ctypes.Array):
            # An input function replaced during a run may be the one running.
            self._retired.append(self._input)
        if isinstance(source, (str, bytes, bytearray, memoryview)):
            buf = ctypes.create_string_buffer(self._bytes(source, "input"))
            self._check(lib.zudll_setin(h, buf, 0))
            self._input = buf
            return
        if source is None:
            self._check(lib.zudll_setinfn(h, _NO_INPUT, None))
            self._input = None
            return
        fn = self._make_infn(_line_reader(source))
        self._check(lib.zudll_setinfn(h, fn, None))
        self._input = fn

    def _make_infn(self, reader: Callable[[], Any]) -> Any:
        ref = weakref.ref(self)
        encoding = self._encoding
        rest = bytearray()  # what the library has not taken yet of the last line

        def infn(userdata: Any, buffer: int, size: int) -> int:
            try:
                if not rest:
                    line = reader()
                    if not line:
                        return 0
                    rest.extend(line.encode(encoding, "surrogateescape")
                                if isinstance(line, str) else bytes(line))
                n = min(size, len(rest))
                ctypes.memmove(buffer, bytes(rest[:n]), n)
                del rest[:n]
                return n
            except BaseException as exc:  # noqa: B902 - nothing may cross into C
                inst = ref()
                if inst is not None:
                    inst._call_failed(exc, None)
                return 0
        return INFN(infn)

    # ---- program control ---------------------------------------------------

    def load(self, source: Union[str, bytes, "os.PathLike[Any]"], *, clear: bool = True) -> None:
        """Loads a program: a str or bytes is the program text; a path
        (pathlib.Path or another os.PathLike) is a file to read. With
        clear=False the variables of the last program stay. Raises
        TarvoSyntaxError for an error in the text (a missing quote, a
        duplicate label)."""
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
        code = lib.zudll_load1(h, text or b"", len(text), 1 if clear else 0)
        if clear and code == 0:  # (after a failed load the names stay: a superset is harmless)
            self._texts.clear()
            self._host_names.clear()
        self._texts.append(text)
        self._candidates = None
        self._check_program(code)

    def run(self) -> Stop:
        """Runs until the program stops and returns the Stop. An error of the
        program raises TarvoError (a subclass by its code) with its code,
        message, line and column; a later run goes on from where it left the
        program (skip_line() moves on to the next line)."""
        h = self._handle()
        stop = ctypes.c_int(0)
        code = lib.zudll_run(h, ctypes.byref(stop))
        return self._stop_of(h, code, stop)

    def call(self, label: Union[int, str]) -> Stop:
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

    def _stop_of(self, h: int, code: int, stop: "ctypes.c_int") -> Stop:
        self._check_program(code)
        kw = ""
        if stop.value in (StopCode.BREAKBEFOREOPERATOR, StopCode.BREAKAFTEROPERATOR):
            kw = lib.zudll_getcurrentoperatorname(h).decode("ascii")
        line, column = ctypes.c_int(0), ctypes.c_int(0)
        lib.zudll_getstoppos(h, ctypes.byref(line), ctypes.byref(column))
        try:
            stop_code = StopCode(stop.value)
        except ValueError:  # a stop code newer than this package
            stop_code = stop.value  # type: ignore[assignment]
        return Stop(stop_code, line.value, column.value, kw)

    def run_to_end(self) -> Stop:
        """Runs until the program finishes (going on after breaks, steps and
        spent budgets) and returns the last Stop."""
        while True:
            stop = self.run()
            if stop.finished or stop.code == StopCode.NOLOADEND:
                return stop

    def skip_line(self) -> None:
        """After an error of a run, moves the program on to the line after
        the error's, so that the next run goes on there. Refused
        (TarvoSystemError, code 15) when there is no such error."""
        self._check(lib.zudll_skipline(self._handle()))

    def set_break(self, keyword: str, *, before: bool = False, after: bool = False) -> None:
        """Sets the breaks of a statement keyword ("PRINT", exactly)."""
        found = ctypes.c_int(0)
        self._check(lib.zudll_setoperatorbreak(self._handle(), self._bytes(keyword, "keyword"),
                                               int(bool(before)), int(bool(after)),
                                               ctypes.byref(found)))
        if not found.value:
            raise ValueError(f"tarvo: {keyword!r} is not a statement keyword")

    @property
    def step(self) -> bool:
        """Stop at every line end (StopCode.EOLEND)."""
        return self._step

    @step.setter
    def step(self, on: bool) -> None:
        self._check(lib.zudll_setstep(self._handle(), 1 if on else 0))
        self._step = bool(on)

    @property
    def strings(self) -> bool:
        """True when the string library was switched on (strings=True)."""
        return self._strings

    @property
    def lines(self) -> bool:
        """True when the output receives whole lines (lines=True)."""
        return self._lines

    @property
    def budget(self) -> int:
        """Statements a run may execute before it stops with BUDGETEND; 0 for no limit."""
        return self._budget

    @budget.setter
    def budget(self, n: int) -> None:
        self._check(lib.zudll_setbudget(self._handle(), _limit(n, "budget")))
        self._budget = n

    @property
    def memory_limit(self) -> int:
        """Bytes the program's data may hold (TarvoMemoryError beyond); 0 for no limit."""
        return self._memory_limit

    @memory_limit.setter
    def memory_limit(self, n: int) -> None:
        self._check(lib.zudll_setmemorylimit(self._handle(), _limit(n, "memory_limit")))
        self._memory_limit = n

    @property
    def file_access(self) -> str:
        """What OPEN and KILL may do: "all", "none" or "readonly"."""
        return self._file_access

    @file_access.setter
    def file_access(self, mode: str) -> None:
        if mode not in _FILE_ACCESS:
            raise ValueError(f"tarvo: file_access must be one of {sorted(_FILE_ACCESS)}")
        self._check(lib.zudll_setfileaccess(self._handle(), _FILE_ACCESS[mode]))
        self._file_access = mode

    # ---- variables ---------------------------------------------------------

    def _dims(self, name: bytes) -> Optional[Tuple[int, ...]]:
        count = ctypes.c_int(0)
        dims = ctypes.POINTER(ctypes.c_uint)()
        self._check(lib.zudll_getarraysize(self._handle(), name, ctypes.byref(dims),
                                           ctypes.byref(count)))
        if not dims:
            return None
        return tuple(dims[i] for i in range(count.value))

    def _target(self, key: Any) -> Tuple[bytes, Any]:
        """(name bytes, indices or None) of a variable key: "A%" or "B(2,3)"
        as program text, or ("B", 2, 3) as an array's exact name and indices.
        An index outside the array raises TarvoIndexError (an IndexError)."""
        if isinstance(key, tuple):
            if len(key) < 2:
                raise KeyError(key)
            name, *idx = key
            for i in idx:
                if isinstance(i, bool) or not isinstance(i, int):
                    raise TypeError("tarvo: indices must be int")
            nb = self._bytes(name, "name")
            dims = self._dims(nb)
            if dims is None:
                raise KeyError(key)
            if len(dims) != len(idx):
                raise TarvoIndexError(58, f"{name} has {len(dims)} dimensions, "
                                          f"not {len(idx)}")
            for i, d in zip(idx, dims):
                if not 1 <= i <= d:
                    raise TarvoIndexError(E_ZERO_INDEX if i < 1 else E_DIM_TOO_BIG,
                                          f"index {i} is outside {name}(1 to {d})")
            return nb, (ctypes.c_uint * len(idx))(*idx)
        return self._bytes(key, "name"), None

    def __getitem__(self, key: Key) -> Any:
        """The value of a variable or array element: int, float or str; for
        an array's name alone, its elements as nested lists. The name's last
        character gives the kind, so that index expressions (which may call
        host functions) are evaluated once."""
        name, idx = self._target(key)
        kind = _kind_of_name(name if idx is not None else _first_name(name))
        found, value = self._read(name, idx, kind) if kind is not None else (0, 0)
        if found == _E_ARRAY_WITHOUT_PAREN or (not found and idx is None):
            # An array's exact name (one that program text cannot read too).
            if self._dims(name) is not None:
                return self._array_values(name, _kind_of_name(name) or 0)
        if not found:
            raise KeyError(key)
        return value

    def _read(self, name: bytes, idx: Any, kind: int) -> Tuple[int, Value]:
        """(found, value) of one variable or element; found is 72 for the
        name of an array given without indices."""
        h, ok = self._handle(), ctypes.c_int(0)
        value: Value
        if kind == _STRING:
            buf = ctypes.create_string_buffer(_STRING_GUESS)
            code = lib.zudll_readvar3n(h, name, buf, _STRING_GUESS, idx, ctypes.byref(ok))
            if not code and ok.value and len(buf.value) == _STRING_GUESS - 1:
                # Longer than the first guess: its length, then the whole text.
                length, k = ctypes.c_int(0), ctypes.c_int(0)
                self._check(lib.zudll_strlenvar(h, name, ctypes.byref(length), idx,
                                                ctypes.byref(k)))
                buf = ctypes.create_string_buffer(length.value + 1)
                code = lib.zudll_readvar3n(h, name, buf, length.value + 1, idx, ctypes.byref(ok))
            value = self._str(buf.value)
        elif kind == _INT:
            v = ctypes.c_int(0)
            code = lib.zudll_readvar2(h, name, ctypes.byref(v), idx, ctypes.byref(ok))
            value = v.value
        else:
            f = ctypes.c_float(0)
            code = lib.zudll_readvar1(h, name, ctypes.byref(f), idx, ctypes.byref(ok))
            value = f.value
        if code == _E_ARRAY_WITHOUT_PAREN and idx is None and self._pending is None \
                and _PLAIN_NAME.match(name):
            return _E_ARRAY_WITHOUT_PAREN, value
        self._check(code)
        return ok.value, value

    def _array_values(self, name: bytes, kind: int) -> List[Any]:
        """The elements of an array as nested lists, the first index outermost."""
        dims = self._dims(name)
        if dims is None:
            return []
        flat: List[Any] = []
        for index in itertools.product(*(range(1, d + 1) for d in dims)):
            _, value = self._read(name, (ctypes.c_uint * len(index))(*index), kind)
            flat.append(value)
        for d in reversed(dims[1:]):
            flat = [flat[i:i + d] for i in range(0, len(flat), d)]
        return flat

    def __setitem__(self, key: Key, value: Union[Value, bytes]) -> None:
        """Writes a variable or element; a new scalar name is created. An int
        goes to an integer or float variable, a float to a float (or, cut
        toward zero, an integer) one, a str or bytes to a string one; a
        number into a string variable or a text into a number variable
        raises TarvoTypeError (code 52)."""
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
        if idx is None:
            self._note_name(_first_name(name))
        self._check(code)
        if not ok.value:
            raise KeyError(key)

    def _note_name(self, name: bytes) -> None:
        if name and name not in self._host_names:
            self._host_names.add(name)
            if self._candidates is not None:
                self._candidates.add(name)

    def _exists(self, name: bytes) -> bool:
        """Is there a scalar or an array of exactly this name?"""
        h, kind = self._handle(), ctypes.c_int(_KIND_NONE)
        self._check(lib.zudll_typevar(h, name, ctypes.byref(kind)))
        if kind.value == _KIND_NONE:
            self._check(lib.zudll_typearray(h, name, ctypes.byref(kind)))
        return kind.value != _KIND_NONE

    def _names(self) -> List[str]:
        """The names of the program's variables and arrays, sorted. The
        library lists no names, but every variable is named in a program
        loaded since the variables were last cleared or was made by the
        host: the names in those texts are asked for, one by one."""
        if self._candidates is None:
            found: Set[bytes] = set(self._host_names)
            for text in self._texts:
                found.update(_NAMES.findall(text))
            self._candidates = found
        return [self._str(n) for n in sorted(self._candidates) if self._exists(n)]

    def __iter__(self) -> Iterator[str]:
        return iter(self._names())

    def __len__(self) -> int:
        return len(self._names())

    def __contains__(self, key: object) -> bool:
        """Does the variable, array or element exist? An element outside its
        array does not."""
        if isinstance(key, (str, bytes)):
            name = self._bytes(key, "name")
            if self._exists(name):
                return True
            if _PLAIN_NAME.match(name):
                return False
        try:
            name, idx = self._target(key)
        except (KeyError, IndexError):
            return False
        length, kind = ctypes.c_int(0), ctypes.c_int(_KIND_NONE)
        try:
            self._check(lib.zudll_strlenvar(self._handle(), name, ctypes.byref(length), idx,
                                            ctypes.byref(kind)))
        except IndexError:
            return False
        return kind.value != _KIND_NONE

    def get(self, key: Key, default: Any = None) -> Any:
        try:
            return self[key]
        except KeyError:
            return default

    def create_array(self, name: Union[str, bytes], *dims: int) -> None:
        """Creates (or replaces) the array `name` with the given dimension
        sizes; its elements take the default value of the name's kind."""
        if not dims or any(isinstance(d, bool) or not isinstance(d, int) for d in dims):
            raise TypeError("tarvo: create_array takes a name and one int size per dimension")
        if any(not 1 <= d <= 2**32 - 1 for d in dims):
            raise ValueError("tarvo: array sizes count from 1")
        arr = (ctypes.c_uint * len(dims))(*dims)
        nb = self._bytes(name, "name")
        self._check(lib.zudll_createarray(self._handle(), nb, len(dims), arr))
        self._note_name(nb)

    def array_dims(self, name: Union[str, bytes]) -> Optional[Tuple[int, ...]]:
        """The dimension sizes of the array `name`, or None when there is none."""
        return self._dims(self._bytes(name, "name"))

    # ---- host functions ----------------------------------------------------

    def register(self, name: Union[str, bytes], fn: F, *,
                 kind: Optional[_calls.Kind] = None) -> F:
        """Makes `fn` callable from the program as `name`. Its result kind is
        `kind` (float, int or str), or its return annotation, or follows the
        name ("%" int, "$" str, else float). Arguments arrive as float, int
        and str, in the order the program wrote them. An exception raised
        inside fails the program's call with the exception's own words:
        run() raises TarvoError with the exception as its cause (see
        docs/python.md for the codes). Replaces a function of the same name,
        built-ins included."""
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

    def argument_texts(self) -> Tuple[str, ...]:
        """Inside a host function: the source text of each of its arguments,
        as the program wrote them between the parentheses ("A% + 1", without
        the blanks around it), for a
        function that names what it was given. ValueError outside one."""
        if not self._calls:
            raise ValueError("tarvo: argument_texts() is for a host function during its call")
        argtext, count = self._calls[-1]
        return _calls.argument_texts(argtext, count, self._encoding)

    @overload
    def function(self, name: F) -> F: ...

    @overload
    def function(self, name: Optional[str] = None, *,
                 kind: Optional[_calls.Kind] = None) -> Callable[[F], F]: ...

    def function(self, name: Any = None, *, kind: Optional[_calls.Kind] = None) -> Any:
        """Decorator form of register(): @inst.function, or
        @inst.function("NAME$") when the Python name is not the Tarvo one."""
        if callable(name):
            return self.register(name.__name__, name, kind=kind)

        def deco(fn: F) -> F:
            self.register(name or fn.__name__, fn, kind=kind)
            return fn
        return deco

    def unregister(self, name: Union[str, bytes]) -> bool:
        """Removes the function `name` (a built-in too); False when there was none."""
        deleted = ctypes.c_int(0)
        nb = self._bytes(name, "name")
        self._check(lib.zudll_delfun(self._handle(), nb, ctypes.byref(deleted)))
        old = self._functions.pop(nb, None)
        if old is not None:
            self._retired.append(old)
        return bool(deleted.value)

    def clear_functions(self) -> None:
        """Removes every function, the built-ins and the string library's
        included (they come back only with a new instance)."""
        self._check(lib.zudll_clrtablfun(self._handle()))
        self._retired.extend(self._functions.values())
        self._functions.clear()


def _limit(n: int, what: str) -> int:
    if isinstance(n, bool) or not isinstance(n, int):
        raise TypeError(f"tarvo: {what} must be an int")
    if not 0 <= n <= 2**63 - 1:
        raise ValueError(f"tarvo: {what} must be from 0 to 2**63-1")
    return n
