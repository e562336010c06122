"""Derive Voxlinga's reading tables (dictionary/data/yy.tsv and cy.tsv).

Developer-run, never run by the build.  Reads Debian's rime-data-jyut6ping3
and unicode-data (Unihan) packages and writes three files into the folder
--output-dir names:

- yy.tsv: `hz<TAB>py` rows, grouped by character in code-point order, the main
  reading first;
- cy.tsv: the word table, `cy<TAB>py<TAB>fq` rows (the word, its syllables
  separated by single spaces, its corpus frequency), simplified forms made
  with OpenCC's `opencc` command;
- SOURCES.tsv: what the tables were derived from (each file read, its Debian
  package and version, its SHA-256) and the SHA-256 of each table.

A summary goes to stderr; --report adds every dropped source value, every
character whose main reading came from another form, and the ideographs left
without one.  From tools/:

    python3 -m derive_dictionary --output-dir ../dictionary/data

See dictionary/data/README.md for how the main reading is chosen.
"""

import argparse
import os
import subprocess
import sys
import unicodedata
from collections import defaultdict

from voxlinga_sources import (INITIALS, RIME_CHARS, RIME_DIR, RIME_ESSAY, RIME_WORDS,
                              UNIHAN_DIR, UNIHAN_READINGS, UNIHAN_VARIANTS, file_sha256,
                              is_syllable, provenance, read_essay, rime_chars, rime_words,
                              unihan_field)

# OpenCC's conversions of the words, and where Debian keeps them.
OPENCC_DIR = "/usr/share/opencc"
OPENCC_CONFIGS = ("t2s.json", "t2tw.json")

# What the tool writes into the output folder.
READINGS = "yy.tsv"
WORDS = "cy.tsv"
STAMP = "SOURCES.tsv"

# Main readings the sources get wrong, each with the reason.  Every entry must
# name a reading the sources already give the character; put_first() checks it.
MAIN_OVERRIDES = {
    # Written alone (its usual use: wear, aspect) it is zoek6; the corpus keeps
    # no reading for lone characters and only the rarer compounds (著名) count.
    "著": "zoek6",
    # As a simplified form it mostly writes 只 (only), rarely 隻; the Cantonese
    # corpus over-counts the classifier 隻.
    "只": "zi2",
    # The chars table leaves the literary faan2 unweighted, but the verb written
    # alone (返工, 返屋企, 攞返) is faan1, and so are most of its words.
    "返": "faan1",
    # The chars table leaves kwaa1 (crooked) unweighted, but the character is
    # nearly always the sentence particle, which no word entry records.
    "喎": "wo3",
    # As a simplified form it mostly writes 裡 (inside); the unit 里 is rarer.
    "里": "leoi5",
    # Alone it is nearly always the auxiliary "will, can" (我會去), wui5; the
    # words that give wui6 (會議, 社會) are read as words.
    "會": "wui5",
    # Alone it is the colloquial "way, look" (咁樣, 咩樣, 個樣), joeng2; the
    # written joeng6 comes with its words (一樣, 這樣, 樣本).
    "樣": "joeng2",
    # Read aloud, alone and in its words alike, it is ze5 far more often than
    # the dictionaries' ze2; the chars table weighs ze5 and ze3 equally low, and
    # the words table lists 這個, 這樣, 這些 with each of ze2, ze3 and ze5.
    "這": "ze5",
}

# Words whose syllables the words table gives for a rarer sense than the one
# the corpus counts, each with the reason.
WORD_OVERRIDES = {
    # The noun "metropolis" (dou1 wui6) is rare; the corpus counts the adverb
    # "also, all" before the auxiliary "will" (佢哋都會去), which is wui5.
    "都會": ("dou1", "wui5"),
}

# Characters that write the same word as another one.  咁 is written for gam3
# "so, to such a degree" and for gam2 "like this, in this way", which 噉 also
# writes (Unihan gives both characters gam2 and that sense); the words table
# spells the words of gam2 with 噉 and copies them to 咁 with gam3 (咁樣 gam3
# joeng6 beside 噉樣 gam2 joeng2).  A word written with 咁 then reads as its
# spelling with 噉 when the corpus uses that more (twin_spelling).
TWIN_SPELLINGS = {"咁": "噉"}

