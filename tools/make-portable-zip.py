#!/usr/bin/env python3
"""Writes the portable zip: Tonelatch.exe and README.txt, with fixed times and order, so the same
program gives the same zip (and the same hash) on every build.
    make-portable-zip.py ZIP PROGRAM_EXE README_TXT"""
import sys
import zipfile

STAMP = (2026, 1, 1, 0, 0, 0)


def add(archive, name, path, text):
    with open(path, "rb") as source:
        data = source.read()
    if text:  # a read-me opened in Notepad on any Windows
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    entry = zipfile.ZipInfo(name, STAMP)
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.external_attr = 0o644 << 16
    archive.writestr(entry, data)


def main():
    target, program, readme = sys.argv[1:4]
    with zipfile.ZipFile(target, "w") as archive:
        add(archive, "Tonelatch.exe", program, False)
        add(archive, "README.txt", readme, True)


if __name__ == "__main__":
    main()
