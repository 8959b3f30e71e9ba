"""An instance's program, runs and stops, variables, console and limits."""

import gc
import io
import pathlib

import pytest

import tarvo
from tarvo import StopCode, TarvoError


def test_runs_a_program_and_reports_its_stop(inst, out):
    inst.load('A% = 6 * 7\nPRINT "answer"; A%\n')
    stop = inst.run()
    assert stop.code is StopCode.ENDFILEEND and stop.name == "ENDFILEEND" and stop.finished
    assert out.getvalue() == "answer42\n"
    assert inst["A%"] == 42
    assert inst.run().code is StopCode.ENDFILEEND


def test_loads_a_file_given_as_a_path(inst, out, tmp_path):
    prog = tmp_path / "p.bas"
    prog.write_bytes(b"PRINT 1 + 1\r\nEND\r\n")
    inst.load(prog)
    assert inst.run().code is StopCode.ENDOPERATORDETECT
    assert out.getvalue() == "2\n"
    with pytest.raises(FileNotFoundError):
        inst.load(pathlib.Path(tmp_path / "missing.bas"))


def test_output_to_a_callable():
    pieces = []
    with tarvo.Instance(output=pieces.append) as inst:
        inst.load('PRINT "a"; 1\nPRINT "b"\n')
        inst.run()
    assert "".join(pieces) == "a1\nb\n"


def test_step_and_breaks_name_their_place(inst, out):
    inst.load("REM start\nX = 1\nPRINT X\n@\nY = 2\n")
    inst.set_break("PRINT", before=True)
    stop = inst.run()
    assert (stop.code, stop.keyword, stop.line, stop.column) == (
        StopCode.BREAKBEFOREOPERATOR, "PRINT", 3, 1)
    assert out.getvalue() == ""
    stop = inst.run()
    assert (stop.code, stop.line) == (StopCode.BREAKPOINTEND, 4)
    assert out.getvalue() == "1\n"
    inst.step = True
    assert inst.run().code is StopCode.EOLEND
    stop = inst.run()
    assert (stop.code, stop.line, stop.column) == (StopCode.EOLEND, 6, 1)
    assert inst["Y"] == 2.0
    with pytest.raises(ValueError):
        inst.set_break("print", before=True)


def test_errors_carry_code_message_and_place(inst, out):
    inst.load("A = 1\nC = A / 0 + 5\n")
    with pytest.raises(TarvoError) as e:
        inst.run()
    err = e.value
    assert (err.code, err.message, err.line, err.column) == (1, "Divide by zero", 2, 7)
    assert str(err).startswith("2:7: Divide by zero")
    with pytest.raises(TarvoError) as e:
        inst.load("PRINT 1\nREM it's\n")
    assert (e.value.code, e.value.line, e.value.column) == (57, 2, 7)


def test_input_is_read_from_the_given_text(out):
    with tarvo.Instance(output=out, input="12, 'ab'\n3\n") as inst:
        inst.load("INPUT A%, B$\nINPUT C\nPRINT A% + C; B$\n")
        inst.run()
        assert out.getvalue() == "15ab\n"
        inst.set_input("7")
        inst.load("INPUT D%\n")
        inst.run()
        assert inst["D%"] == 7


@pytest.mark.parametrize("key, value", [
    ("F", 2.5), ("I%", -7), ("S$", "text with ü"), ("S$", ""), ("I%", 2**31 - 1),
    ("S$", "y" * 4095), ("S$", "z" * 5000), ("A$B", 1.0),
])
def test_variables_round_trip(inst, key, value):
    inst[key] = value
    assert inst[key] == value
    assert key in inst


def test_array_elements_by_text_and_by_indices(inst):
    inst.load("DIM B(3, 4)\nB(2, 3) = 1.5\nI% = 2\n")
    inst.run()
    assert inst["B(2,3)"] == 1.5
    assert inst["B(I%, I% + 1)"] == 1.5
    assert inst["B", 2, 3] == 1.5
    inst["B", 3, 4] = 9
    assert inst["B(3,4)"] == 9.0
    assert inst.array_dims("B") == (3, 4)
    assert inst.array_dims("NONE") is None
    inst.create_array("M%", 2, 5)
    assert inst["M%", 2, 5] == 0 and inst.array_dims("M%") == (2, 5)