# The negations of an A-not-A question (會唔會, 好不好).
NEGATIONS = "唔不"

# Overridden main readings that also decide between a word's listed variants.
OVERRIDES_IN_WORDS = {"這"}

# How much more a lower-ranked reading must be used in words to become main.
OVERTURN = 2

# Rime gives a reading without a weight the character's whole frequency.
UNWEIGHTED = 100.0

# Rime spells some sentence particles with a bare short "a" (㗎 ga3, 嘞 la3,
# 嗎 ma3, 啦 la1), a final that standard Jyutping keeps for syllables with a
# coda; the standard dictionaries write the same particle with "aa" (gaa3,
# maa3, laa1), or with a "k" that the particle drops in speech (嘞 laak3).
# Such a spelling gives way to the standard one when the character also has
# it in the same tone.  No speaker's recording says the bare spellings, so
# read-all and the buttons then play the standard syllable.
BARE_FINAL = "a"
STANDARD_FINALS = ("aa", "aak", "ak")

# The sentence particles of Cantonese as they are commonly written (Matthews
# and Yip, Cantonese: A Comprehensive Grammar, on sentence particles).  A particle stands
# alone at the end of a clause, where no word of the words table reaches it,
# and there it is said as the words that end with it spell it: that reading
# is its main one (particle_first).
SENTENCE_PARTICLES = "啊呀吖喇啦嚹囉囖嗎嘛咩呢喎㗎𡃉嘞啫唧咋嘅噃咯喔哦咧"


class Log:
    """Source values that were dropped, by kind."""

    def __init__(self):
        self.items = defaultdict(list)

    def add(self, kind, char, value):
        self.items[kind].append("%s %s" % (char, value))

    def write(self, stream):
        for kind in sorted(self.items):
            rows = self.items[kind]
            stream.write("%s: %d\n" % (kind, len(rows)))
            for row in rows:
                stream.write("    %s\n" % row)


def read_chars(path, log):
    """char -> list of (syllable, weight percent, file position)."""
    table = defaultdict(list)
    for pos, char, code, weight in rime_chars(path):
        if weight is None:
            weight = UNWEIGHTED
        if not is_syllable(code):
            kind = ("multi-syllable value dropped" if " " in code
                    else "value outside the Jyutping inventory dropped")
            log.add("chars dict: " + kind, char, code)
            continue
        if any(s == code for s, _, _ in table[char]):
            continue
        table[char].append((code, weight, pos))
    return table


def read_word_usage(path, essay):
    """(char, syllable) -> [summed essay frequency of the words, word count]."""
    usage = defaultdict(lambda: [0, 0])
    for word, codes in rime_words(path):
        freq = essay.get(word, 0)
        for char, code in zip(word, codes):
            entry = usage[(char, code)]
            entry[0] += freq
            entry[1] += 1
    return usage


def read_words(path, log):
    """word -> list of syllable tuples, in file order (a word may be listed twice)."""
    words = defaultdict(list)
    for word, codes in rime_words(path):
        if not all(is_syllable(code) for code in codes):
            log.add("words dict: word with a value outside the Jyutping inventory dropped",
                    word, " ".join(codes))
            continue
        if codes not in words[word]:
            words[word].append(codes)
    return words


def standard_spelling(code, readings):
    """The standard spelling among readings that is said like code, or None.

    code is a bare-"a" particle spelling (ga3); the standard one has the same
    initial and tone and a final of STANDARD_FINALS (gaa3, laak3).  The first
    in the character's order wins.
    """
    initial, final, tone = code[:-2], code[-2:-1], code[-1]
    if final != BARE_FINAL or initial not in INITIALS or not is_syllable(code):
        return None
    for reading in readings:
        if (reading[-1] == tone and reading[:-1] in
                tuple(initial + f for f in STANDARD_FINALS)):
            return reading
    return None


def prefer_standard(readings):
    """readings with each bare-"a" spelling replaced by its standard one.

    The standard reading takes the place of the bare one (so a bare main
    reading gives way to a standard main reading) and is not repeated.
    """
    out = []
    for code in readings:
        code = standard_spelling(code, readings) or code
        if code not in out:
            out.append(code)
    return out


