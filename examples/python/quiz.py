"""quiz.py - a Python host for a Tarvo program: lends it a function, feeds
its INPUT, takes its output line by line, reads its variables and keeps a
runaway program in check.

    python3 examples/python/quiz.py      (with the package installed: docs/python.md)
"""

import random
from typing import List

import tarvo

PROGRAM = """REM asks three sums made with PICK%, a function of the host
SCORE% = 0
FOR Q% = 1 TO 3
A% = PICK%(10)
B% = PICK%(10)
PRINT "what is "; A%; " + "; B%; "?"
INPUT ANSWER%
IF ANSWER% = A% + B% THEN SCORE% = SCORE% + 1
NEXT Q%
PRINT "score: "; SCORE%; " of 3"
"""


def main() -> None:
    rng = random.Random(7)
    lines: List[str] = []
    with tarvo.Instance(output=lines.append, lines=True, budget=10_000,
                        file_access="none") as inst:

        @inst.function("PICK%")
        def pick(n: int) -> int:
            if n < 1:
                raise tarvo.TarvoError(23, "PICK%: the highest number must be 1 or more")
            return rng.randint(1, n)

        inst.load(PROGRAM)
        # Answer each question when the run stops before its INPUT: right,
        # except the second.
        inst.set_break("INPUT", before=True)
        while not (stop := inst.run()).finished:
            if stop.keyword == "INPUT":
                right = inst["A%"] + inst["B%"]
                inst.set_input(str(right if inst["Q%"] != 2 else right + 1))
        print("".join(lines), end="")
        print(f"the host read SCORE% = {inst['SCORE%']}")
        print("the program's variables:", ", ".join(f"{k} = {v}" for k, v in inst.items()))

        # An error of a host function, in its own words, at its place.
        inst.load("X% = PICK%(0)\n")
        try:
            inst.run()
        except tarvo.TarvoError as e:
            print(f"error: {e}")


if __name__ == "__main__":
    main()