def test_numbers_of_other_types(inst):
    import fractions
    inst["F"] = fractions.Fraction(1, 4)
    inst["I%"] = True
    assert (inst["F"], inst["I%"]) == (0.25, 1)


def test_conversions_and_kind_errors(inst):
    inst["F"] = -2.7
    inst["I%"] = 0
    inst["I%"] = -2.7
    assert inst["I%"] == -2
    with pytest.raises(tarvo.TarvoTypeError) as e:
        inst["S$"] = 5
    assert e.value.code == 52 and isinstance(e.value, TypeError)
    with pytest.raises(KeyError):
        inst["NOSUCH"]
    assert inst.get("NOSUCH", "x") == "x"
    assert "NOSUCH" not in inst


@pytest.mark.parametrize("value, error", [
    (None, TypeError), (object(), TypeError), ([1], TypeError),
    (2**31, OverflowError), (-2**31 - 1, OverflowError), (10**100, OverflowError),
    (1e300, OverflowError), ("a\0b", ValueError), (b"a\0", ValueError),
])
def test_wrong_values_raise_and_change_nothing(inst, value, error):
    inst["V%"] = 3
    with pytest.raises(error):
        inst["V%"] = value
    assert inst["V%"] == 3


@pytest.mark.parametrize("key, error", [
    (None, TypeError), (42, TypeError), (("B", "x"), TypeError), (("B", 0), IndexError),
    (("B", 2**40), IndexError), ("A\0", ValueError), ((), KeyError),
])
def test_wrong_keys_raise(inst, key, error):
    inst.create_array("B", 3)
    with pytest.raises(error):
        inst[key]


def test_bytes_are_texts(inst):
    inst[b"T$"] = b"\xff\xfe raw"
    assert inst["T$"] == b"\xff\xfe raw".decode("utf-8", "surrogateescape")
    inst.load(b"PRINT LEN%(T$)\n", clear=False)
    inst.run()


def test_limits_as_keyword_arguments(out):
    with tarvo.Instance(output=out, budget=1000, memory_limit=100_000,
                        file_access="none") as inst:
        inst.load("REM loop\n10 N% = N% + 1\nGOTO 10\n")
        stop = inst.run()
        assert stop.code is StopCode.BUDGETEND and stop.line == 3
        assert inst["N%"] == 500
        inst.load('OPEN "x.txt" FOR OUTPUT AS FILE #1\n')
        with pytest.raises(tarvo.TarvoLimitError) as e:
            inst.run()
        assert e.value.code == 84
        inst.load('DIM A$(3000)\nFOR I% = 1 TO 3000\nA$(I%) = "0123456789012345678901234567890"\nNEXT I%\n')
        with pytest.raises(tarvo.TarvoMemoryError) as e:
            inst.run_to_end()
        assert e.value.code == 83 and isinstance(e.value, MemoryError)
    for bad, error in [(-1, ValueError), (2**63, ValueError), (None, TypeError), (1.5, TypeError)]:
        with pytest.raises(error):
            tarvo.Instance(budget=bad)
    with pytest.raises(ValueError):
        tarvo.Instance(file_access="some")


def test_run_to_end_goes_past_breaks_and_budgets(inst, out):
    inst.budget = 10
    inst.step = True
    inst.load("FOR I% = 1 TO 100\nNEXT I%\nPRINT I%\n")
    assert inst.run_to_end().code is StopCode.ENDFILEEND
    assert out.getvalue() == "101\n"


def test_load_rejects_what_is_no_program(inst):
    for bad in (None, 42, ["PRINT 1"]):
        with pytest.raises(TypeError):
            inst.load(bad)


def test_messages_and_versions():
    assert tarvo.message(0) == "End programm OK"
    assert tarvo.message(11) == "System error. Please contact your dealer"
    assert tarvo.version() == 150
    major, minor, _ = tarvo.__version__.split(".")
    assert int(major) * 100 + int(minor) == tarvo.version()
    cmake = pathlib.Path(__file__).resolve().parents[3] / "CMakeLists.txt"
    if cmake.is_file():  # in the source tree: the package's version is the release's
        assert f"project(tarvo VERSION {tarvo.__version__} " in cmake.read_text()
    assert tarvo.Instance.__module__ == "tarvo" and tarvo.TarvoError.__module__ == "tarvo"


