#!/usr/bin/env python3
"""Checks over the data tools of tools/: how voxlinga_sources reads each source, and what
derive_dictionary writes into its output folder. Run with tools/ on PYTHONPATH:
python3 check_data_tools.py

Every input is made here; stand-ins for opencc and dpkg-query are put first on PATH, so
nothing outside the repository is read.
"""

import bz2
import hashlib
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

import voxlinga_sources as sources
from derive_dictionary import derive

TOOLS = os.path.dirname(os.path.dirname(sources.__file__))

RIME_CHARS = """\
# Rime dictionary
---
name: jyut6ping3.chars
version: "2023.02.09"
...more header, not its end
...
# a comment in the body

一\tjat1
行\thang4
行\thong4\t5%
呎\tjing1 cek3
銀\tngan4
"""

RIME_WORDS = """\
---
name: jyut6ping3.words
...
銀行\tngan4 hong4
一行\tjat1
"""

ESSAY = "銀行\t100\n行\t1000\n一\t50\n"

UNIHAN_READINGS = "# Unihan_Readings.txt\nU+4E00\tkCantonese\tjat1\nU+884C\tkCantonese\thang4\n"
UNIHAN_VARIANTS = "U+94F6\tkTraditionalVariant\tU+9280\n"

# opencc -c CONFIG: t2s writes 銀 as 银, t2tw keeps the text.
FAKE_OPENCC = """\
import sys
text = sys.stdin.read()
sys.stdout.write(text.replace("銀", "银") if sys.argv[2].endswith("t2s.json") else text)
"""

# dpkg-query -S PATH and -W -f ${Version} PACKAGE, as for a package installed for several
# architectures.
FAKE_DPKG_QUERY = """\
import sys
if sys.argv[1] == "-S":
    print("fixture-data:amd64: " + sys.argv[2])
else:
    sys.stdout.write("1.0-1" if sys.argv[-1] == "fixture-data:amd64" else "")
"""


def write(path, text, compress=False):
    with (bz2.open(path, "wt", encoding="utf-8") if compress
          else open(path, "w", encoding="utf-8")) as f:
        f.write(text)


def program(folder, name, source):
    path = os.path.join(folder, name)
    write(path, "#!%s\n%s" % (sys.executable, source))
    os.chmod(path, 0o755)


class Readers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name, text, compress=False):
        path = os.path.join(self.dir.name, name)
        write(path, text, compress)
        return path

    def test_rime_rows_are_the_body_after_the_header_end(self):
        cases = [("header end alone", "a: 1\n...\n一\tjat1\n", [["一", "jat1"]]),
                 ("header end with trailing space", "...  \n一\tjat1\n", [["一", "jat1"]]),
                 ("longer line is no header end", "...x\n一\tjat1\n", []),
                 ("comments and empty lines skipped", "...\n#一\tjat1\n\n一\tjat1\n", [["一", "jat1"]]),
                 ("no header end", "一\tjat1\n", [])]
        for name, text, rows in cases:
            with self.subTest(name):
                self.assertEqual(list(sources.rime_rows(self.path("t.dict.yaml", text))), rows)

    def test_rime_chars_and_words(self):
        chars = list(sources.rime_chars(self.path("chars.dict.yaml", RIME_CHARS)))
        self.assertEqual(chars, [(0, "一", "jat1", None), (1, "行", "hang4", None),
                                 (2, "行", "hong4", 5.0), (3, "呎", "jing1 cek3", None),
                                 (4, "銀", "ngan4", None)])
        words = list(sources.rime_words(self.path("words.dict.yaml", RIME_WORDS)))
        self.assertEqual(words, [("銀行", ("ngan4", "hong4"))])

    def test_essay_and_unihan(self):
        self.assertEqual(sources.read_essay(self.path("essay.txt", ESSAY + "一\t5\nbad\tline\n")),
                         {"銀行": 100, "行": 1000, "一": 55})
        path = self.path("Unihan_Readings.txt.bz2", UNIHAN_READINGS, compress=True)
        self.assertEqual(sources.unihan_field(path, "kCantonese"), {"一": ["jat1"], "行": ["hang4"]})


