"""Host functions written in Python: kinds, arguments, exceptions, re-entry."""

import pickle

import pytest

import tarvo
from tarvo import TarvoError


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


@pytest.mark.parametrize("exc, code, cls, text", [
    (ValueError("no 2"), 23, tarvo.TarvoRuntimeError, "BOOM: ValueError: no 2"),
    (TypeError(), 23, tarvo.TarvoRuntimeError, "BOOM: TypeError"),
    (ZeroDivisionError("half"), 1, tarvo.TarvoRuntimeError, "BOOM: ZeroDivisionError: half"),
    (RuntimeError("first\nsecond"), 11, tarvo.TarvoSystemError, "BOOM: RuntimeError: first"),
    (RuntimeError("x" * 2000), 11, tarvo.TarvoSystemError, ("BOOM: RuntimeError: " + "x" * 2000)[:1023]),
    (TarvoError(23, "BOOM: argument 1 must not be negative"), 23, tarvo.TarvoRuntimeError,
     "BOOM: argument 1 must not be negative"),
    (TarvoError(1), 1, tarvo.TarvoRuntimeError, "Divide by zero"),
    (tarvo.TarvoLimitError(84, "BOOM: no files here"), 84, tarvo.TarvoLimitError,
     "BOOM: no files here"),
])
def test_a_python_exception_fails_the_call_in_its_own_words(inst, out, exc, code, cls, text):
    def BOOM(x):
        raise exc
    inst.register("BOOM", BOOM)
    inst.load('PRINT "before"\nA = 1 + BOOM(2)\nPRINT "after"\n')
    with pytest.raises(TarvoError) as e:
        inst.run()
    err = e.value
    assert type(err) is cls and err.__cause__ is exc
    assert (err.code, err.message, err.line, err.column) == (code, text, 2, 9)
    assert str(err) == f"2:9: {text} [error {code}]"
    assert out.getvalue() == "before\n"
    # The instance goes on working: the next line, and a new load.
    inst.skip_line()
    inst.run()
    assert out.getvalue() == "before\nafter\n"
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
    assert e.value.message == "BAD: RuntimeError: in an index"
    with pytest.raises(TarvoError):
        inst["T(BAD())"] = 1.0
    inst.register("BAD", lambda: 1 / 0)
    with pytest.raises(TarvoError) as e:
        inst["T(BAD())"]
    assert (e.value.code, e.value.message) == (1, "BAD: ZeroDivisionError: division by zero")
    assert inst["T(1)"] == 0.0


@pytest.mark.parametrize("kind, result", [
    (int, "text"), (int, b"x"), (int, 2.5), (int, 2**40), (int, None), (float, "x"), (float, None),
    (str, 5), (str, None), (str, "a\0b"), (float, 1e300),
])
def test_a_result_of_the_wrong_kind_fails_the_call(inst, kind, result):
    inst.register("BAD", lambda: result, kind=kind)
    inst.load("X = 0\nY$ = ''\nZ% = 0\nBAD()\n")
    with pytest.raises(TarvoError) as e:
        inst.run()
    assert e.value.code == 23 and e.value.line == 4 and e.value.message.startswith("BAD: ")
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


def test_the_argument_text_of_errors_is_a_message():
    err = TarvoError(23, "CHECK%: negative")
    assert (err.code, err.message, err.line, err.column) == (23, "CHECK%: negative", 0, 0)
    assert str(err) == "CHECK%: negative [error 23]"
    with pytest.raises(TypeError):
        TarvoError(23, 4)                   # a place is given by keyword only
    with pytest.raises(TypeError):
        TarvoError("23")
    with pytest.raises(ValueError):
        TarvoError(0)
    placed = tarvo.make_error(1, line=2, column=7)
    assert type(placed) is tarvo.TarvoRuntimeError and str(placed) == "2:7: Divide by zero [error 1]"
    copy = pickle.loads(pickle.dumps(placed))
    assert (type(copy), copy.code, copy.message, copy.line, copy.column) == (
        tarvo.TarvoRuntimeError, 1, "Divide by zero", 2, 7)


@pytest.mark.parametrize("code, classes", [
    (3, (tarvo.TarvoSyntaxError,)), (57, (tarvo.TarvoSyntaxError,)),
    (1, (tarvo.TarvoRuntimeError,)), (7, (tarvo.TarvoRuntimeError,)),
    (52, (tarvo.TarvoTypeError, tarvo.TarvoRuntimeError, TypeError)),
    (59, (tarvo.TarvoIndexError, tarvo.TarvoRuntimeError, IndexError)),
    (77, (tarvo.TarvoIndexError, IndexError)),
    (83, (tarvo.TarvoMemoryError, tarvo.TarvoLimitError, MemoryError)),
    (84, (tarvo.TarvoLimitError,)), (11, (tarvo.TarvoSystemError,)),
    (15, (tarvo.TarvoSystemError,)), (99, (tarvo.TarvoRuntimeError,)),
])
def test_error_classes_by_code(code, classes):
    err = tarvo.make_error(code)
    assert all(isinstance(err, c) for c in classes + (TarvoError,))
    assert tarvo.error_class(code) is type(err)


def test_a_function_reads_the_text_of_its_arguments(inst, out):
    seen = []

    @inst.function("SHOW%")
    def show(*args: object) -> int:
        seen.append(inst.argument_texts())
        return 0

    @inst.function("NAMED$")
    def named(x: float) -> str:
        return inst.argument_texts()[0] + " = " + str(x)

    inst.load('A = 2\nX% = SHOW%(A * 3, "a, b", SHOW%())\nPRINT NAMED$(A + 0.5)\n')
    inst.run()
    assert seen == [(), ("A * 3", '"a, b"', "SHOW%()")]
    assert out.getvalue() == "A + 0.5 = 2.5\n"
    with pytest.raises(ValueError):
        inst.argument_texts()
