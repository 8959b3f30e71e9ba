"""What a run or a call reports: the stop codes of a run, and TarvoError with
its subclasses, the exceptions the library's error codes become."""

import enum
from typing import Any, Dict, Optional, Tuple, Type

from ._native import lib


class StopCode(enum.IntEnum):
    """Why a run returned (zulib.h, enum zu_stop_code)."""
    ENDFILEEND = 1           # the program text is exhausted
    ENDOPERATORDETECT = 2    # END ran
    EOLEND = 3               # step mode: a line ended
    BREAKPOINTEND = 4        # an "@" mark
    NOLOADEND = 5            # nothing is loaded
    BREAKBEFOREOPERATOR = 6  # break before a keyword; the statement has not run
    BREAKAFTEROPERATOR = 7   # break after a keyword
    BUDGETEND = 8            # the statement budget is spent
    RETURNEND = 9            # the subroutine call() started has returned


# The error codes the package itself names (all of them: zulib.h, enum
# zu_error_code).
E_DIVIDE_BY_ZERO = 1
E_READ_STREAM = 9
E_SYSTEM = 11
E_BUSY = 15
E_BUILTIN_ARGS = 23
E_ARITH_STRING = 52
E_DIM_TOO_BIG = 59
E_ZERO_INDEX = 77
E_MEMORY_LIMIT = 83
E_FILE_ACCESS = 84
# The highest code the library returns.
LAST_CODE = 84


def message(code: int) -> str:
    """The library's fixed English text of an error code."""
    text: bytes = lib.zudll_getmessage(code)
    return text.decode("latin-1")


_message_of = message  # for TarvoError, whose argument `message` hides the function


class TarvoError(Exception):
    """An error of the library: its `code` (1..84), its `message` (the
    library's fixed text, or the words a host function raised it with) and,
    for an error of a load, a run or a call, the `line` and `column` (from 1)
    where it arose, else 0. An exception raised by a Python host function
    is the `__cause__` of the error it became.

    A host function raises one in its own words with
    ``raise TarvoError(23, "CHECK%: negative")``; the place is keyword-only
    (``TarvoError(1, line=2, column=7)``). The errors the package raises are
    of the subclass their code belongs to (error_class, make_error)."""

    code: int
    message: str
    line: int
    column: int

    def __init__(self, code: int, message: Optional[str] = None, *, line: int = 0,
                 column: int = 0) -> None:
        if isinstance(code, bool) or not isinstance(code, int):
            raise TypeError(f"tarvo: an error code is an int, not {type(code).__name__}")
        if code < 1:
            raise ValueError(f"tarvo: error codes count from 1, not {code}")
        if message is not None and not isinstance(message, str):
            raise TypeError("tarvo: an error's message is a str")
        self.code = code
        self.message = _message_of(code) if message is None else message
        self.line = line
        self.column = column
        super().__init__(code, self.message)

    def __str__(self) -> str:
        where = f"{self.line}:{self.column}: " if self.line else ""
        return f"{where}{self.message} [error {self.code}]"

    def __repr__(self) -> str:
        place = f", line={self.line}, column={self.column}" if self.line else ""
        return f"{type(self).__name__}({self.code}, {self.message!r}{place})"

    def __reduce__(self) -> Tuple[Any, ...]:
        return (_rebuild, (type(self), self.code, self.message, self.line, self.column))


def _rebuild(cls: Type[TarvoError], code: int, text: str, line: int,
             column: int) -> TarvoError:
    return cls(code, text, line=line, column=column)


class TarvoSyntaxError(TarvoError):
    """The text is not a program: a lexical error found by a load (a missing
    quote, a number with two points, a duplicate label) or a statement a run
    cannot read (a missing THEN, ")" or "=", an IF without ENDIF)."""


class TarvoRuntimeError(TarvoError):
    """A statement failed while it ran: a division by zero, an unknown name,
    a missing label, a built-in function's wrong arguments, a file error,
    and the errors a host function raises."""


class TarvoTypeError(TarvoRuntimeError, TypeError):
    """A string where a number belongs or the other way round, in the
    program or in a value the host writes into a variable."""


class TarvoIndexError(TarvoRuntimeError, IndexError):
    """An index outside an array (below 1, beyond its size) or the wrong
    number of indices, in the program or in a key the host reads."""


class TarvoLimitError(TarvoError):
    """A limit the host set was hit: file access is disabled (84), or the
    memory limit is exceeded (83, TarvoMemoryError)."""


class TarvoMemoryError(TarvoLimitError, MemoryError):
    """The program's data would pass the instance's memory limit (83)."""


class TarvoSystemError(TarvoError):
    """The library could not do the call: memory exhausted (11), or a call
    refused at this moment (15), such as run() from a host function."""


_SYNTAX = (3, 4, 5, 6, 8, 10, 13, 14, 16, 18, 19, 24, 27, 33, 34, 35, 54, 55, 56, 57, 66, 69,
           70, 71, 72)
_TYPE = (2, 50, 51, 52, 53, 73, 74, 75, 76)
_INDEX = (29, 32, 58, 59, 77)
_SYSTEM = (11, 15, 64, 65, 78)
_CLASSES: Dict[int, Type[TarvoError]] = {}
for _codes, _cls in ((_SYNTAX, TarvoSyntaxError), (_TYPE, TarvoTypeError),
                     (_INDEX, TarvoIndexError), (_SYSTEM, TarvoSystemError),
                     ((E_FILE_ACCESS,), TarvoLimitError), ((E_MEMORY_LIMIT,), TarvoMemoryError)):
    for _code in _codes:
        _CLASSES[_code] = _cls


def error_class(code: int) -> Type[TarvoError]:
    """The subclass of TarvoError an error code belongs to; a code not named
    here (a newer library's) is a TarvoRuntimeError."""
    return _CLASSES.get(code, TarvoRuntimeError)


def make_error(code: int, message: Optional[str] = None, *, line: int = 0,
               column: int = 0) -> TarvoError:
    """The error of a code, of the subclass the code belongs to."""
    return error_class(code)(code, message, line=line, column=column)