def test_call_runs_a_handler_by_label(inst, out):
    inst.load('PRINT "main"\nEND\n100 N% = N% * 2\nPRINT "doubled"; N%\nRETURN\n')
    inst["N%"] = 21
    stop = inst.call(100)
    assert stop.code is StopCode.RETURNEND and inst["N%"] == 42
    assert out.getvalue() == "doubled42\n"
    # A break inside leaves the call pending; run() finishes it, then the
    # main program goes on from its start.
    inst.set_break("PRINT", before=True)
    assert inst.call("100").code is StopCode.BREAKBEFOREOPERATOR
    assert inst.run().code is StopCode.RETURNEND and inst["N%"] == 84
    inst.set_break("PRINT")
    assert inst.run().code is StopCode.ENDOPERATORDETECT
    assert out.getvalue() == "doubled42\ndoubled84\nmain\n"


@pytest.mark.parametrize("label, error", [(200, 12), ("x", 16), ("", 16)])
def test_call_refuses_a_label_the_program_lacks(inst, label, error):
    inst.load("END\n100 RETURN\n")
    with pytest.raises(TarvoError) as e:
        inst.call(label)
    assert e.value.code == error


def test_call_reports_an_error_inside_and_stays_callable(inst, out):
    inst.load("END\n10 X% = 1 / D%\nRETURN\n")
    inst["D%"] = 0
    with pytest.raises(TarvoError) as e:
        inst.call(10)
    assert e.value.code == 1 and e.value.line == 2
    inst["D%"] = 1
    assert inst.call(10).code is StopCode.RETURNEND and inst["X%"] == 1


def test_the_string_library_is_switched_on_by_strings(out):
    program = 'A$ = "port 8080"\nPRINT LEFT$(A$, 4); INSTR%(A$, "80"); UCASE$(MID$(A$, 2, 2))\n'
    with tarvo.Instance(output=out) as plain:
        plain.load(program)
        with pytest.raises(tarvo.TarvoRuntimeError) as e:
            plain.run()
        assert (e.value.code, e.value.line, e.value.column) == (7, 2, 7)
        assert not plain.strings
    with tarvo.Instance(output=out, strings=True) as inst:
        inst.load(program)
        inst.run()
        assert inst.strings
    assert out.getvalue() == "port6OR\n"


def test_whole_lines_reach_the_output():
    got = []
    with tarvo.Instance(output=got.append, lines=True) as inst:
        assert inst.lines
        inst.load('FOR I% = 1 TO 2\nPRINT "click "; I%; " at "; I% * 10\nNEXT I%\n'
                  'PRINT "open";\nPRINT " end";\n@\nPRINT "!";\n')
        assert inst.run().code is StopCode.BREAKPOINTEND
        assert got == ["click 1 at 10\n", "click 2 at 20\n"]   # the line begun is held
        inst.flush()
        assert got[2:] == ["open end"]
        inst.run()                                              # and handed over at the end
        assert got[3:] == ["!"]
    pieces = []
    with tarvo.Instance(output=pieces.append) as inst:
        inst.load('PRINT "a"; 1\n')
        inst.run()
    assert pieces == ["a", "1", "\n"]


@pytest.mark.parametrize("make", [
    lambda: ["3\n", "4\n"],
    lambda: io.StringIO("3\n4\n"),
    lambda: iter(["3\n", b"4\n", None, "5\n"]).__next__,
])
def test_input_line_by_line(out, make):
    with tarvo.Instance(output=out, input=make()) as inst:
        inst.load("INPUT A, B\nPRINT A + B\nINPUT C\nPRINT C\n")
        inst.run()
    assert out.getvalue() == "7\n0\n"


def test_an_input_function_replaced_during_its_own_call_stays_alive(out):
    with tarvo.Instance(output=out) as inst:
        def first():
            inst.set_input(["2\n"])
            gc.collect()
            return "1\n"
        inst.set_input(first)
        inst.load("INPUT A\nPRINT A\n")
        inst.run()
    assert out.getvalue() == "1\n"