def is_changed_tone(code, base):
    """True when code is base said with the changed (high) tone of spoken words.

    Cantonese raises a low-toned syllable to tone 2 (or 1) in many everyday words
    (文件 gin6 -> gin2, 中文 man4 -> man2); the segments stay the same.
    """
    return (code[:-1] == base[:-1] and code[-1] in "12" and base[-1] in "456")


def choose_word_reading(word, variants, chars, own):
    """The reading of a word that the words table lists more than once.

    No weights come with the words, so: the variant that keeps the corrected
    readings of OVERRIDES_IN_WORDS, then the one with the most changed tones
    (the word entry is there to record how the word is said, and a changed tone
    only exists in words), then the one whose syllables the chars table ranks
    highest for their characters, then file order.
    """
    def weight(char, code):
        for c, w, _ in chars.get(char, []):
            if c == code:
                return max(w, 0.5)
        return 0.25  # a reading that only words give

    def key(index):
        codes = variants[index]
        kept = sum(1 for char, code in zip(word, codes)
                   if char in OVERRIDES_IN_WORDS and MAIN_OVERRIDES[char] == code)
        changed = sum(1 for char, code in zip(word, codes)
                      if own.get(char) and is_changed_tone(code, own[char][0]))
        score = 1.0
        for char, code in zip(word, codes):
            score *= weight(char, code)
        return (-kept, -changed, -score, index)

    return variants[min(range(len(variants)), key=key)]


def opencc_convert(texts, config):
    """texts converted one per line by OpenCC's command-line converter."""
    result = subprocess.run(["opencc", "-c", config], input="\n".join(texts) + "\n",
                            capture_output=True, text=True, check=True)
    out = result.stdout.split("\n")
    if len(out) < len(texts):
        raise SystemExit("opencc returned %d lines for %d" % (len(out), len(texts)))
    return out[:len(texts)]


def a_not_a(word, codes):
    """A word's syllables with each A-not-A question said with one verb twice.

    In 會唔會 or 合唔合格 the verb is repeated around its negation (Matthews and
    Yip on A-not-A questions: of a two-syllable verb only the first syllable is); the
    copy after the negation is the verb itself, and the one before it is said
    the same, unless it differs from it only by a changed tone (耐唔耐 noi6 m4
    noi2, a word of its own).
    """
    codes = list(codes)
    for i in range(len(word) - 2):
        if (word[i + 1] in NEGATIONS and word[i] == word[i + 2] and codes[i] != codes[i + 2]
                and not is_changed_tone(codes[i + 2], codes[i])):
            codes[i] = codes[i + 2]
    return tuple(codes)


def twin_spelling(word, table, own):
    """A word's syllables, those of its spelling with the other character of a pair.

    table: word -> (syllables, frequency).  When the word is also listed written
    with the twin of TWIN_SPELLINGS, used more in the corpus, and that spelling
    gives the character one of its own readings, it reads as that spelling.
    """
    codes, freq = table[word]
    for char, twin in TWIN_SPELLINGS.items():
        other = table.get(word.replace(char, twin))
        if (char in word and other and other[1] > freq
                and all(code in own.get(char, []) for c, code in zip(word, other[0]) if c == char)):
            codes = other[0]
    return codes


def word_table(words, chars, own, essay, configs):
    """word -> (syllables, frequency): every word once, its other script's forms too.

    A simplified (or Taiwan-spelled) form that is not itself a listed word takes
    the reading of its most frequent traditional form, and the summed frequency.
    configs: the paths of OpenCC's conversions, OPENCC_CONFIGS in that order.
    """
    table = {}
    for word, variants in words.items():
        codes = WORD_OVERRIDES.get(word) or choose_word_reading(word, variants, chars, own)
        table[word] = (a_not_a(word, codes), essay.get(word, 0))
    for word in table:
        table[word] = (twin_spelling(word, table, own), table[word][1])
    listed = sorted(table)
    forms = defaultdict(list)
    for config in configs:
        for word, form in zip(listed, opencc_convert(listed, config)):
            if form != word and len(form) == len(word) and form not in table:
                forms[form].append(word)
    for form, sources in forms.items():
        sources = sorted(set(sources), key=lambda w: (-table[w][1], w))
        table[form] = (table[sources[0]][0], sum(table[w][1] for w in sources))
    return table


