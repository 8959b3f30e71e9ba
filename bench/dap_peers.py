#!/usr/bin/env python3
"""dap_peers.py - the peers workloads under the debug adapter against zurun.

Each workload runs under zurun (output to a file, as bench/peers.py runs it)
and under zudap, driven over its standard input and output as an editor
drives it: with no breakpoint, and with a breakpoint on the line that prints
the checksum (which the loops do not pass; the run stops there once and goes
on). Median processor time (user and system) of each whole process, which
a machine shared with other work disturbs less than wall time, and the
ratios.

Usage: bench/dap_peers.py --zurun build/release/zurun/zurun
                          --zudap build/release/zudap/zudap [-n 5] [workload ...]
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "peers", "tarvo")
WORKLOADS = ["float_loop", "int_loop", "sieve", "strings", "gosub", "if_goto",
             "builtins", "print_file"]


def frame(seq, command, arguments):
    body = json.dumps({"seq": seq, "type": "request", "command": command,
                       "arguments": arguments}).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def messages(stream):
    """Yields the adapter's messages as they come."""
    while True:
        header = b""
        while not header.endswith(b"\r\n\r\n"):
            c = stream.read(1)
            if not c:
                return
            header += c
        n = int(header.split(b":")[1])
        yield json.loads(stream.read(n))


def cpu_of_children():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def under_zudap(zudap, program, lines):
    start = cpu_of_children()
    p = subprocess.Popen([zudap, "--stdio"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    p.stdin.write(frame(1, "initialize", {"adapterID": "tarvo"}) +
                  frame(2, "launch", {"program": program}) +
                  frame(3, "setBreakpoints", {"source": {"path": program},
                                              "breakpoints": [{"line": l} for l in lines]}) +
                  frame(4, "configurationDone", {}))
    p.stdin.flush()
    seq = 5
    for m in messages(p.stdout):
        if m.get("event") == "stopped":
            p.stdin.write(frame(seq, "continue", {"threadId": 1}))
            p.stdin.flush()
            seq += 1
        elif m.get("event") == "exited":
            p.stdin.write(frame(seq, "disconnect", {}))
            p.stdin.close()
            break
    p.wait()
    return cpu_of_children() - start


def under_zurun(zurun, program, scratch):
    start = cpu_of_children()
    subprocess.run([zurun, "-o" + os.path.join(scratch, "out.txt"), program],
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=False)
    return cpu_of_children() - start


def checksum_line(program):
    with open(program) as f:
        for number, text in enumerate(f, 1):
            if "checksum" in text and text.lstrip("0123456789 ").startswith("PRINT"):
                return number
    return 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zurun", required=True)
    ap.add_argument("--zudap", required=True)
    ap.add_argument("-n", type=int, default=5)
    ap.add_argument("workloads", nargs="*", default=WORKLOADS)
    a = ap.parse_args()
    zurun, zudap = os.path.abspath(a.zurun), os.path.abspath(a.zudap)
    ratios_none, ratios_far = [], []
    print("%-12s %8s %8s %8s %7s %7s" % ("workload", "zurun", "dap", "dap+bp", "ratio", "ratio+bp"))
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        for w in a.workloads:
            program = os.path.join(PROGRAMS, w + ".bas")
            line = checksum_line(program)
            t_run = statistics.median(under_zurun(zurun, program, scratch) for _ in range(a.n))
            t_dap = statistics.median(under_zudap(zudap, program, []) for _ in range(a.n))
            t_far = statistics.median(under_zudap(zudap, program, [line]) for _ in range(a.n))
            ratios_none.append(t_dap / t_run)
            ratios_far.append(t_far / t_run)
            print("%-12s %8.3f %8.3f %8.3f %7.3f %7.3f" %
                  (w, t_run, t_dap, t_far, t_dap / t_run, t_far / t_run), flush=True)
    g = lambda r: statistics.geometric_mean(r)
    print("%-12s %8s %8s %8s %7.3f %7.3f" % ("geomean", "", "", "", g(ratios_none), g(ratios_far)))


if __name__ == "__main__":
    main()
