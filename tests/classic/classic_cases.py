#!/usr/bin/env python3
"""Classic listings through `zurun --classic`.

Each NAME.bas here runs with NAME.input on standard input (none when there
is no such file) and must print NAME.expect exactly and exit with 0; the
text `--classic-text` writes must print the same under `--classic-lib`.
The case "refused" runs every row of refused.txt and expects the report.

  classic_cases.py --list
  classic_cases.py --zurun PATH --case NAME
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def listings():
    return sorted(f[:-4] for f in os.listdir(HERE) if f.endswith(".bas"))


def run(zurun, args, stdin_text, cwd=None):
    return subprocess.run([zurun, *args], input=stdin_text, capture_output=True,
                          timeout=60, cwd=cwd)


def check_listing(zurun, name):
    path = os.path.join(HERE, name + ".bas")
    feed = os.path.join(HERE, name + ".input")
    stdin_text = open(feed, "rb").read() if os.path.exists(feed) else b""
    expected = open(os.path.join(HERE, name + ".expect"), "rb").read()
    ok = True
    got = run(zurun, ["--classic", "-q", path], stdin_text)
    if got.returncode != 0 or got.stdout != expected:
        print(f"{name}: --classic exit {got.returncode}\n--- got\n{got.stdout.decode(errors='replace')}"
              f"--- expected\n{expected.decode()}--- stderr\n{got.stderr.decode(errors='replace')}")
        ok = False
    text = run(zurun, ["--classic-text", path], b"")
    with tempfile.TemporaryDirectory() as tmp:
        kept = os.path.join(tmp, name + ".tarvo")
        with open(kept, "wb") as f:
            f.write(text.stdout)
        again = run(zurun, ["--classic-lib", "-q", kept], stdin_text)
    if text.returncode != 0 or again.returncode != 0 or again.stdout != expected:
        print(f"{name}: the written text under --classic-lib differs (exit {again.returncode})\n"
              f"{again.stdout.decode(errors='replace')}{again.stderr.decode(errors='replace')}")
        ok = False
    return ok


def check_refused(zurun):
    ok = True
    rows = 0
    with tempfile.TemporaryDirectory() as tmp:
        for row in open(os.path.join(HERE, "refused.txt"), encoding="utf-8"):
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            rows += 1
            listing, expected = (part.strip() for part in row.split("=>", 1))
            with open(os.path.join(tmp, "prog.bas"), "w", encoding="utf-8") as f:
                f.write("\n".join(line.strip() for line in listing.split(" | ")) + "\n")
            got = run(zurun, ["--classic", "-q", "prog.bas"], b"", cwd=tmp)
            first = got.stderr.decode(errors="replace").splitlines()[:1]
            want = "prog.bas:" + expected
            if got.returncode != 106 or first != [want] or got.stdout:
                print(f"{listing!r}: exit {got.returncode}, got {first}, want [{want!r}]")
                ok = False
    return ok and rows > 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--zurun")
    parser.add_argument("--case")
    a = parser.parse_args()
    if a.zurun:
        a.zurun = os.path.abspath(a.zurun)
    if a.list:
        print("\n".join(listings() + ["refused"]))
        return 0
    ok = check_refused(a.zurun) if a.case == "refused" else check_listing(a.zurun, a.case)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
