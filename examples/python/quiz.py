"""quiz.py - a Python host for a Tarvo program: lends it a function, feeds
its INPUT, reads its variables and keeps a runaway program in check.

    python3 examples/python/quiz.py      (after pip install ./bindings/python)
"""

import io
import random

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


def main():
    rng = random.Random(7)
    out = io.StringIO()
    with tarvo.Instance(output=out, budget=10_000, file_access="none") as inst:

        @inst.function("PICK%")
        def pick(n: int) -> int:
            return rng.randint(1, n)

        inst.load(PROGRAM)
        # Answer each question when the run stops before its INPUT.
        inst.set_break("INPUT", before=True)
        while not (stop := inst.run()).finished:
            if stop.keyword == "INPUT":
                right = inst["A%"] + inst["B%"]
                inst.set_input(str(right if inst["Q%"] != 2 else right + 1))
        print(out.getvalue(), end="")
        print(f"the host read SCORE% = {inst['SCORE%']}")


if __name__ == "__main__":
    main()
