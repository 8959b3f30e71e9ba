#!/usr/bin/env python3
"""guide_example.py - checks that the first code block under a heading of a
guide is, byte for byte, the example file the tests build and run.

Usage: guide_example.py GUIDE.md "Heading" FILE
"""
import sys


def block_under(guide: str, heading: str) -> str:
    lines = guide.split("\n")
    start = next(i for i, line in enumerate(lines)
                 if line.startswith("#") and line.lstrip("#").strip() == heading)
    opening = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("```"))
    closing = next(i for i in range(opening + 1, len(lines)) if lines[i].startswith("```"))
    return "\n".join(lines[opening + 1:closing]) + "\n"


def main() -> int:
    guide_path, heading, example_path = sys.argv[1:4]
    with open(guide_path, encoding="utf-8") as f:
        shown = block_under(f.read(), heading)
    with open(example_path, encoding="utf-8") as f:
        example = f.read()
    if shown != example:
        print(f"the code under '{heading}' in {guide_path} differs from {example_path}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
