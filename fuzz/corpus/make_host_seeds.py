#!/usr/bin/env python3
# make_host_seeds.py - writes the seed inputs of the host-call target: short
# call sequences in its byte encoding (see fuzz_host.cpp), so that fuzzing
# starts from sessions a host really runs.
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "host")


def text(s):
    b = s.encode()
    return bytes([len(b)]) + b


def call(slot, op, *args):
    return bytes([slot, op]) + b"".join(args)


CREATE0, CREATE1 = bytes([0xF0]), bytes([0xF1])
RUN = lambda slot: call(slot, 1, bytes([1, 1, 1, 1, 1, 1, 1, 1]))
LOAD = lambda slot, program: call(slot, 0, text(program), b"\x01")
SETFUN = lambda slot, which, kind: call(slot, 10, b"\x00", bytes([which, kind]))

seeds = {
    "session": CREATE0 + LOAD(0, "\nA = 1\nFOR I = 1 TO 3\nPRINT I\nNEXT I\nDIM ARR(3,3)\n")
    + RUN(0) + call(0, 5, b"\x00", b"\x01", b"\x00\x00\x00\x07")
    + call(0, 6, b"\x00", b"\x01") + call(0, 8, b"\x06", b"\x03\x02\x02\x02\x01"),
    "callbacks": CREATE0 + SETFUN(0, 0, 0) + SETFUN(0, 1, 1) + SETFUN(0, 2, 2)
    + LOAD(0, "\nX = HF(2) + HI%(3)\nS$ = HS$(\"a\")\nHF(1)\n") + RUN(0)
    + call(0, 6, b"\x0d", b"\x00") + call(0, 5, b"\x0b", b"\x02", text("ARR(HI%(1))")),
    "two_instances": CREATE0 + CREATE1 + LOAD(0, "\nPRINT 1\nGOTO 10\n10 END\n")
    + LOAD(1, "\nINPUT A\nPRINT A\n") + call(1, 15, text("42\n")) + RUN(0) + RUN(1)
    + call(0, 17, b"\x10", b"\x07") + bytes([0xF0]) + RUN(1),
    "files": CREATE0 + call(0, 19, b"\x00", text("\nOPEN \"a.txt\" FOR OUTPUT AS FILE #1\nPRINT #1, 5\nCLOSE\n"), b"\x01")
    + RUN(0) + call(0, 20, b"\x00", b"\x00") + call(0, 19, b"\x01", b"\x01") + RUN(0),
    "breaks": CREATE0 + call(0, 4, b"\x00", b"\x03") + call(0, 3, b"\x01")
    + LOAD(0, "\nPRINT 1 PRINT 2\nREM x\n@\nEND\n") + RUN(0) + call(0, 14, b"\x02")
    + call(0, 16, b"\x01") + RUN(0) + call(0, 18, b"\x10"),
}
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