class DeriveDictionary(unittest.TestCase):
    """derive_dictionary writes both tables and their record of sources into the folder named."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        top = cls.dir.name
        for folder in ("rime", "unihan", "opencc", "bin"):
            os.mkdir(os.path.join(top, folder))
        write(os.path.join(top, "rime", sources.RIME_CHARS), RIME_CHARS)
        write(os.path.join(top, "rime", sources.RIME_WORDS), RIME_WORDS)
        write(os.path.join(top, "rime", sources.RIME_ESSAY), ESSAY)
        write(os.path.join(top, "unihan", sources.UNIHAN_READINGS), UNIHAN_READINGS, compress=True)
        write(os.path.join(top, "unihan", sources.UNIHAN_VARIANTS), UNIHAN_VARIANTS, compress=True)
        for config in ("t2s.json", "t2tw.json"):
            write(os.path.join(top, "opencc", config), "{}\n")
        program(os.path.join(top, "bin"), "opencc", FAKE_OPENCC)
        program(os.path.join(top, "bin"), "dpkg-query", FAKE_DPKG_QUERY)
        cls.out = os.path.join(top, "out")
        env = dict(os.environ, PATH=os.path.join(top, "bin") + os.pathsep + os.environ["PATH"])
        cls.derived = subprocess.run(
            [sys.executable, "-m", "derive_dictionary", "--output-dir", cls.out,
             "--rime-dir", os.path.join(top, "rime"), "--unihan-dir", os.path.join(top, "unihan"),
             "--opencc-dir", os.path.join(top, "opencc")],
            cwd=TOOLS, env=env, capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def read(self, name):
        with open(os.path.join(self.out, name), encoding="utf-8", newline="") as f:
            return f.read()

    def test_writes_the_named_files_and_nothing_on_stdout(self):
        self.assertEqual(self.derived.returncode, 0, self.derived.stderr)
        self.assertEqual(self.derived.stdout, "")
        self.assertEqual(sorted(os.listdir(self.out)), ["SOURCES.tsv", "cy.tsv", "yy.tsv"])

    def test_tables(self):
        # 银 reads like its traditional form 銀; U+FA08, the compatibility form of 行, like 行.
        self.assertEqual(self.read("yy.tsv"), "一\tjat1\n行\thang4\n行\thong4\n銀\tngan4\n银\tngan4\n"
                                              "\ufa08\thang4\n\ufa08\thong4\n")
        self.assertEqual(self.read("cy.tsv"), "銀行\tngan4 hong4\t100\n银行\tngan4 hong4\t100\n")

    def test_sources_record(self):
        def sha256(name):
            with open(os.path.join(self.out, name), "rb") as f:
                return hashlib.sha256(f.read()).hexdigest()

        def digest(folder, name):
            with open(os.path.join(self.dir.name, folder, name), "rb") as f:
                return hashlib.sha256(f.read()).hexdigest()

        lines = self.read("SOURCES.tsv").split("\n")
        self.assertTrue(lines[0].startswith("# What yy.tsv and cy.tsv were derived from"))
        body = [line for line in lines if line and not line.startswith("#")]
        self.assertEqual(body[0], "role\tfile\tpackage\tversion\tsha256")
        inputs = [("rime", sources.RIME_CHARS), ("rime", sources.RIME_WORDS),
                  ("rime", sources.RIME_ESSAY), ("unihan", sources.UNIHAN_READINGS),
                  ("unihan", sources.UNIHAN_VARIANTS), ("opencc", "t2s.json"),
                  ("opencc", "t2tw.json")]
        expected = ["read\t%s\tfixture-data\t1.0-1\t%s" % (name, digest(folder, name))
                    for folder, name in inputs]
        expected += ["wrote\t%s\t-\t-\t%s" % (name, sha256(name)) for name in ("yy.tsv", "cy.tsv")]
        self.assertEqual(body[1:], expected)


class SpokenRules(unittest.TestCase):
    """The rules of derive_dictionary for what speech says, on small made-up tables."""

    def test_a_sentence_particle_takes_the_reading_of_its_words_at_a_clause_end(self):
        words = {"得閒": (("dak1", "haan4"), 0), "得閒嗎": (("dak1", "haan4", "maa3"), 0),
                 "好": (("hou2",), 0), "好嗎": (("hou2", "maa3"), 0), "嗎啡": (("maa1", "fe1"), 0),
                 "咕唧": (("gu1", "zik1"), 0),
                 "嘅": (("ge3",), 0), "嘅唧": (("ge3", "zek1"), 0),
                 "點": (("dim2",), 0), "點呢": (("dim2", "le1"), 0), "點解呢": (("dim2", "gaai2", "le1"), 0),
                 "點解": (("dim2", "gaai2"), 0)}
        cases = [
            # A word inside a longer one (嗎啡) does not count, nor does a word's first syllable.
            ("question", "嗎", ["maa1", "maa3"], ["maa3", "maa1"]),
            # Only words that are another word and the particle count, not sound words.
            ("only", "唧", ["zik1", "zek1"], ["zek1", "zik1"]),
            # An l- reading ranked after its n- twin is the n-/l- merger.
            ("n and l", "呢", ["ne1", "ni1", "le1"], ["ne1", "ni1", "le1"]),
            # No word ends with it: the order stays.
            ("no word", "啦", ["laa1", "laa3"], ["laa1", "laa3"]),
        ]
        for name, char, readings, expected in cases:
            with self.subTest(name):
                self.assertEqual(derive.particle_first(char, readings, words, None), expected)
        # Without words, Unihan's reading decides; against words, it does not.
        self.assertEqual(derive.particle_first("囖", ["lo4", "lo1"], words, "lo1"), ["lo1", "lo4"])
        self.assertEqual(derive.particle_first("嗎", ["maa1", "maa3"], words, "maa1"), ["maa3", "maa1"])

    def test_an_a_not_a_question_says_the_verb_the_same_twice(self):
        cases = [
            ("auxiliary", "會唔會", ("wui6", "m4", "wui5"), ("wui5", "m4", "wui5")),
            ("two-syllable verb", "合唔合格", ("gap3", "m4", "hap6", "gaak3"), ("hap6", "m4", "hap6", "gaak3")),
            ("written negation", "行不行", ("hang4", "bat1", "haang4"), ("haang4", "bat1", "haang4")),
            ("changed tone of a word", "耐唔耐", ("noi6", "m4", "noi2"), ("noi6", "m4", "noi2")),
            ("no repetition", "唔會", ("m4", "wui5"), ("m4", "wui5")),
        ]
        for name, word, codes, expected in cases:
            with self.subTest(name):
                self.assertEqual(derive.a_not_a(word, codes), expected)


if __name__ == "__main__":
    unittest.main(verbosity=1)
