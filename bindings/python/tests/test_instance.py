"""An instance's program, runs and stops, variables, console and limits."""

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
    with pytest.raises(TarvoError) as e:
        inst["B(0, 1)"]
    assert e.value.code == 29
    with pytest.raises(TarvoError) as e:
        inst["B", 4, 1]
    assert e.value.code == 59
    with pytest.raises(IndexError):
        inst["B", 1]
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
    with pytest.raises(TarvoError) as e:
        inst["S$"] = 5
    assert e.value.code == 52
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
        with pytest.raises(TarvoError) as e:
            inst.run()
        assert e.value.code == 84
        inst.load('DIM A$(3000)\nFOR I% = 1 TO 3000\nA$(I%) = "0123456789012345678901234567890"\nNEXT I%\n')
        with pytest.raises(TarvoError) as e:
            inst.run_to_end()
        assert e.value.code == 83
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


def test_messages_and_version():
    assert tarvo.message(0) == "End programm OK"
    assert tarvo.message(11) == "System error. Please contact your dealer"
    assert tarvo.version() == 150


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
