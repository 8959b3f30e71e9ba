"""The examples of docs/python.md run and print what the page says."""

import pathlib

import pytest

from docs_examples import run

PAGE = pathlib.Path(__file__).resolve().parents[3] / "docs" / "python.md"


@pytest.mark.skipif(not PAGE.is_file(), reason="outside the source tree")
def test_the_guide_s_examples():
    failures, examples = run(str(PAGE))
    assert examples > 10 and failures == 0
