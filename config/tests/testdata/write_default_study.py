#!/usr/bin/env python3
"""Writes the default study configuration file (default_study.trcfg) from
the documented rules alone, without the program's own writer, so that the
golden file beside it is checked by a second, independent hand.

Usage: write_default_study.py OUTPUT

The document: the configuration frame ('<?xml version="1.0" ?><SorvaneConfig>',
the sections, '<FileVersion>0x20000</FileVersion>', '</SorvaneConfig>'), the
study section written element by element with a line feed after every tag,
then the file form: UTF-16 little-endian with a byte-order mark, and a
Validation element holding the MD5 of the Windows-1252 form of the text,
inserted in front of the root's closing tag.
"""

import hashlib
import sys

STUDY_GUID = "06ede1cd-b8f5-11da-b46d-00123f40712b"
STUDY_NAME = "Default Study"
STUDY_DESC = "Default study configuration data as provided by Plindorex, Inc."
TASK_SCORES = ["Completed with ease", "Completed with difficulty", "Failed to complete"]
MARKER_SCORES = ["Severe", "Medium", "Minor"]
TASK_COUNT = 20
TASK_DESC = "Default task provided by Plindorex, Inc."
TASK_COLOR = 0x00FFFF00

# (type, list position, definition, colour), in the order the defaults are set.
MARKERS = [
    (19, 0, "Start task", 0x0000FF00),
    (5, 1, "End task", 0x000000FF),
    (17, 2, "Quote, User comment", 0x00800080),
    (24, 3, "Error, Unexpected action", 0x0000FFFF),
    (8, 4, "User needs help", 0x00FF0000),
    (15, 5, "Observation", 0x00FF00FF),
    (16, 6, "Participant prompted", 0x00FFFF00),
    (22, 7, "Video clip", 0x000080FF),
]
MARKER_BUCKETS = 47


def escape(text):
    # The five references first, then the named entities; the default texts
    # hold none of the characters, which this script checks instead.
    for ch in "&<>\"'":
        assert ch not in text, text
    assert all(ord(c) < 0x80 for c in text), text
    return text


def leaf(name, value):
    return "<%s>%s</%s>\n" % (name, value, name)


def hex_value(n):  # type code 5
    return "0x%X" % n


def colour(n):  # type code 9
    return "0x%08X" % n


def score_scale(wrapper, names):
    out = "<%s>\n<ScoreConfig>\n" % wrapper
    out += leaf("ScoreCount", "%d" % len(names))
    out += leaf("ScoreOneBased", "0")
    for name in names:
        out += leaf("ScoreName", escape(name))
    return out + "</ScoreConfig>\n</%s>\n" % wrapper


def tasks():
    out = "<TaskDefinitionConfig>\n" + leaf("Count", "%d" % TASK_COUNT)
    for i in range(TASK_COUNT):
        out += "<Item>\n"
        out += leaf("TaskID", "%u" % i)
        out += leaf("OptimumTime", "-1")
        out += leaf("ChanceOfError", "-1")
        out += leaf("Name", escape("Task %d" % (i + 1)))
        out += leaf("Description", escape(TASK_DESC))
        out += leaf("Instructions", "")
        out += leaf("Color", colour(TASK_COLOR))
        out += "</Item>\n"
    return out + "</TaskDefinitionConfig>\n"


def marker_hash(key):
    # The class library's hash of an integer key: one Park-Miller step.
    q, r = divmod(key, 127773)
    r = 16807 * r - 2836 * q
    if r < 0:
        r += 2147483647
    return r


def marker_visiting_order():
    # A map of 47 buckets visited bucket by bucket; a new entry goes to the
    # front of its bucket.
    buckets = [[] for _ in range(MARKER_BUCKETS)]
    for marker in MARKERS:
        buckets[marker_hash(marker[0]) % MARKER_BUCKETS].insert(0, marker)
    return [m for bucket in buckets for m in bucket]


def marker_list():
    # A container written as the text value of one element: the first child
    # follows the opening tag on its line.
    items = leaf("Count", hex_value(len(MARKERS)))
    for mtype, position, definition, colour_ref in marker_visiting_order():
        entry = leaf("ListCtrlPosition", hex_value(position))
        entry += leaf("Type", hex_value(mtype))
        entry += leaf("Definition", escape(definition))
        entry += leaf("ColorRef", colour(colour_ref))
        items += leaf("Marker", entry)
    return leaf("MarkerList", items)


def survey():
    out = "<UserSurveyConfig>\n"
    out += leaf("UserSurveyInstructions", "")
    out += leaf("UserSurveyType", hex_value(0))
    out += leaf("Count", "0")
    out += "</UserSurveyConfig>\n"
    out += "<UserSurveyAnswer>\n" + leaf("Count", "0") + "</UserSurveyAnswer>\n"
    return out


def study_section():
    out = "<StudyConfig>\n"
    out += leaf("StudyGUID", STUDY_GUID)
    out += leaf("StudyName", escape(STUDY_NAME))
    out += leaf("StudyDesc", escape(STUDY_DESC))
    out += score_scale("TaskScoreConfig", TASK_SCORES)
    out += tasks()
    out += score_scale("MarkerScoreConfig", MARKER_SCORES)
    out += marker_list()
    out += survey()
    return out + "</StudyConfig>\n"


def document():
    return ('<?xml version="1.0" ?><SorvaneConfig>' + study_section() +
            leaf("FileVersion", hex_value(0x20000)) + "</SorvaneConfig>")


def file_form(text):
    digest = hashlib.md5(text.encode("cp1252")).hexdigest()
    insert_at = text.rindex("<")
    text = text[:insert_at] + "<Validation>%s</Validation>" % digest + text[insert_at:]
    return b"\xff\xfe" + text.encode("utf-16-le")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], "wb") as out:
        out.write(file_form(document()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
