#!/usr/bin/env python3
"""count.py - instructions per call for every case of tarvo_embed_bench, by
callgrind: each case runs its call N1 and N2 times, and the difference over
N2 - N1 is one call's count (setup and teardown cancel out). Prints the
table of the README, with the ratio Tarvo / Lua, and the idle instance's
bytes.

usage: bench/embed/count.py BUILD/bench/embed/tarvo_embed_bench"""
import re
import subprocess
import sys

N1, N2 = 200, 1200
CASES = ["create_delete", "load10", "run_empty", "read_int",
         "read_int_looked_up", "write_int",
         "read_element", "write_element", "read_element_text", "gosub",
         "budget_slice", "host_call_loop"]
# Cases whose one call is a run of many: (calls per run, N1, N2 runs).
LOOPS = {"host_call_loop": (1000, 5, 25)}


def collected(exe, case, n):
    run = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
         exe, "count", case, str(n)],
        capture_output=True, text=True, check=False)
    m = re.search(r"Collected : (\d+)", run.stderr)
    if run.returncode != 0 or m is None:
        return None
    return int(m.group(1))


def per_call(exe, case):
    calls, n1, n2 = LOOPS.get(case.split("/")[1], (1, N1, N2))
    a, b = collected(exe, case, n1), collected(exe, case, n2)
    if a is None or b is None:
        return None
    return (b - a) / (n2 - n1) / calls


def main():
    exe = sys.argv[1]
    print("| call | Tarvo | Lua 5.4 | Tarvo / Lua |")
    print("|---|---|---|---|")
    for case in CASES:
        t, l = per_call(exe, "tarvo/" + case), per_call(exe, "lua/" + case)
        ratio = f"{t / l:.2f}" if t and l else "-"
        lua = f"{l:,.0f}" if l else "-"
        print(f"| {case} | {t:,.0f} | {lua} | {ratio} |", flush=True)
    sizes = dict(line.split() for line in subprocess.run(
        [exe, "size"], capture_output=True, text=True, check=True).stdout.splitlines())
    t, l = int(sizes["tarvo/idle_instance"]), int(sizes.get("lua/idle_instance", 0))
    ratio = f"{t / l:.2f}" if l else "-"
    print(f"| idle instance, 100-line program (bytes) | {t:,} | {l:,} | {ratio} |")


if __name__ == "__main__":
    main()
