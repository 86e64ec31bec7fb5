#!/usr/bin/env python3
"""Reference files for the data-set tests, made and read with Python's standard library.

    tools/dataset-reference.py make DIR    writes DIR/records.xml and DIR/unknown-field.xml
                                           (xml.etree, UTF-8)
    tools/dataset-reference.py check DIR   reads DIR/export.csv, which the tests wrote, with the
                                           csv module and compares it with what they were given
"""
import csv
import os
import sys
import xml.etree.ElementTree as tree

RECORDS = [("\u00c5sa \u00d6berg", "3", "2013-07-28 22:03:34"), ("\u65e5\u672c", "-7", "2024-02-29"), ("plain", "0", "")]


def make(folder):
    os.makedirs(folder, exist_ok=True)
    # The check reads only what this run's tests write.
    if os.path.exists(os.path.join(folder, "export.csv")):
        os.remove(os.path.join(folder, "export.csv"))
    root = tree.Element("records")
    for name, count, when in RECORDS:
        record = tree.SubElement(root, "record")
        for field, value in (("Name", name), ("Count", count), ("When", when)):
            tree.SubElement(record, field).text = value
    tree.ElementTree(root).write(os.path.join(folder, "records.xml"), encoding="utf-8", xml_declaration=True)
    root = tree.Element("records")
    record = tree.SubElement(root, "record")
    tree.SubElement(record, "Name").text = "first"
    tree.SubElement(record, "Colour").text = "blue"
    tree.ElementTree(root).write(os.path.join(folder, "unknown-field.xml"), encoding="utf-8", xml_declaration=True)


def check(folder):
    path = os.path.join(folder, "export.csv")
    raw = open(path, "rb").read()
    problems = []
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.append("a byte-order mark")
    if raw.count(b"\r\n") != 4 or raw.replace(b"\r\n", b"").count(b"\n"):
        problems.append("line ends other than four CR LF")
    with open(path, newline="", encoding="cp1252") as file:
        rows = list(csv.reader(file, skipinitialspace=True))
    expected = [["a", "b c", "\u00e5\u00e4\u00f6", ""], ["1", "x y", "\u00f6", ""]] + [["1", "x y", "\u00f6", ""]] * 2
    if rows != expected:
        problems.append(f"rows {rows!r}, expected {expected!r}")
    if problems:
        sys.exit("export.csv: " + "; ".join(problems))
    print("export.csv: 4 rows as expected, CR LF line ends, no byte-order mark")


if __name__ == "__main__":
    {"make": make, "check": check}[sys.argv[1]](sys.argv[2])
