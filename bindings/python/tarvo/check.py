"""check(): a program text checked without running it and without an
instance, as the library's checker reads it (zudll_check)."""

import dataclasses
from typing import Any, List, Union

from ._native import CHECKFN, lib
from .errors import make_error


@dataclasses.dataclass(frozen=True)
class Finding:
    """One finding of check(): its place (line and column from 1), its code
    (an error code 1..84, or a warning code 201 and above) and its one-line
    message."""
    line: int
    column: int
    code: int
    message: str

    @property
    def warning(self) -> bool:
        """True for a warning, False for an error that loading would raise."""
        return self.code > 200


def check(source: Union[str, bytes], *, encoding: str = "utf-8") -> List[Finding]:
    """The findings of a program text, in the order of their places: what
    loading it would refuse (at most one error, as a load stops at the
    first) and the warnings of lines that do not do what they seem to
    (THEN 240, NEXT J, I, a block IF without ENDIF, ...)."""
    if isinstance(source, str):
        text = source.encode(encoding, "surrogateescape")
    elif isinstance(source, (bytes, bytearray, memoryview)):
        text = bytes(source)
    else:
        raise TypeError(f"tarvo: check() takes program text (str or bytes), "
                        f"not {type(source).__name__}")
    if len(text) > 2**31 - 1:
        raise ValueError("tarvo: a program text must be shorter than 2 GiB")
    findings: List[Finding] = []

    def report(userdata: Any, line: int, column: int, code: int, message: bytes) -> None:
        findings.append(Finding(line, column, code, message.decode(encoding, "replace")))

    # An empty text is given as one without length: length 0 reads to the NUL.
    code = lib.zudll_check(text, len(text), CHECKFN(report), None, None, None)
    if code:
        raise make_error(code)
    return findings
