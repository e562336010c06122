#!/usr/bin/env python3
"""Checks over the committed reading tables and their record of sources:
python3 check_yy_table.py DATA_DIR (the folder of yy.tsv, cy.tsv, jyutping.txt, SOURCES.tsv, README.md)"""

import hashlib
import os
import re
import sys
import unicodedata
import unittest

# The syllable table is read as the data derivation reads it (the tools' voxlinga_sources,
# found through PYTHONPATH); what a syllable is, is worked out here on its own, so that the
# check does not restate the derivation's pattern.
from voxlinga_sources import read_syllable_table


TABLE = {}


def is_jyutping(py):
    """Split off the tone, then try every initial (or none) against the finals."""
    if len(py) < 2 or py[-1] not in TABLE["tones"]:
        return False
    body = py[:-1]
    if body in TABLE["nasals"]:
        return True
    for initial in [""] + TABLE["initials"]:
        if body.startswith(initial) and body[len(initial):] in TABLE["finals"]:
            return True
    return False


# Main reading (first row) of characters whose everyday reading is not in doubt.
MAIN_READINGS = [
    ("one", "一", "jat1"), ("possessive", "的", "dik1"), ("be", "係", "hai6"),
    ("go", "行", "hang4"), ("long", "長", "coeng4"), ("finish", "了", "liu5"),
    ("and", "和", "wo4"), ("happy", "樂", "lok6"), ("middle", "中", "zung1"),
    ("good", "好", "hou2"), ("person", "人", "jan4"), ("big", "大", "daai6"),
    ("sky", "天", "tin1"), ("word", "字", "zi6"), ("for", "為", "wai4"),
    ("book", "書", "syu1"), ("I", "我", "ngo5"), ("you", "你", "nei5"),
    ("he", "佢", "keoi5"), ("possessive colloquial", "嘅", "ge3"),
    ("will", "會", "wui5"), ("way", "樣", "joeng2"),
    ("this", "這", "ze5"),
    ("zero", "〇", "ling4"),
    # Sentence particles alone say what they say at a clause end.
    ("particle question", "呀", "aa4"), ("particle obviousness", "囖", "lo1"),
    ("particle only", "唧", "zek1"), ("particle question or topic", "呢", "ne1"),
    ("particle question simplified", "吗", "maa3"),
    # Simplified forms read like the traditional form they stand for.
    ("long simplified", "长", "coeng4"), ("for simplified", "为", "wai4"),
    ("book simplified", "书", "syu1"), ("happy simplified", "乐", "lok6"),
    ("send simplified", "发", "faat3"), ("plural simplified", "们", "mun4"),
    ("say simplified", "说", "syut3"), ("how many simplified", "几", "gei2"),
    ("wide simplified", "广", "gwong2"), ("body simplified", "体", "tai2"),
    ("child simplified", "儿", "ji4"), ("question simplified", "么", "mo1"),
    ("only simplified", "只", "zi2"), ("this simplified", "这", "ze5"),
    # Compatibility ideograph read like its unified equivalent.
    ("compatibility inside", "\uf9e7", "leoi5"),
]

# Secondary readings that must survive next to the main one.
OTHER_READINGS = [
    ("walk", "行", "haang4"), ("row", "行", "hong4"), ("grow", "長", "zoeng2"),
    ("heavy", "重", "cung5"), ("music", "樂", "ngok6"), ("hit target", "中", "zung3"),
    ("like", "好", "hou3"), ("only classifier", "只", "zek3"),
]

# Cantonese characters beyond code page 936 are in the table, with their main reading.
BEYOND_CP936 = [("particle ga", "\u35ce", "gaa3"), ("particle gaa", "\U000210C9", "gaa3"),
                ("lift", "\U000282E2", "lip1"), ("this", "\U00020D71", "ji1"),
                ("lick", "\U000269F2", "loe1")]