def test_an_exception_of_the_input_is_raised_after_the_run(out):
    def broken():
        raise OSError("no keyboard")
    with tarvo.Instance(output=out, input=broken) as inst:
        inst.load("INPUT A\nB% = 2\n")
        with pytest.raises(OSError):
            inst.run()
        assert inst["B%"] == 2
        with pytest.raises(TypeError):
            inst.set_input(42)


def test_the_instance_is_a_mapping_of_its_variables(inst):
    assert list(inst) == [] and len(inst) == 0 and bool(inst)
    inst.load('REM "WORDS" and names\nX = 1.5\nDIM G%(2, 3)\nG%(2, 3) = 7\nS$ = "s"\n'
              'IF 1 = 0 THEN UNSET = 1\n')
    inst.run()
    assert list(inst) == ["G%", "S$", "X"] and len(inst) == 3
    assert "X" in inst and "G%" in inst and "UNSET" not in inst and "REM" not in inst
    # A scalar and an array of one name: the name means the scalar.
    inst.create_array("X", 2)
    assert dict(inst) == {"G%": [[0, 0, 0], [0, 0, 7]], "S$": "s", "X": 1.5}
    assert inst["X", 2] == 0.0
    # Names the host makes count; a load that clears forgets them, one that
    # keeps the variables keeps them.
    inst["HOST%"] = 1
    inst.create_array("any name", 2)
    assert set(inst) == {"G%", "S$", "X", "HOST%", "any name"}
    assert inst["any name"] == [0.0, 0.0]
    inst.load("Y = 2\n", clear=False)
    inst.run()
    assert set(inst.keys()) == {"G%", "S$", "X", "HOST%", "any name", "Y"}
    inst.load("Z = 3\n")
    inst.run()
    assert dict(inst.items()) == {"Z": 3.0}
    inst.load("Z = 4\nEND\n")                 # END discards the program's data
    inst.run()
    assert len(inst) == 0
    assert inst == inst and inst != tarvo.Instance() and hash(inst) == hash(inst)


@pytest.mark.parametrize("key", [
    ("B", 0, 1), ("B", -1, 1), ("B", 4, 1), ("B", 1, 5), ("B", 1), ("B", 1, 1, 1),
    "B(0, 1)", "B(4, 1)", "B(1, 5)", "B(1)", "B(-2, 1)",
])
def test_every_index_outside_an_array_is_an_index_error(inst, key):
    inst.create_array("B", 3, 4)
    with pytest.raises(IndexError) as e:
        inst[key]
    assert isinstance(e.value, tarvo.TarvoIndexError)
    with pytest.raises(IndexError):
        inst[key] = 1
    assert key not in inst


def test_places_come_from_the_library(inst):
    inst.load(b"X = 1\rPRINT X\n\rY = 2 +\r\n")   # CR, LF CR and CR LF end one line each
    inst.set_break("PRINT", before=True)
    stop = inst.run()
    assert (stop.code, stop.line, stop.column) == (StopCode.BREAKBEFOREOPERATOR, 2, 1)
    with pytest.raises(tarvo.TarvoSyntaxError) as e:
        inst.run()
    assert (e.value.code, e.value.line, e.value.column) == (5, 3, 8)


def test_skip_line_and_clear_functions(inst, out):
    inst.load("PRINT 1 / 0\nPRINT RND(1) * 0 + 1\n")
    with pytest.raises(TarvoError):
        inst.run()
    inst.skip_line()
    with pytest.raises(tarvo.TarvoSystemError):
        inst.skip_line()                     # no error to go on from
    inst.run()
    assert out.getvalue() == "1\n"
    inst.clear_functions()
    inst.load("PRINT RND(1)\n")
    with pytest.raises(TarvoError) as e:
        inst.run()
    assert e.value.code == 7


def test_check_reads_a_program_without_running_it():
    findings = tarvo.check("INPUT A\nIF A = 1 THEN 240\nPRINT 'open\n")
    assert [(f.line, f.column, f.code, f.warning) for f in findings] == [
        (2, 15, 201, True), (3, 7, 57, False)]
    assert findings[1].message == "String do not have right quote"
    assert tarvo.check("") == [] and tarvo.check(b"PRINT 1\n") == []
    with pytest.raises(TypeError):
        tarvo.check(None)  # type: ignore[arg-type]
