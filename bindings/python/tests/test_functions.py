"""Host functions written in Python: kinds, arguments, exceptions, re-entry."""

import pytest

import tarvo
from tarvo import StopCode, TarvoError


def run(inst, text):
    inst.load(text)
    return inst.run()


def test_type_hints_choose_the_kind(inst, out):
    @inst.function
    def HALF(x) -> float:
        return x / 2

    @inst.function("REPEAT$")
    def repeat(text: str, n: int) -> str:
        return text * n

    @inst.function
    def COUNT(*args) -> int:
        return len(args)

    inst.register("NOHINT%", lambda: 7)          # the name's "%" makes it an integer
    inst.register("NOHINT$", lambda: "s")
    inst.register("FORCED", lambda: 3, kind=int)
    run(inst, 'PRINT HALF(5); " "; REPEAT$("ab", 3); " "; COUNT(1, 2.5, "x"); '
              '" "; NOHINT%() / 2; NOHINT$(); FORCED() / 2\n')
    assert out.getvalue() == "2.5 ababab 3 3s1\n"


def test_arguments_arrive_in_order_with_their_kinds(inst):
    seen = []
    inst.register("F", lambda *a: seen.append(a) or 0)
    run(inst, 'F("a", 1, 2.5, "b", 3)\nX = F()\n')
    assert seen == [("a", 1, 2.5, "b", 3), ()]


def test_a_python_exception_becomes_an_error_of_the_program(inst, out):
    def BOOM(x):
        raise ValueError("no " + str(x))
    inst.register("BOOM", BOOM)
    inst.load('PRINT "before"\nA = 1 + BOOM(2)\nPRINT "after"\n')
    with pytest.raises(TarvoError) as e:
        inst.run()
    err = e.value
    assert err.code == 11 and err.line == 2 and err.column >= 9
    assert isinstance(err.__cause__, ValueError) and "BOOM raised ValueError: no 2" in str(err)
    assert out.getvalue() == "before\n"
    # The instance goes on working.
    inst.register("BOOM", lambda x: x)
    run(inst, "PRINT BOOM(4)\n")
    assert out.getvalue().endswith("4\n")


def test_an_exception_in_an_index_expression_the_host_reads(inst):
    def BAD():
        raise RuntimeError("in an index")
    inst.register("BAD", BAD)
    inst.create_array("T", 3)
    with pytest.raises(TarvoError) as e:
        inst["T(BAD())"]
    assert e.value.code == 11 and isinstance(e.value.__cause__, RuntimeError)
    with pytest.raises(TarvoError):
        inst["T(BAD())"] = 1.0
    assert inst["T(1)"] == 0.0


def test_a_tarvo_error_raised_inside_keeps_its_code(inst):
    def CHECK(x):
        raise TarvoError(1)
    inst.register("CHECK", CHECK)
    inst.load("X = CHECK(0)\n")
    with pytest.raises(TarvoError) as e:
        inst.run()
    assert e.value.code == 1 and e.value.message == "Divide by zero"


@pytest.mark.parametrize("kind, result", [
    (int, "text"), (int, b"x"), (int, 2.5), (int, 2**40), (int, None), (float, "x"), (float, None),
    (str, 5), (str, None), (str, "a\0b"), (float, 1e300),
])
def test_a_result_of_the_wrong_kind_fails_the_call(inst, kind, result):
    inst.register("BAD", lambda: result, kind=kind)
    inst.load("X = 0\nY$ = ''\nZ% = 0\nBAD()\n")
    with pytest.raises(TarvoError) as e:
        inst.run()
    assert e.value.code == 11 and e.value.line == 4
    assert isinstance(e.value.__cause__, (TypeError, ValueError, OverflowError))


def test_keyboard_interrupt_is_raised_as_itself(inst):
    def STOPNOW():
        raise KeyboardInterrupt
    inst.register("STOPNOW", STOPNOW)
    inst.load("A = STOPNOW()\n")
    with pytest.raises(KeyboardInterrupt):
        inst.run()


def test_a_host_function_re_enters_its_instance(inst, out):
    def SCALE(x) -> float:
        inst["CALLS%"] = inst.get("CALLS%", 0) + 1
        with pytest.raises(TarvoError) as e:
            inst.run()                    # runs do not nest
        assert e.value.code == 15
        with pytest.raises(TarvoError):
            inst.close()                  # nor may the instance go mid-run
        return x * inst["FACTOR"]

    inst.register("SCALE", SCALE)
    inst.load("PRINT SCALE(2) + SCALE(1)\n")
    inst["FACTOR"] = 3.0
    inst.run()
    assert out.getvalue() == "9\n"
    assert inst["CALLS%"] == 2
    # An index expression read by the host calls the function too.
    inst.load("DIM T(9)\nT(6) = 4.5\n", clear=False)
    inst.run()
    assert inst["T(SCALE(2))"] == 4.5
    assert inst["CALLS%"] == 3, "an index expression is evaluated once"


def test_a_function_replaced_or_removed_during_its_own_call(inst, out):
    def ONCE() -> int:
        inst.register("ONCE", lambda: 2, kind=int)
        return 1
    inst.register("ONCE", ONCE)
    run(inst, "PRINT ONCE()\nPRINT ONCE()\n")
    assert out.getvalue() == "1\n2\n"
    assert inst.unregister("ONCE") is True and inst.unregister("ONCE") is False
    assert inst.unregister("RND") is True


def test_an_exception_in_the_output_is_raised_after_the_run():
    def broken(text):
        raise OSError("disk full")
    with tarvo.Instance(output=broken) as inst:
        inst.load('PRINT "x"\nA% = 5\n')
        with pytest.raises(OSError):
            inst.run()
        assert inst["A%"] == 5


def test_a_non_callable_is_refused(inst):
    with pytest.raises(TypeError):
        inst.register("F", 42)
    with pytest.raises(ValueError):
        inst.register("F", lambda: 0, kind=list)
