"""Reading the open data Voxlinga is made from, one rule for each source.

- the Jyutping syllable table, dictionary/data/jyutping.txt (what a syllable is);
- Rime's Cantonese tables, Debian package rime-data-jyut6ping3: the readings of
  single characters, the words with their syllables, the corpus frequencies;
- the Unicode Han Database (Unihan), Debian package unicode-data: one field of a
  bzip2-compressed Unihan file;
- where an input file came from: its Debian package and version, and its SHA-256.

The tools of tools/ import it as a package: run them from tools/, e.g.
`python3 -m derive_dictionary`.
"""

import bz2
import hashlib
import os
import re
import subprocess

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SYLLABLE_TABLE = os.path.join(REPO, "dictionary", "data", "jyutping.txt")

RIME_DIR = "/usr/share/rime-data"
RIME_CHARS = "jyut6ping3.chars.dict.yaml"
RIME_WORDS = "jyut6ping3.words.dict.yaml"
RIME_ESSAY = "essay-cantonese.txt"

UNIHAN_DIR = "/usr/share/unicode"
UNIHAN_READINGS = "Unihan_Readings.txt.bz2"
UNIHAN_VARIANTS = "Unihan_Variants.txt.bz2"


def read_syllable_table(path=SYLLABLE_TABLE):
    """The one Jyutping syllable table: {"initials": [...], "finals": [...], ...}."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                part, values = line.rstrip("\n").split("\t")
                table[part] = values.split()
    return table


def syllable_pattern(table):
    """A regular expression for one syllable of the table, in lower case."""
    longest_first = lambda parts: "|".join(sorted(parts, key=len, reverse=True))
    return re.compile("^(?:(?:%s)?(?:%s)|%s)[%s]$" % (
        longest_first(table["initials"]), longest_first(table["finals"]),
        longest_first(table["nasals"]), "".join(table["tones"])))


SYLLABLE = syllable_pattern(read_syllable_table())
INITIALS = set(read_syllable_table()["initials"]) | {""}


def is_syllable(text):
    return SYLLABLE.match(text) is not None


def rime_rows(path):
    """The tab-separated rows of a Rime dict.yaml's body.

    The body follows the YAML header's end line "..."; within it, empty lines
    and lines starting with "#" are no rows.
    """
    in_body = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not in_body:
                in_body = line.rstrip() == "..."
                continue
            if not line or line.startswith("#"):
                continue
            yield line.split("\t")


def rime_chars(path):
    """The readings of single characters: (position, char, code, weight) per row.

    position counts the body's rows; code is as written (it may be no syllable,
    or two); weight is the percentage the row gives, or None.
    """
    for position, fields in enumerate(rime_rows(path)):
        if len(fields) < 2 or len(fields[0]) != 1:
            continue
        weight = None
        if len(fields) >= 3 and fields[2].strip():
            weight = float(fields[2].strip().rstrip("%"))
        yield position, fields[0], fields[1].strip(), weight


def rime_words(path):
    """The words of two or more characters with one code per character: (word, codes)."""
    for fields in rime_rows(path):
        if len(fields) < 2:
            continue
        word, codes = fields[0], tuple(fields[1].split())
        if len(word) >= 2 and len(word) == len(codes):
            yield word, codes


def read_essay(path):
    """word -> frequency in the Cantonese corpus (a word listed twice counts twice)."""
    freq = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 2 and fields[1].isdigit():
                freq[fields[0]] = freq.get(fields[0], 0) + int(fields[1])
    return freq


def unihan_field(path, field):
    """char -> list of values of one field of a bzip2-compressed Unihan file."""
    out = {}
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == field:
                out[chr(int(parts[0][2:], 16))] = parts[2].split()
    return out


def file_sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def debian_package(path):
    """(package, version) of the installed Debian package holding the file, or ("-", "-")."""
    try:
        owner = subprocess.run(["dpkg-query", "-S", os.path.realpath(path)],
                               capture_output=True, text=True)
    except OSError:
        return "-", "-"
    # "package: path", or "package:arch: path" for a package installed for several
    # architectures.
    if owner.returncode != 0 or ": " not in owner.stdout:
        return "-", "-"
    package = owner.stdout.split(": ", 1)[0].split(",")[0].strip()
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package],
                             capture_output=True, text=True)
    if version.returncode != 0 or not version.stdout.strip():
        return "-", "-"
    return package.split(":")[0], version.stdout.strip()


def provenance(path):
    """(file name, package, version, SHA-256) of an input file."""
    package, version = debian_package(path)
    return os.path.basename(path), package, version, file_sha256(path)