# Sentence particles that Rime spells with a bare "a" take the standard spelling said the
# same way (same initial and tone), and the bare one is gone from their readings.
PARTICLES = [("assertion", "\u35ce", "gaa3", "ga3"), ("done", "嘞", "laak3", "la3"),
             ("change of state", "嚹", "laa3", "la4"), ("emphasis", "喇", "laa3", "la3"),
             ("only", "咋", "zaa3", "za3"), ("question", "嗎", "maa3", "ma3"),
             ("request", "啦", "laa1", "la1"), ("softener", "吖", "aa1", "a1")]

# Words that end in such a particle, as cy.tsv reads them.
PARTICLE_WORDS = [("走嘞", "zau2 laak3"), ("你幾好嗎", "nei5 gei2 hou2 maa3"),
                  ("你几好吗", "nei5 gei2 hou2 maa3"), ("真嘎", "zan1 gaa4"), ("你坐啦", "nei5 co5 laa1")]


def bare_with_standard(readings):
    """The bare-"a" spellings among readings that a standard reading says the same way."""
    def parts(py):
        for initial in [""] + TABLE["initials"]:
            if py[:-1].startswith(initial) and py[len(initial):-1] in TABLE["finals"]:
                yield initial, py[len(initial):-1], py[-1]
    out = []
    for py in readings:
        for initial, final, tone in parts(py):
            if final == "a" and any(initial + f + tone in readings for f in ("aa", "aak", "ak")):
                out.append(py)
    return out


# What is no Chinese character never reaches the table.
ABSENT = [("Korean", "\uac00"), ("Latin", "a")]


# Each file the derivation reads, with the Debian package it must come from.
STAMP_INPUTS = [("jyut6ping3.chars.dict.yaml", "rime-data-jyut6ping3"),
                ("jyut6ping3.words.dict.yaml", "rime-data-jyut6ping3"),
                ("essay-cantonese.txt", "rime-data-jyut6ping3"),
                ("Unihan_Readings.txt.bz2", "unicode-data"),
                ("Unihan_Variants.txt.bz2", "unicode-data")]
STAMP_COLUMNS = "role\tfile\tpackage\tversion\tsha256"
SHA256 = re.compile(r"^[0-9a-f]{64}$")
DEBIAN_VERSION = re.compile(r"^[0-9][A-Za-z0-9.+~:-]*$")


def stamp_problems(text):
    """What is wrong with the text of a SOURCES.tsv: comment lines, the column names, then
    `read` rows (file, Debian package, version, SHA-256) and `wrote` rows (table, -, -, SHA-256)."""
    if not text.endswith("\n") or "\r" in text:
        return ["not lines ending in \\n"]
    lines = text.split("\n")[:-1]
    comments = 0
    while comments < len(lines) and lines[comments].startswith("#"):
        comments += 1
    if comments == 0:
        return ["no comment says what the file is"]
    if lines[comments:comments + 1] != [STAMP_COLUMNS]:
        return ["no column names after the comments"]
    problems, files = [], set()
    for number, line in enumerate(lines[comments + 1:], comments + 2):
        fields = line.split("\t")
        if len(fields) != 5:
            problems.append("line %d: not 5 fields" % number)
            continue
        role, name, package, version, digest = fields
        if role == "read":
            if not re.match(r"^[a-z0-9][a-z0-9.+-]+$", package) or not DEBIAN_VERSION.match(version):
                problems.append("line %d: no Debian package and version" % number)
        elif role == "wrote":
            if (package, version) != ("-", "-"):
                problems.append("line %d: a table written with a package" % number)
        else:
            problems.append("line %d: role %r" % (number, role))
        if not name or name in files:
            problems.append("line %d: file %r missing or named twice" % (number, name))
        if not SHA256.match(digest):
            problems.append("line %d: %r is no SHA-256" % (number, digest))
        files.add(name)
    if not any(line.startswith("wrote\t") for line in lines):
        problems.append("no table written")
    return problems


def stamp_rows(text):
    """(role, file) -> (package, version, sha256) of a well-formed SOURCES.tsv."""
    lines = [line for line in text.split("\n")[:-1] if not line.startswith("#")][1:]
    return {tuple(fields[:2]): tuple(fields[2:]) for fields in (line.split("\t") for line in lines)}


