#!/usr/bin/env python3
"""Writes golden search profile files (".mgrsrch") and criteria blobs.

An independent writer of the byte forms, built from their description and
not from the program's code, so the tests can compare the program's output
with cmp. Usage: mgrsrch_golden.py OUTPUT_FOLDER
"""
import os
import struct
import sys
import uuid


def dword(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def word(value):
    return struct.pack("<H", value)


def text(value):
    """Archive text: FF, FE FF, the length in UTF-16 units, UTF-16LE units."""
    units = value.encode("utf-16-le")
    length = len(units) // 2
    out = b"\xff\xfe\xff"
    if length < 0xFF:
        out += bytes([length])
    elif length < 0xFFFE:
        out += b"\xff" + word(length)
    else:
        out += b"\xff\xff\xff" + dword(length)
    return out + units


def guid(braced):
    return uuid.UUID(braced).bytes_le


MOUSE = "{87DFC9CA-BFBA-47A0-8A0F-60ED99813CA3}"
KEYB = "{008D470B-493C-4974-9BD6-1112D90AC68B}"

VT_UI1 = 17


def record_blob(a, b, allow_all, items, search):
    out = dword(0x00010000) + dword(a) + dword(b) + bytes([1 if allow_all else 0])
    out += dword(len(items)) + b"".join(dword(i) for i in items)
    units = search.encode("utf-16-le")
    return out + dword(len(units) // 2) + units


def marker_blob(types, place, case, substring, field, allow_all, search):
    mask = 0
    for t in types:
        mask |= 1 << (t % 32)
    flags = (0x1 if case else 0) | (0 if substring else 0x2)
    flags |= (0x800 if field & 1 else 0) | (0x1000 if field & 2 else 0) | (0x2000 if field & 4 else 0)
    contents = (0x1 if mask else 0) | (0x10 if search else 0)
    units = search.encode("utf-16-le")
    out = dword(0x00010000) + dword(mask) + dword(place) + dword(flags) + bytes([1 if allow_all else 0])
    out += dword(contents) + dword(len(units) // 2) + units
    return out + dword(0) + b"\x00" + dword(0)


def base_form(type_code, active, search="", case=False, substring=True, allow_all=True):
    return (dword(type_code) + dword(1 if active else 0) + text(search) + dword(1 if case else 0)
            + dword(1 if substring else 0) + dword(1 if allow_all else 0))


def app_form(allow_all, names):
    out = base_form(9, True, allow_all=allow_all) + text("AppNames") + dword(len(names))
    return out + b"".join(text(n) for n in names)


def criteria_with_data(stream, active, data):
    return (guid(stream) + bytes([1 if active else 0]) + word(VT_UI1) + dword(1) + dword(1) + dword(0)
            + dword(len(data) - 1) + data)


def criteria_without_data(stream, active):
    return guid(stream) + bytes([1 if active else 0]) + word(0) + dword(0) + dword(0)


def query(name, version, apps_allow_all, apps, rest):
    out = text("SRH") + text("QueryData") + dword(version) + text(name)
    out += text("QD_TIME") + text("QD_APPLICATION") + app_form(apps_allow_all, apps)
    return out + rest


def older_records(with_chat):
    """The seven (or nine) per-kind records of an older query."""
    out = text("QD_WEBPAGE_CHANGE") + base_form(1, True, "shop") + dword(2)
    out += text("QD_ACTIVE_ACC") + base_form(2, False) + dword(0) + dword(50) + dword(1)
    out += text("QD_MOUSE") + base_form(3, True, allow_all=False) + dword(1) + dword(4)
    out += text("QD_KEYBOARD") + base_form(4, True, "ab", allow_all=False) + text("vkeys")
    out += dword(2) + dword(0x41) + dword(0x42) + dword(2) + dword(0) + dword(0x7EFFFFFF)
    out += text("QD_TEXT") + base_form(5, True, "Total", case=True) + dword(3)
    out += text("QD_MARKER") + base_form(6, True) + text("MarkerTypes") + dword(2) + dword(1) + dword(33)
    out += dword(7) + dword(3)
    out += text("QD_SEGMENT") + base_form(7, True) + dword(1)
    if with_chat:
        out += text("QD_CHAT") + base_form(10, True, "hello") + dword(1) + dword(4)
        out += text("QD_INSTR_TXT") + base_form(11, True)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    eof = text("EOF")
    mouse = record_blob(1, 4, False, [], "Save")
    files = {
        "empty_group_A.mgrsrch": text("GRP") + text("A") + eof,
        "no_groups.mgrsrch": eof,
        "profile_two_apps.mgrsrch": query(
            "Two apps", 0x00020000, False, ["Notepad", "Calc"],
            dword(2) + criteria_with_data(MOUSE, True, mouse) + criteria_without_data(KEYB, False)) + eof,
        "older_10200.mgrsrch": text("GRP") + text("Old")
        + query("Seven", 0x00010200, True, [], older_records(False)) + eof,
        "older_10300.mgrsrch": text("GRP") + text("Old")
        + query("Nine", 0x00010300, True, [], older_records(True)) + eof,
        "newer_20001.mgrsrch": text("GRP") + text("New")
        + query("Newer", 0x00020001, True, [], dword(0)) + eof,
        "mouse_blob.bin": mouse,
        "keyb_blob.bin": record_blob(0, 2, False, [0x41, 0x42], "ab"),
        # Keys A and B with Ctrl chosen in the keystroke set-up dialog.
        "keyb_ctrl_blob.bin": record_blob(0, 8, False, [0x41, 0x42], ""),
        "marker_1_33_blob.bin": marker_blob([1, 33], 3, False, True, 7, True, ""),
        "marker_empty_blob.bin": marker_blob([], 3, False, True, 7, True, ""),
        "web_blob.bin": record_blob(129, 2, True, [], "shop"),
        "text_blob.bin": record_blob(1, 3, True, [], "Total"),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
