#!/usr/bin/env python3
"""exponents.py - counts the instructions of growth curves with callgrind at
several sizes and prints the growth exponent between sizes: 1 is linear,
2 quadratic. Instruction counts do not depend on the machine's load.

usage: bench/growth/exponents.py [--binary PATH] [--max-exponent E] CURVE N1 N2 [N3 ...]

With --max-exponent it fails (status 1) when an exponent between two
sizes passes E: the growth tests use it to catch a return to quadratic.
"""
import argparse
import math
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "build", "bench", "bench", "tarvo_growth")


def instructions(binary, curve, n, must_succeed=True):
    p = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                        binary, curve, str(n)], capture_output=True, text=True)
    m = re.search(r"Collected : (\d+)", p.stderr)
    if (must_succeed and p.returncode != 0) or not m:
        sys.exit(f"{curve} {n}: failed\n{p.stderr[-2000:]}")
    return int(m.group(1))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=DEFAULT)
    ap.add_argument("--max-exponent", type=float)
    ap.add_argument("curve")
    ap.add_argument("sizes", type=int, nargs="+")
    a = ap.parse_args()
    counts = [instructions(a.binary, a.curve, n) for n in a.sizes]
    # The process and library start (a program of size 0 may fail at once).
    base = instructions(a.binary, a.curve, 0, must_succeed=False)
    steepest = 0.0
    for i, (n, c) in enumerate(zip(a.sizes, counts)):
        line = f"{a.curve:16} n={n:<8} {c - base:>15,} instructions"
        if i > 0:
            prev_n, prev_c = a.sizes[i - 1], counts[i - 1] - base
            exponent = math.log((c - base) / prev_c) / math.log(n / prev_n)
            steepest = max(steepest, exponent)
            line += f"  exponent {exponent:.2f}"
        print(line, flush=True)
    if len(a.sizes) > 2:
        first, last = counts[0] - base, counts[-1] - base
        print(f"{a.curve:16} overall exponent "
              f"{math.log(last / first) / math.log(a.sizes[-1] / a.sizes[0]):.2f}")
    if a.max_exponent is not None and steepest > a.max_exponent:
        sys.exit(f"{a.curve}: grows with exponent {steepest:.2f}, more than {a.max_exponent}")


if __name__ == "__main__":
    main()