def readme_versions(text):
    """package -> version, as README.md names them: `package` `version`."""
    return dict(re.findall(r"`([a-z0-9][a-z0-9.+-]*)` `([0-9][A-Za-z0-9.+~:-]*)`", text))


def load(path):
    with open(path, "rb") as f:
        return f.read()


class YyTable(unittest.TestCase):
    raw = b""

    @classmethod
    def setUpClass(cls):
        cls.raw = load(PATH)
        cls.text = cls.raw.decode("utf-8")
        cls.rows = [line.split("\t") for line in cls.text.split("\n")[:-1]]
        cls.readings = {}
        for hz, py in (r for r in cls.rows if len(r) == 2):
            cls.readings.setdefault(hz, []).append(py)

    def test_plain_utf8_lines(self):
        self.assertFalse(self.raw.startswith(b"\xef\xbb\xbf"), "byte-order mark")
        self.assertNotIn(b"\r", self.raw)
        self.assertTrue(self.raw.endswith(b"\n"))
        for number, row in enumerate(self.rows, 1):
            with self.subTest(line=number):
                self.assertEqual(len(row), 2, row)
                self.assertRegex(row[1], r"^[a-z]+[1-6]$")

    def test_hz_is_one_ideograph_or_cp936_double_byte_character(self):
        for number, row in enumerate(self.rows, 1):
            with self.subTest(line=number, hz=row[0]):
                self.assertEqual(len(row[0]), 1)
                if not unicodedata.name(row[0], "").startswith("CJK "):
                    self.assertEqual(len(row[0].encode("cp936")), 2)

    def test_py_is_jyutping(self):
        bad = sorted({py for _, py in self.rows if not is_jyutping(py)})
        self.assertEqual(bad, [])

    def test_checker_itself(self):
        cases = [("jat1", True), ("ngo5", True), ("hng6", True), ("m4", True),
                 ("gwaang1", True), ("jyut6", True), ("saa1 aa6", False),
                 ("pet1", False), ("bm1", False), ("hai7", False), ("Hai6", False),
                 ("ng", False), ("gwok3", True), ("zoet2", False)]
        for py, expected in cases:
            with self.subTest(py=py):
                self.assertEqual(is_jyutping(py), expected)

    def test_no_duplicate_pairs(self):
        seen = set()
        for number, row in enumerate(self.rows, 1):
            pair = tuple(row)
            with self.subTest(line=number):
                self.assertNotIn(pair, seen)
            seen.add(pair)

    def test_readings_of_a_character_adjacent_in_code_point_order(self):
        previous = None
        for number, row in enumerate(self.rows, 1):
            hz = row[0]
            if previous is not None and hz != previous:
                with self.subTest(line=number):
                    self.assertGreater(ord(hz), ord(previous))
            previous = hz

    def test_main_readings(self):
        for name, hz, py in MAIN_READINGS:
            with self.subTest(name):
                self.assertEqual(self.readings.get(hz, [None])[0], py)

    def test_other_readings_kept(self):
        for name, hz, py in OTHER_READINGS:
            with self.subTest(name):
                self.assertIn(py, self.readings.get(hz, [])[1:])

    def test_characters_beyond_cp936(self):
        for name, hz, py in BEYOND_CP936:
            with self.subTest(name):
                self.assertEqual(self.readings.get(hz, [None])[0], py)

    def test_particles_in_standard_spelling(self):
        for name, hz, main, bare in PARTICLES:
            with self.subTest(name):
                self.assertEqual(self.readings.get(hz, [None])[0], main)
                self.assertNotIn(bare, self.readings[hz])

    def test_no_bare_spelling_beside_its_standard_one(self):
        found = {hz: bare_with_standard(pys) for hz, pys in self.readings.items()}
        self.assertEqual({hz: pys for hz, pys in found.items() if pys}, {})

    def test_no_other_characters(self):
        for name, hz in ABSENT:
            with self.subTest(name):
                self.assertNotIn(hz, self.readings)


