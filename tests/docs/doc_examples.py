#!/usr/bin/env python3
"""doc_examples.py - keeps the language reference honest: every example in it
runs, and every error message in its table is the one the library prints.

An example in docs/language.md is a fenced block marked `basic` (or `basic -t`
and other zurun switches, passed before the program), optionally
followed by a block marked `input` (what is typed or piped to it), and always
followed by a block marked `output`: exactly what `zurun -q prog.bas` writes,
its standard output and then, when the program fails, its standard error. A
block marked `output varies` is compared with every run of digits taken as
any number (dates, times). A `basic` block without its output fails the test,
so the reference cannot show a program whose result nobody checked.

  doc_examples.py --doc FILE --list                     names of the checks
  doc_examples.py --doc FILE --zurun PATH --case NAME   runs one example
  doc_examples.py --doc FILE --messages PATH --case errors
      compares the error table with what PATH (a host printing every code and
      its message) prints

With --readme the file is README.md, whose examples are shell sessions: a
block marked `console` holds commands after "$ " and, after each, exactly
what it prints. Each block runs in a scratch folder where `examples/` is the
repository's and both `build/release/zurun/zurun` and `zurun` on PATH are the
runner under test; every command must succeed. The case `paths` checks that
the commands of the `sh` blocks (build and install steps, not run here) name
files of the repository that exist.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(.*)$")


def blocks(text):
    """The fenced blocks in order: (info string, body, heading above it)."""
    out, heading, lines = [], "top", text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        m = FENCE.match(line)
        if m:
            info, body = m.group(1).strip(), []
            i += 1
            while i < len(lines) and lines[i] != "```":
                body.append(lines[i])
                i += 1
            out.append((info, "\n".join(body) + "\n" if body else "", heading))
        i += 1
    return out


def slug(heading):
    return re.sub(r"[^a-z0-9]+", "_", heading.lower()).strip("_") or "top"


def examples(text):
    """(name, program, input, output, varies, switches) for each example; a
    basic block without an output block raises."""
    found, seen = [], {}
    bl = blocks(text)
    for k, (info, body, heading) in enumerate(bl):
        words = info.split()
        if not words or words[0] != "basic":
            continue
        rest = bl[k + 1:k + 3]
        stdin = ""
        if rest and rest[0][0] == "input":
            stdin = rest[0][1]
            rest = rest[1:]
        if not rest or not rest[0][0].startswith("output"):
            raise SystemExit(f"example under '{heading}' has no output block:\n{body}")
        base = slug(heading)
        seen[base] = seen.get(base, 0) + 1
        found.append((f"{base}_{seen[base]}", body, stdin, rest[0][1],
                      rest[0][0] == "output varies", words[1:]))
    return found


def run_example(zurun, program, stdin, want, varies, switches):
    with tempfile.TemporaryDirectory(prefix="tarvo-doc-") as work:
        with open(os.path.join(work, "prog.bas"), "wb") as f:
            f.write(program.encode("latin-1"))
        proc = subprocess.run([zurun, "-q"] + switches + ["prog.bas"], cwd=work,
                              input=stdin.encode("latin-1"), capture_output=True, timeout=60)
    out, err = proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")
    got = out + err
    problems = []
    same = (re.sub(r"\d+", "0", got) == re.sub(r"\d+", "0", want)) if varies else got == want
    if not same:
        problems.append(f"output differs\nexpected {want!r}\nzurun    {got!r}")
    if (proc.returncode != 0) != (err != ""):
        problems.append(f"exit status {proc.returncode} with standard error {err!r}")
    return problems


def sessions(text):
    """(name, [(command, expected output)]) for each console block."""
    found, seen = [], {}
    for info, body, heading in blocks(text):
        if info != "console":
            continue
        steps = []
        for line in body.split("\n")[:-1]:
            if line.startswith("$ "):
                steps.append([line[2:], ""])
            elif steps:
                steps[-1][1] += line + "\n"
            else:
                raise SystemExit(f"console block under '{heading}' does not start with '$ '")
        base = "readme_" + slug(heading)
        seen[base] = seen.get(base, 0) + 1
        found.append((f"{base}_{seen[base]}", steps))
    return found


def run_session(zurun, source, steps):
    problems = []
    with tempfile.TemporaryDirectory(prefix="tarvo-readme-") as work:
        os.symlink(os.path.join(source, "examples"), os.path.join(work, "examples"))
        runner_dir = os.path.join(work, "build", "release", "zurun")
        os.makedirs(runner_dir)
        os.symlink(zurun, os.path.join(runner_dir, "zurun"))
        env = dict(os.environ)
        env["PATH"] = runner_dir + os.pathsep + env.get("PATH", "")
        for command, want in steps:
            proc = subprocess.run(["bash", "-c", command], cwd=work, env=env,
                                  capture_output=True, timeout=60)
            got = (proc.stdout + proc.stderr).decode("latin-1")
            if proc.returncode != 0:
                problems.append(f"$ {command}\nexit status {proc.returncode}")
            if got != want:
                problems.append(f"$ {command}\nexpected {want!r}\ngot      {got!r}")
    return problems


# Files of the repository named in the sh blocks: scripts, examples, docs.
REPO_PATH = re.compile(r"^(scripts|examples|docs|web|bindings|zulib|zurun|tests)/\S+$")


def check_paths(text, source):
    problems = []
    for info, body, heading in blocks(text):
        if info != "sh":
            continue
        for word in body.split():
            if REPO_PATH.match(word) and not os.path.exists(os.path.join(source, word)):
                problems.append(f"'{heading}': {word} does not exist")
    return problems


# | 57 | "String do not have right quote" | ... |
ERROR_ROW = re.compile(r'^\|\s*(\d+)\s*\|\s*"(.*)"\s*\|')


def check_errors(messages, text):
    listed = subprocess.run([messages], capture_output=True, check=True).stdout.decode("latin-1")
    printed = dict(line.split("\t", 1) for line in listed.splitlines())
    unknown = printed["unknown"]
    rows = {}
    for line in text.split("\n"):
        m = ERROR_ROW.match(line)
        if m:
            rows[int(m.group(1))] = m.group(2)
    problems = []
    for code in range(1, 85):
        if code not in rows:
            problems.append(f"error {code} is missing from the table")
    for code, message in sorted(rows.items()):
        says = printed.get(str(code), unknown)
        if says != message:
            problems.append(f"error {code}: table says {message!r}, library prints {says!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--doc", required=True)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--zurun")
    parser.add_argument("--messages")
    parser.add_argument("--case")
    parser.add_argument("--readme", action="store_true")
    opts = parser.parse_args()
    text = open(opts.doc, encoding="utf-8").read()
    if opts.readme:
        return readme_main(parser, opts, text)
    cases = examples(text)
    if opts.list:
        print("\n".join(["errors"] + [c[0] for c in cases]))
        return 0
    if opts.case == "errors":
        problems = check_errors(opts.messages, text)
    else:
        case = next((c for c in cases if c[0] == opts.case), None)
        if case is None or not opts.zurun:
            parser.error("need --zurun and a known --case")
        problems = run_example(os.path.abspath(opts.zurun), *case[1:])
        if problems:
            problems.insert(0, "program:\n" + case[1])
    for p in problems:
        print(p)
    print(f"{opts.case}: {'failed' if problems else 'passed'}")
    return 1 if problems else 0


def readme_main(parser, opts, text):
    cases = sessions(text)
    if opts.list:
        print("\n".join(["paths"] + [c[0] for c in cases]))
        return 0
    source = os.path.dirname(os.path.abspath(opts.doc))
    if opts.case == "paths":
        problems = check_paths(text, source)
    else:
        case = next((c for c in cases if c[0] == opts.case), None)
        if case is None or not opts.zurun:
            parser.error("need --zurun and a known --case")
        problems = run_session(os.path.abspath(opts.zurun), source, case[1])
    for p in problems:
        print(p)
    print(f"{opts.case}: {'failed' if problems else 'passed'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