def char_frequency(essay):
    """char -> summed frequency of the essay words holding it."""
    freq = defaultdict(int)
    for word, n in essay.items():
        for char in word:
            freq[char] += n
    return freq


def cp936_chars():
    """Every character that code page 936 encodes as two bytes."""
    chars = []
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            if trail == 0x7F:
                continue
            try:
                text = bytes((lead, trail)).decode("cp936")
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                chars.append(text)
    return chars


def is_ideograph(char):
    name = unicodedata.name(char, "")
    return name.startswith(("CJK UNIFIED IDEOGRAPH", "CJK COMPATIBILITY IDEOGRAPH"))


def rank_own(char, chars, usage, unihan, standalone, log):
    """Ordered readings of a character from its own source entries."""
    primary = None
    for code in unihan.get(char, []):
        if is_syllable(code):
            primary = primary or code
        else:
            log.add("Unihan kCantonese: value outside the Jyutping inventory dropped",
                    char, code)
    candidates = {}
    for code, weight, pos in chars.get(char, []):
        candidates[code] = (weight, pos)
    if primary:
        # A reading only Unihan knows ranks after every reading of the chars dict.
        candidates.setdefault(primary, (-1.0, 1 << 30))

    def key(code):
        weight, pos = candidates[code]
        freq, count = usage.get((char, code), (0, 0))
        if code == primary:
            # The character written alone has no reading in the corpus; its
            # basic reading is the one Unihan gives.
            freq += standalone.get(char, 0)
        return (-weight, -freq, -count, code != primary, pos, code)

    ranked = sorted(candidates, key=key)
    # The weights sometimes favour a dictionary reading that speakers rarely
    # use (提 si4, 甥 saang1).  A reading whose words are used more than
    # OVERTURN times as much as the favourite's words and the lone character
    # together becomes the main one.
    def word_freq(code):
        return usage.get((char, code), (0, 0))[0]

    bar = OVERTURN * (word_freq(ranked[0]) + standalone.get(char, 0)) if ranked else 0
    strong = [code for code in ranked[1:] if word_freq(code) > bar]
    if strong:
        main = max(strong, key=lambda code: (word_freq(code), -ranked.index(code)))
        ranked.remove(main)
        ranked.insert(0, main)
    return ranked


def rank_with_forms(char, own, in_chars, forms, freq):
    """Readings of a character that also writes other (traditional) forms.

    The form used most in the Cantonese corpus gives the main reading: its
    first one, or, when the character has its own chars-dict entry, its first
    one that the character's own sources also give; failing that, the next
    form decides.
    """
    mine = own.get(char, [])
    candidates = ([char] if mine else []) + forms
    candidates.sort(key=lambda f: (-freq.get(f, 0), f != char, ord(f)))
    main = None
    for form in candidates:
        for code in own[form]:
            if not in_chars or code in mine:
                main = code
                break
        if main:
            break
    readings = [main] if main else []
    for form in [char] + forms:
        for code in own.get(form, []):
            if code not in readings:
                readings.append(code)
    return readings


def put_first(char, readings, final=True):
    """Apply MAIN_OVERRIDES to one character's ordered readings.

    Before the readings of other forms are merged in (final=False) the named
    reading may still be missing; in the final list it must be present.
    """
    main = MAIN_OVERRIDES.get(char)
    if main is None or (main not in readings and not final):
        return readings
    if main not in readings:
        raise SystemExit("override %s %s: no source gives this reading" % (char, main))
    return [main] + [code for code in readings if code != main]


def is_selected(char, cp936):
    """Characters the table holds: every ideograph, and what code page 936 encodes."""
    return is_ideograph(char) or char in cp936


def compatibility_ideographs():
    for block in (range(0xF900, 0xFB00), range(0x2F800, 0x2FA20)):
        for code in block:
            char = chr(code)
            if unicodedata.name(char, "").startswith("CJK COMPATIBILITY IDEOGRAPH"):
                yield char


