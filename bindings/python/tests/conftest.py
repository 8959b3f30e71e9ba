"""Fixtures the tests share: an instance whose console output is kept."""

import io

import pytest

import tarvo


@pytest.fixture
def out():
    return io.StringIO()


@pytest.fixture
def inst(out):
    with tarvo.Instance(output=out) as i:
        yield i
