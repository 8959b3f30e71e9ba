"""Runs the Python examples of a Markdown page (docs/python.md) as one
session: a ```python block of ">>>" lines is a doctest whose printed output
must match; any other ```python block is run as it stands. Runs under
pytest (test_docs.py) and alone, where pytest is not installed:

    python bindings/python/tests/docs_examples.py docs/python.md
"""

import doctest
import re
import sys
from typing import Any, Dict, List, Tuple

_BLOCK = re.compile(r"^```python\n(.*?)^```", re.S | re.M)


def run(path: str) -> Tuple[int, int]:
    """(failures, examples) of the page's examples."""
    with open(path, encoding="utf-8") as f:
        page = f.read()
    globs: Dict[str, Any] = {"__name__": "docs_examples"}
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    failures = examples = 0
    for n, block in enumerate(_BLOCK.findall(page)):
        line = page[:page.index(block)].count("\n") + 1
        if block.lstrip().startswith(">>>"):
            test = parser.get_doctest(block, globs, f"{path} block {n + 1}", path, line - 1)
            result = runner.run(test, clear_globs=False)
            globs.update(test.globs)  # a DocTest runs in a copy of the session
            failures += result.failed
            examples += result.attempted
        else:
            exec(compile(block, f"{path}:{line}", "exec"), globs)
            examples += 1
    return failures, examples


def main(argv: List[str]) -> int:
    failures, examples = run(argv[1])
    print(f"{argv[1]}: {examples} examples, {failures} failed")
    return 1 if failures or not examples else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