def source_files(rime_dir, unihan_dir, opencc_dir):
    """The files the tables are derived from, by name, in the order SOURCES.tsv lists them."""
    files = {name: os.path.join(rime_dir, name) for name in (RIME_CHARS, RIME_WORDS, RIME_ESSAY)}
    files.update((name, os.path.join(unihan_dir, name))
                 for name in (UNIHAN_READINGS, UNIHAN_VARIANTS))
    files.update((name, os.path.join(opencc_dir, name)) for name in OPENCC_CONFIGS)
    return files


def derive(files, log):
    chars = read_chars(files[RIME_CHARS], log)
    essay = read_essay(files[RIME_ESSAY])
    words_path = files[RIME_WORDS]
    usage = read_word_usage(words_path, essay)
    freq = char_frequency(essay)
    unihan = unihan_field(files[UNIHAN_READINGS], "kCantonese")
    trad = unihan_field(files[UNIHAN_VARIANTS], "kTraditionalVariant")
    trad = {c: [chr(int(v[2:].split("<")[0], 16)) for v in vs] for c, vs in trad.items()}
    cp936 = set(cp936_chars())

    standalone = {w: n for w, n in essay.items() if len(w) == 1}
    own = {}
    for char in set(chars) | set(unihan):
        if not is_selected(char, cp936):
            continue
        readings = rank_own(char, chars, usage, unihan, standalone, log)
        if readings:
            own[char] = put_first(char, readings, final=False)

    result = {}
    borrowed = {}
    candidates = set(own) | {c for c in trad if is_selected(c, cp936)}
    candidates |= set(compatibility_ideographs()) | {c for c in cp936 if is_ideograph(c)}
    for char in candidates:
        forms = [v for v in trad.get(char, []) if v != char and v in own]
        if forms:
            readings = rank_with_forms(char, own, char in chars, forms, freq)
            if readings[:1] != own.get(char, [])[:1]:
                borrowed[char] = "main from " + "".join(forms)
        elif char in own:
            readings = own[char]
        else:
            # Compatibility ideograph: readings of its unified equivalent.
            unified = unicodedata.normalize("NFC", char)
            readings = own.get(unified, []) if unified != char else []
            if readings:
                borrowed[char] = "unified " + unified
        if readings:
            result[char] = list(readings)

    words = word_table(read_words(words_path, log), chars, own, essay,
                       [files[name] for name in OPENCC_CONFIGS])
    for word in [w for w in words if not all(c in result for c in w)]:
        log.add("words dict: word with a character that has no reading dropped", word, "")
        del words[word]
    # Bare-"a" particle spellings give way to the character's standard one.
    for word, (codes, n) in words.items():
        words[word] = (tuple(standard_spelling(code, result[char]) or code
                             for char, code in zip(word, codes)), n)
    for char in result:
        result[char] = prefer_standard(result[char])
    # Every reading a word gives a character is one of the character's readings,
    # so it has a button and a recording; words add them after the character's own.
    gained = defaultdict(lambda: defaultdict(int))
    for word, (codes, n) in words.items():
        for char, code in zip(word, codes):
            if code not in result[char]:
                gained[char][code] += n + 1
    for char, codes in gained.items():
        result[char] += sorted(codes, key=lambda code: (-codes[code], code))
    # A particle's simplified form (吗, 啰) is the same particle: it reads like it.
    particles = set(SENTENCE_PARTICLES)
    simplified = {c: fs for c, fs in trad.items() if set(fs) & particles and c in result}
    for char in sorted(particles | set(simplified)):
        if char in result:
            basic = next((code for code in unihan.get(char, []) if is_syllable(code)), None)
            result[char] = particle_first(char, result[char], words, basic)
    for char in result:
        result[char] = put_first(char, result[char])
    return result, borrowed, words


