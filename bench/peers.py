#!/usr/bin/env python3
"""peers.py - runs the eight peer workloads with Tarvo (zurun), BBC BASIC
(brandy), Lua 5.4, yabasic when it is installed and, for the PRINT workload,
a C program that writes and flushes the same lines; checks every output and
prints the time ratios.

The runners take turns (Tarvo, brandy, Lua, yabasic, C, Tarvo, ...) so that
a drift of the machine's speed hits all of them alike; each ratio is the
median of the ratios of the runs taken side by side. Wall time of the whole
process. Peak memory of each Tarvo run is compared with that of an empty
program. brandy and lua5.4 are needed only here (Debian packages brandy,
lua5.4); yabasic (Debian package yabasic) is optional: without it its
columns are left out.

usage: bench/peers.py [--runs N] [--zurun PATH] [WORKLOAD ...]
"""
import argparse
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "peers")
WORKLOADS = ["float_loop", "int_loop", "sieve", "strings", "gosub", "if_goto",
             "builtins", "print_file"]


def expectations():
    table = {}
    with open(os.path.join(PEERS, "expected.txt")) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, runner, text = line.rstrip("\n").split(None, 2)
            table[(name, runner)] = text
    return table


def run(argv, env=None):
    """Runs argv in the current directory: (wall seconds, peak KiB, stdout)."""
    start = time.monotonic()
    p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL, env=env)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.monotonic() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    return wall, usage.ru_maxrss, out.decode("latin-1"), p.returncode


def first_line(text):
    return text.replace("\r", "").split("\n", 1)[0].strip()


def runners(name, zurun, c_program, yabasic):
    """(runner, argv, env, where its output is) for one workload."""
    brandy_env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    out = [("tarvo", [zurun, "-obench_out.txt", name + ".bas"], None, "bench_out.txt"),
           ("brandy", ["brandy", "-quit", name + ".bbc"], brandy_env, "bench_out.txt"),
           ("lua", ["lua5.4", name + ".lua"], None, None)]
    if yabasic:
        out.append(("yabasic", ["yabasic", name + ".yab"], None, None))
    if name == "print_file":
        out.append(("c", [c_program], None, None))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--zurun", default=os.path.join(HERE, "..", "build", "release", "zurun",
                                                    "zurun"))
    ap.add_argument("workloads", nargs="*", default=WORKLOADS)
    args = ap.parse_args()
    zurun = os.path.abspath(args.zurun)
    expected = expectations()
    for tool in ("brandy", "lua5.4", "cc"):
        if shutil.which(tool) is None:
            sys.exit(f"peers.py: {tool} is missing (apt-get install brandy lua5.4 gcc)")
    yabasic = shutil.which("yabasic") is not None
    if not yabasic:
        print("peers.py: yabasic is missing, its columns are skipped (apt-get install yabasic)",
              file=sys.stderr)

    work = tempfile.mkdtemp(prefix="tarvo-peers-")
    failures = 0
    rows = []
    try:
        c_program = os.path.join(work, "print_lines")
        subprocess.check_call(["cc", "-O2", "-o", c_program,
                               os.path.join(PEERS, "print_lines.c")])
        for sub in ("tarvo", "bbc", "lua") + (("yabasic",) if yabasic else ()):
            for f in os.listdir(os.path.join(PEERS, sub)):
                shutil.copy(os.path.join(PEERS, sub, f), work)
        os.chdir(work)
        with open("empty.bas", "w") as f:
            f.write("REM nothing\n")
        empty_peak = min(run([zurun, "-obench_out.txt", "empty.bas"])[1] for _ in range(3))

        for name in args.workloads:
            times = {}
            tarvo_peak = 0
            for _ in range(args.runs):
                for runner, argv, env, outfile in runners(name, zurun, c_program, yabasic):
                    if outfile and os.path.exists(outfile):
                        os.remove(outfile)
                    wall, peak, stdout, rc = run(argv, env)
                    text = open(outfile, encoding="latin-1").read() if outfile and os.path.exists(outfile) else stdout
                    got = first_line(text) if rc == 0 else f"exit status {rc}"
                    want = expected[(name, runner)]
                    if got != want:
                        failures += 1
                        print(f"{name} {runner}: output {got!r}, expected {want!r}", file=sys.stderr)
                    times.setdefault(runner, []).append(wall)
                    if runner == "tarvo":
                        tarvo_peak = max(tarvo_peak, peak)
            rows.append((name, times, tarvo_peak - empty_peak))
    finally:
        os.chdir(HERE)
        shutil.rmtree(work, ignore_errors=True)

    def ratio(times, other):
        return statistics.median(a / b for a, b in zip(times["tarvo"], times[other]))

    def geomean(ratios):
        return math.exp(sum(map(math.log, ratios)) / len(ratios))

    yab_head = f"{'yabasic s':>11}" if yabasic else ""
    yab_ratio_head = f"{'T/yabasic':>11}" if yabasic else ""
    print(f"{'workload':<12}{'Tarvo s':>9}{'brandy s':>10}{'Lua s':>8}{yab_head}{'C s':>7}"
          f"{'T/brandy':>10}{'T/Lua':>8}{yab_ratio_head}{'T/C':>7}{'peak+ MiB':>11}")
    to_brandy, to_lua, to_yabasic = [], [], []
    for name, times, extra in rows:
        med = {r: statistics.median(t) for r, t in times.items()}
        rb, rl = ratio(times, "brandy"), ratio(times, "lua")
        to_brandy.append(rb)
        to_lua.append(rl)
        yab_time = yab_ratio = ""
        if yabasic:
            ry = ratio(times, "yabasic")
            to_yabasic.append(ry)
            yab_time, yab_ratio = f"{med['yabasic']:11.2f}", f"{ry:11.2f}"
        rc = f"{ratio(times, 'c'):7.2f}" if "c" in times else f"{'':7}"
        c_time = f"{med['c']:7.2f}" if "c" in med else f"{'':7}"
        print(f"{name:<12}{med['tarvo']:9.2f}{med['brandy']:10.2f}{med['lua']:8.2f}{yab_time}"
              f"{c_time}{rb:10.2f}{rl:8.2f}{yab_ratio}{rc}{extra / 1024:11.2f}")
    if rows:
        means = (f"geometric mean: Tarvo/brandy {geomean(to_brandy):.2f}, "
                 f"Tarvo/Lua {geomean(to_lua):.2f}")
        if yabasic:
            means += f", Tarvo/yabasic {geomean(to_yabasic):.2f}"
        print(means)
    if failures:
        print(f"{failures} outputs differed from bench/peers/expected.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
