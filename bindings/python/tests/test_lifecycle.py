"""Instances come and go: closing, many instances, no reference cycles."""

import ctypes
import gc
import io
import weakref

import pytest

import tarvo
from tarvo._native import lib


def test_a_closed_instance_refuses_use():
    inst = tarvo.Instance(output=io.StringIO())
    inst.close()
    inst.close()
    assert inst.closed
    for use in (lambda: inst.load("PRINT 1"), inst.run, lambda: inst["A"],
                lambda: inst.register("F", lambda: 0)):
        with pytest.raises(ValueError):
            use()


def test_many_instances_created_run_and_closed():
    handles = []
    for n in range(300):
        out = io.StringIO()
        with tarvo.Instance(output=out, budget=10_000) as inst:
            inst.register("TWICE", lambda x: 2 * x, kind=int)
            inst.load(f"PRINT TWICE({n})\n")
            inst.run()
            assert out.getvalue() == f"{2 * n}\n"
            handles.append(inst._h)
    assert len(set(handles)) == len(handles)
    # The library knows none of them any more.
    deleted = ctypes.c_int(1)
    for h in handles[::50]:
        assert lib.zudll_delete(h, ctypes.byref(deleted)) == 0
        assert deleted.value == 0


def test_instances_are_independent():
    a, b = tarvo.Instance(output=io.StringIO()), tarvo.Instance(output=io.StringIO())
    a["X"] = 1.0
    b["X"] = 2.0
    a.close()
    assert b["X"] == 2.0
    b.close()


def test_no_reference_cycle_keeps_an_instance_alive():
    gc.collect()
    gc.disable()
    try:
        inst = tarvo.Instance(output=io.StringIO(), input="1")
        inst.register("F", lambda x: x)
        inst.function("G$")(lambda: "g")
        inst.load("PRINT F(1); G$()\n")
        inst.run()
        h = inst._h
        ref = weakref.ref(inst)
        del inst
        assert ref() is None, "freed by reference counting alone"
        deleted = ctypes.c_int(1)
        lib.zudll_delete(h, ctypes.byref(deleted))
        assert deleted.value == 0, "the library's instance went with it"
    finally:
        gc.enable()


def test_a_user_cycle_is_collected():
    inst = tarvo.Instance(output=io.StringIO())
    inst.register("SELF", lambda: inst["A"])     # the function holds the instance
    ref = weakref.ref(inst)
    del inst
    gc.collect()
    assert ref() is None
