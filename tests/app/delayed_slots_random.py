#!/usr/bin/env python3
"""The delayed-slot check reads an executable it is given: on one whose section count is wrong, cut
short or with bytes changed at random (seeded, so a failure comes back) it answers with its own
error or its verdict, never a Python traceback or a long wait (ctest bounds the run).

    delayed_slots_random.py CHECKER EXE DLL... [--cases N] [--seed S]
"""
import argparse
import importlib.util
import io
import random
import sys
from contextlib import redirect_stderr, redirect_stdout

options = argparse.ArgumentParser()
options.add_argument("checker")
options.add_argument("exe")
options.add_argument("dlls", nargs="+")
options.add_argument("--cases", type=int, default=40)
options.add_argument("--seed", type=int, default=48)
arguments = options.parse_args()

spec = importlib.util.spec_from_file_location("check_delayed_slots", arguments.checker)
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)
original = open(arguments.exe, "rb").read()
generator = random.Random(arguments.seed)
scratch = f"{arguments.exe}.random"


def with_section_count(count):
    """The image with its header's section count changed: the table then reads what follows it."""
    image = bytearray(original)
    header = int.from_bytes(image[0x3C:0x40], "little")
    image[header + 6:header + 8] = count.to_bytes(2, "little")
    return image


def damaged(case):
    # First the counts that once sent the reader through the file section after section.
    fixed = [0xFFFF, 0x1111, 97, 96, 0]
    if case < len(fixed):
        return with_section_count(fixed[case])
    image = bytearray(original)
    # Mostly the headers and the first pages, where a wrong byte sends the reader elsewhere.
    for _ in range(generator.randrange(1, 24)):
        at = generator.randrange(min(len(image), 4096) if generator.random() < 0.8 else len(image))
        image[at] = generator.randrange(256)
    if generator.random() < 0.4:
        image = image[:generator.randrange(len(image))]
    return image


for case in range(arguments.cases):
    open(scratch, "wb").write(damaged(case))
    sys.argv = ["check-delayed-slots.py", scratch, *arguments.dlls]
    said = io.StringIO()
    try:
        with redirect_stdout(said), redirect_stderr(said):
            checker.main()
        status = 0
    except SystemExit as end:
        status = 0 if end.code in (None, 0) else 1
    except Exception as error:  # the fault this test is for
        sys.exit(f"case {case} (seed {arguments.seed}): {type(error).__name__}: {error}")
print(f"delayed_slots_random: {arguments.cases} damaged images, each answered (seed {arguments.seed})")
