#!/usr/bin/env python3
"""Fails when a function in the given folders runs over LIMIT lines, naming each one.

A function is a definition that starts at the left margin (not a namespace, class, struct, enum or union)
and ends at the first closing brace back at the left margin; its length counts both lines. The scene
builders and the executable's main are meant to read as short, named steps.
"""
import pathlib
import re
import sys

LIMIT = 80
NOT_A_FUNCTION = re.compile(r"^(namespace|class|struct|enum|union|extern|template\s*<[^>]*>\s*(class|struct))\b")


def long_functions(path, limit):
    lines = path.read_text().split("\n")
    start = None
    pending = None  # a signature that goes on over the next lines
    for number, line in enumerate(lines, 1):
        if start is None:
            at_margin = line and not line[0].isspace() and not line.startswith(("}", "#", "/"))
            head = line.rstrip()
            if at_margin and NOT_A_FUNCTION.match(head):
                pending = None
            elif at_margin and head.endswith("{") and "=" not in head.split("(")[0]:
                start, pending = (number, head), None
            elif at_margin and "(" in head and not head.endswith(";"):
                pending = (number, head)
            elif pending and head.endswith("{"):
                start, pending = pending, None
            elif head.endswith(";"):
                pending = None
        elif line.startswith("}"):
            length = number - start[0] + 1
            if length > limit:
                yield start[0], length, start[1].strip()
            start = None


def main(folders, limit=LIMIT):
    found = False
    for folder in folders:
        for path in sorted(pathlib.Path(folder).glob("*.cpp")):
            for line, length, head in long_functions(path, limit):
                print(f"{path}:{line}: {length} lines, more than {limit}: {head}")
                found = True
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:] or ["scenes", "app"]))
