#!/usr/bin/env python3
"""Checks that every function an executable loads at first use starts out pointing into its code.

    tools/check-delayed-slots.py EXE DLL...

A delayed import's slot holds the address of a small loader until the first call replaces it with
the function's. A linker that drops that loader leaves the slot 0, and the first call jumps there
(a 32-bit GNU ld does so for a function reached only through a dllimport declaration). The image
names no delayed imports in its directory, so their descriptors are found by their DLL's name.
Exits 1, naming each slot that points elsewhere, or a DLL whose descriptor is not found.
"""
import struct
import sys

KExecute = 0x20000000


def fail(text):
    sys.exit(f"check-delayed-slots: {text}")


class TImage:
    def __init__(self, path):
        self.data = open(path, "rb").read()
        if self.data[:2] != b"MZ":
            fail(f"{path} is no Windows executable")
        header = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[header:header + 4] != b"PE\0\0":
            fail(f"{path} is no Windows executable")
        sections, optional_size = struct.unpack_from("<H12xH", self.data, header + 6)
        # The loader takes no more than 96; a larger count is a damaged header, whose "sections"
        # would be scanned to the end of the file one after another.
        if sections > 96:
            fail(f"{path} claims {sections} sections")
        optional = header + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        self.wide = magic == 0x20B
        self.base = struct.unpack_from("<Q" if self.wide else "<I", self.data, optional + (24 if self.wide else 28))[0]
        self.sections = []
        for index in range(sections):
            at = optional + optional_size + 40 * index
            size, address, raw_size, raw_at = struct.unpack_from("<4I", self.data, at + 8)
            flags = struct.unpack_from("<I", self.data, at + 36)[0]
            # A file cut short holds only part of its sections: read no further than it goes.
            raw_size = max(0, min(raw_size, len(self.data) - raw_at))
            self.sections.append((address, max(size, raw_size), raw_size, raw_at, flags))

    def section_of(self, rva):
        for section in self.sections:
            if section[0] <= rva < section[0] + section[1]:
                return section
        return None

    def read(self, rva, size):
        section = self.section_of(rva)
        if not section or rva - section[0] + size > section[2]:
            return None
        at = section[3] + rva - section[0]
        return self.data[at:at + size]

    def text(self, rva):
        section = self.section_of(rva)
        if not section:
            return None
        at = section[3] + rva - section[0]
        end = self.data.find(b"\0", at, section[3] + section[2])
        return self.data[at:end].decode("latin-1") if end >= 0 else None

    def descriptors(self, dll):
        """The delay-import descriptors (attributes 1, then the DLL name's RVA) that name dll."""
        scanned = set()  # each place of the file once, whichever sections claim it
        for address, _, raw_size, raw_at, _ in self.sections:
            for offset in range(0, raw_size - 32 + 1, 4):
                if raw_at + offset in scanned:
                    continue
                scanned.add(raw_at + offset)
                attributes, name = struct.unpack_from("<2I", self.data, raw_at + offset)
                if attributes != 1 or not self.section_of(name):
                    continue
                named = self.text(name)
                if named and named.lower() == dll.lower():
                    yield struct.unpack_from("<8I", self.data, raw_at + offset)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    try:
        image = TImage(sys.argv[1])
    except OSError as error:
        fail(f"cannot read {sys.argv[1]}: {error.strerror}")
    except struct.error:
        fail(f"{sys.argv[1]} ends inside its own headers")
    slot_size = 8 if image.wide else 4
    slot_format = "<Q" if image.wide else "<I"
    bad, checked = [], 0
    for dll in sys.argv[2:]:
        found = False
        for descriptor in image.descriptors(dll):
            address_table, name_table = descriptor[3], descriptor[4]
            for index in range(4096):
                entry = image.read(name_table + index * slot_size, slot_size)
                slot = image.read(address_table + index * slot_size, slot_size)
                if entry is None or slot is None:
                    fail(f"the delayed imports of {dll} run past the image")
                name_rva = struct.unpack(slot_format, entry)[0]
                if name_rva == 0:
                    break
                found = True
                function = image.text(name_rva + 2) if not name_rva >> (slot_size * 8 - 1) else f"#{name_rva & 0xFFFF}"
                target = struct.unpack(slot_format, slot)[0] - image.base
                section = image.section_of(target) if target >= 0 else None
                checked += 1
                if not section or not section[4] & KExecute:
                    bad.append(f"{dll} {function} starts out at {target + image.base:#x}, outside the program's code")
        if not found:
            bad.append(f"no delayed imports of {dll} found in the image")
    for line in bad:
        print(f"check-delayed-slots: {line}")
    if bad:
        sys.exit(1)
    print(f"check-delayed-slots: {checked} delayed functions, each starting at its loader")


if __name__ == "__main__":
    main()