class CyTable(unittest.TestCase):
    def test_every_word_reading_is_a_reading_of_its_character(self):
        readings = {}
        with open(PATH, encoding="utf-8") as f:
            for line in f:
                hz, py = line.rstrip("\n").split("\t")
                readings.setdefault(hz, set()).add(py)
        missing = []
        with open(WORDS_PATH, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                word, codes, frequency = line.rstrip("\n").split("\t")
                syllables = codes.split(" ")
                self.assertGreater(len(word), 1, number)
                self.assertEqual(len(syllables), len(word), number)
                self.assertTrue(frequency.isdigit(), number)
                missing += ["%s %s (%s)" % (c, s, word) for c, s in zip(word, syllables)
                            if s not in readings.get(c, ())]
        self.assertEqual(missing[:20], [])

    def test_particles_in_words(self):
        words = {}
        with open(WORDS_PATH, encoding="utf-8") as f:
            for line in f:
                word, codes, _ = line.rstrip("\n").split("\t")
                words[word] = codes
        for word, codes in PARTICLE_WORDS:
            with self.subTest(word):
                self.assertEqual(words.get(word), codes)


class SourcesStamp(unittest.TestCase):
    """SOURCES.tsv: what the committed tables were derived from."""

    @classmethod
    def setUpClass(cls):
        cls.text = load(STAMP_PATH).decode("utf-8")
        cls.rows = stamp_rows(cls.text)

    def test_well_formed(self):
        self.assertEqual(stamp_problems(self.text), [])

    def test_checker_itself(self):
        head = "# what\n" + STAMP_COLUMNS + "\n"
        read = "read\tessay-cantonese.txt\trime-data-jyut6ping3\t0.0~git20230209-2\t" + "a" * 64 + "\n"
        wrote = "wrote\tyy.tsv\t-\t-\t" + "b" * 64 + "\n"
        cases = [("whole", head + read + wrote, True),
                 ("no comment", STAMP_COLUMNS + "\n" + read + wrote, False),
                 ("no column names", "# what\n" + read + wrote, False),
                 ("no table written", head + read, False),
                 ("short digest", head + read.replace("a" * 64, "a" * 63) + wrote, False),
                 ("no package", head + read.replace("rime-data-jyut6ping3", "-") + wrote, False),
                 ("no version", head + read.replace("0.0~git20230209-2", "") + wrote, False),
                 ("table with a package", head + read + wrote.replace("\t-\t-", "\tp\t1"), False),
                 ("file twice", head + read + read + wrote, False),
                 ("other role", head + read.replace("read", "took", 1) + wrote, False),
                 ("four fields", head + read + "wrote\tyy.tsv\t-\t" + "b" * 64 + "\n", False),
                 ("carriage returns", (head + read + wrote).replace("\n", "\r\n"), False)]
        for name, text, good in cases:
            with self.subTest(name):
                self.assertEqual(stamp_problems(text) == [], good, stamp_problems(text))

    def test_every_source_from_its_package(self):
        read = {name: package for (role, name), (package, _, _) in self.rows.items() if role == "read"}
        for name, package in STAMP_INPUTS:
            with self.subTest(name):
                self.assertEqual(read.get(name), package)

    def test_versions_are_those_the_readme_names(self):
        with open(README_PATH, encoding="utf-8") as f:
            named = readme_versions(f.read())
        stamped = {package: version for (role, _), (package, version, _) in self.rows.items()
                   if role == "read"}
        self.assertEqual(stamped, named)

    def test_belongs_to_the_committed_tables(self):
        wrote = {name: digest for (role, name), (_, _, digest) in self.rows.items() if role == "wrote"}
        tables = {os.path.basename(path): hashlib.sha256(load(path)).hexdigest()
                  for path in (PATH, WORDS_PATH)}
        self.assertEqual(wrote, tables)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: check_yy_table.py DATA_DIR")
    DATA_DIR = sys.argv.pop(1)
    TABLE.update(read_syllable_table(os.path.join(DATA_DIR, "jyutping.txt")))
    PATH = os.path.join(DATA_DIR, "yy.tsv")
    WORDS_PATH = os.path.join(DATA_DIR, "cy.tsv")
    STAMP_PATH = os.path.join(DATA_DIR, "SOURCES.tsv")
    README_PATH = os.path.join(DATA_DIR, "README.md")
    unittest.main(verbosity=1)
