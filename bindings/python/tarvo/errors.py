"""What a run or a call reports: the stop codes of a run, the error codes and
TarvoError, the exception every error code of the library becomes."""

import enum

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


# The error codes a host meets most (all of them: zulib.h, enum zu_error_code).
E_DIVIDE_BY_ZERO = 1
E_READ_STREAM = 9
E_SYSTEM = 11
E_BUSY = 15
E_BUILTIN_ARGS = 23
E_ARITH_STRING = 52
E_MEMORY_LIMIT = 83
E_FILE_ACCESS = 84
# The highest code the library returns.
LAST_CODE = 84


def message(code):
    """The library's fixed English text of an error code."""
    return lib.zudll_getmessage(code).decode("latin-1")


class TarvoError(Exception):
    """An error code of the library: `code`, its `message`, and for the errors
    of a load or a run the `line` and `column` (from 1) where it arose, else
    0. An error raised by a Python host function is the `__cause__`."""

    def __init__(self, code, line=0, column=0, detail=""):
        self.code = code
        self.message = message(code)
        self.line = line
        self.column = column
        self.detail = detail
        super().__init__(str(self))

    def __str__(self):
        where = f"{self.line}:{self.column}: " if self.line else ""
        more = f" ({self.detail})" if self.detail else ""
        return f"{where}{self.message} [error {self.code}]{more}"

    def __reduce__(self):
        return (type(self), (self.code, self.line, self.column, self.detail))
