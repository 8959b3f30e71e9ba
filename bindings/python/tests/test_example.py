"""The example host in examples/python runs and says what it should."""

import pathlib
import runpy

EXAMPLE = pathlib.Path(__file__).resolve().parents[3] / "examples" / "python" / "quiz.py"


def test_quiz_example(capsys):
    runpy.run_path(str(EXAMPLE), run_name="__main__")
    out = capsys.readouterr().out
    assert out.count("what is ") == 3
    assert "score: 2 of 3\nthe host read SCORE% = 2\n" in out
    assert "variables: A% = 2, ANSWER% = 11, B% = 9, Q% = 4, SCORE% = 2\n" in out
    assert out.endswith("error: 1:6: PICK%: the highest number must be 1 or more [error 23]\n")