def particle_first(char, readings, words, basic=None):
    """A sentence particle's readings, the one said at the end of a clause first.

    That is the reading the particle takes in the most words that are another
    word followed by the particle (咩嘢唧, not the sound word 咕唧); a tie keeps
    the order.  Where no such word gives one, it is basic, the reading Unihan
    gives the character, when that is one of its readings.  An l- reading ranked after the same syllable with n- (呢
    ne1, le1) is the n-/l- merger of many speakers, not a reading of its own,
    and does not count.
    """
    ends = defaultdict(int)
    for word, (codes, _) in words.items():
        if word[-1] == char and word[:-1] in words:
            ends[codes[-1]] += 1
    merged = {code for code in readings
              if code.startswith("l") and "n" + code[1:] in readings[:readings.index(code)]}
    if not any(ends[code] for code in readings) and basic in readings:
        return [basic] + [code for code in readings if code != basic]
    best = max(readings, key=lambda code: (code not in merged and ends[code], -readings.index(code)))
    return [best] + [code for code in readings if code != best]


def write_atomically(path, lines):
    """Writes the lines so that the file is either whole or as it was."""
    partial = path + ".partial"
    with open(partial, "w", encoding="utf-8", newline="\n") as f:
        f.writelines(lines)
    os.replace(partial, path)


def stamp_lines(inputs, outputs):
    """SOURCES.tsv: each file read with its package, version and SHA-256, then each table."""
    yield ("# What %s were derived from; written with them by tools/derive_dictionary.\n"
           % " and ".join(os.path.basename(p) for p in outputs))
    yield ("# Each file read, the Debian package and version it came from and its SHA-256; "
           "then the SHA-256 of each table.\n")
    yield "role\tfile\tpackage\tversion\tsha256\n"
    for path in inputs:
        yield "read\t%s\t%s\t%s\t%s\n" % provenance(path)
    for path in outputs:
        yield "wrote\t%s\t-\t-\t%s\n" % (os.path.basename(path), file_sha256(path))


def main():
    parser = argparse.ArgumentParser(prog="python3 -m derive_dictionary",
                                     description=__doc__.splitlines()[0])
    parser.add_argument("--output-dir", required=True, metavar="DIR",
                        help="the folder to write %s, %s and %s into" % (READINGS, WORDS, STAMP))
    parser.add_argument("--rime-dir", default=RIME_DIR)
    parser.add_argument("--unihan-dir", default=UNIHAN_DIR)
    parser.add_argument("--opencc-dir", default=OPENCC_DIR,
                        help="the folder of OpenCC's conversions %s" % " and ".join(OPENCC_CONFIGS))
    parser.add_argument("--report", action="store_true",
                        help="write the full list of dropped values and borrowed "
                             "readings to stderr")
    args = parser.parse_args()

    files = source_files(args.rime_dir, args.unihan_dir, args.opencc_dir)
    log = Log()
    result, borrowed, words = derive(files, log)
    readings_path = os.path.join(args.output_dir, READINGS)
    words_path = os.path.join(args.output_dir, WORDS)
    os.makedirs(args.output_dir, exist_ok=True)
    rows = [("%s\t%s\n" % (char, code)) for char in sorted(result, key=ord)
            for code in result[char]]
    write_atomically(readings_path, rows)
    write_atomically(words_path, ("%s\t%s\t%d\n" % (word, " ".join(words[word][0]), words[word][1])
                                  for word in sorted(words)))
    write_atomically(os.path.join(args.output_dir, STAMP),
                     list(stamp_lines(files.values(), [readings_path, words_path])))

    cp936 = set(cp936_chars())
    ideographs = [c for c in cp936_chars() if is_ideograph(c)]
    covered = sum(1 for c in ideographs if c in result)
    err = sys.stderr
    err.write("rows %d, characters %d (%d beyond code page 936), cp936 ideographs "
              "covered %d of %d, words %d\n"
              % (len(rows), len(result), sum(1 for c in result if c not in cp936), covered,
                 len(ideographs), len(words)))
    from_trad = sum(1 for v in borrowed.values() if v.startswith("main from"))
    err.write("main reading from a traditional form: %d characters; all readings "
              "from the unified equivalent: %d\n" % (from_trad, len(borrowed) - from_trad))
    if args.report:
        log.write(err)
        for char in sorted(borrowed, key=ord):
            err.write("borrowed %s <- %s\n" % (char, borrowed[char]))
        err.write("uncovered cp936 ideographs: %s\n"
                  % " ".join(c for c in ideographs if c not in result))
