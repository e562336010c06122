"""Builds Voxlinga's syllable sound bank and its fallback sound from scratch.

A syllable that the speaker of voice/ recorded is played from that recording:
opusdec decodes it, sox resamples it to 11025 Hz, Praat (level-voice.praat,
one run per job over a list of files) trims it and levels its voiced part, and
sox dithers it to 8 bits. Any other syllable is synthesised: espeak-ng's
Jyutping voice says the segments, Praat (retone.praat) replaces the pitch
contour with the syllable's tone and trims and levels it, and sox resamples it
to 11025 Hz 8-bit. This script writes every WAVE file with the plain 44-byte
header, and sound/bank/SOURCES.tsv with where each recording came from.

The syllables come from dictionary/data/yy.tsv when it exists, otherwise from
the Jyutping readings of single characters in rime-data-jyut6ping3 and Unihan.
From tools/: python3 -m make_sound_bank [options]; see sound/bank/README.md.
"""

import argparse
import concurrent.futures
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from voxlinga_sources import (RIME_CHARS, RIME_DIR, UNIHAN_DIR, UNIHAN_READINGS, is_syllable,
                              rime_chars, unihan_field)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))

RATE = 11025
VOICE = "yue-Latn-jyutping"
ESPEAK_SPEED = 135        # words per minute; a little slower than espeak's 175
BASE_HZ = 95              # bottom of the speaker's scale (end of tone 4)
TARGET_DBFS = -18         # RMS of the loud part of every syllable
MARGIN_S = 0.020          # silence kept before and after the sound

# Syllables whose recording is a person's, one per line: never overwritten.
HUMAN_LIST = os.path.join(HERE, "human-recordings.txt")

# The speaker's recordings, as committed: voice/MANIFEST.tsv names the file of
# each syllable (paths relative to voice/). See voice/README.md.
VOICE_DIR = os.path.join(REPO, "voice")
VOICE_MANIFEST = os.path.join(VOICE_DIR, "MANIFEST.tsv")
VOICE_TARGET_DBFS = -18   # RMS of the voiced part of every syllable
VOICE_LEAD_S = 0.030      # kept before the first sound (the hiss of s, f, h included)
VOICE_TAIL_S = 0.020      # kept after the vowel's fade, faded out
VOICE_PEAK_LIMIT = 0.97   # 4 steps of 8 bits under full scale: room for dither
SOURCES = "SOURCES.tsv"   # in the bank folder: where each recording came from
SYNTHESISED = "synthesised: espeak-ng " + VOICE + " + retone.praat"


def dictionary_syllables(path):
    names = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\r\n").split("\t")
            if len(cols) >= 2 and cols[1].strip():
                names.add(cols[1].strip().lower())
    return names


def reference_syllables():
    """Readings of single characters in the system's Jyutping data."""
    names = {code for _, _, code, _ in rime_chars(os.path.join(RIME_DIR, RIME_CHARS))}
    for codes in unihan_field(os.path.join(UNIHAN_DIR, UNIHAN_READINGS), "kCantonese").values():
        names.update(codes)
    return {n for n in names if is_syllable(n)}


def espeak_input(name):
    """What to hand espeak-ng so that it says the syllable's segments.

    The Jyutping reader drops syllabic nasals to a short toneless murmur
    (m4 -> "m_"), so they are given as phonemes: the syllabic m and the
    Cantonese syllabic ng, lengthened. Praat sets the tone afterwards.
    """
    base, tone = name[:-1], name[-1]
    nasal = {"m": "[['m-:]]", "hm": "[[h'm-:]]",
             "ng": "[['ng%s]]" % tone, "hng": "[[h'ng%s]]" % tone}
    return nasal.get(base, name)


def human_recordings():
    if not os.path.exists(HUMAN_LIST):
        return set()
    with open(HUMAN_LIST, encoding="utf-8") as f:
        return {line.strip().lower() for line in f
                if line.strip() and not line.startswith("#")}


def run(cmd, **kw):
    subprocess.run(cmd, check=True, **kw)


def wave_bytes(samples):
    """RIFF/WAVE, PCM, mono, 11025 Hz, 8-bit unsigned, 44-byte header."""
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE, 1, 8)
    header += b"data" + struct.pack("<I", len(samples))
    return header + samples


def write_atomically(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def to_bank_format(src, dst, dither=False):
    """dither: TPDF dither of the 8-bit step (sox's, repeatable, and only
    where the sound needs it, so that silence stays exactly 128)."""
    effects = ["dither", "-a"] if dither else []
    raw = subprocess.run(
        ["sox", "-R" if dither else "-D", src, "-t", "raw", "-r", str(RATE),
         "-c", "1", "-e", "unsigned-integer", "-b", "8", "-"] + effects,
        check=True, stdout=subprocess.PIPE).stdout
    write_atomically(dst, wave_bytes(raw))


def read_voice_manifest(path=VOICE_MANIFEST):
    """syllable -> recording (path relative to voice/)."""
    voice = {}
    if not os.path.exists(path):
        return voice
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if cols[0] != "syllable":
                voice[cols[0]] = cols[1]
    return voice


def file_sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def take_voice(upstream, names):
    """Copies the speaker's recordings of the given syllables from a checkout
    of jyutnet-cantonese-syllables into voice/ and writes its manifest. The
    only step that reads outside the repository; the bank is made from voice/."""
    found = {}
    for root, _, files in os.walk(os.path.join(upstream, "sound")):
        for f in files:
            if f.endswith(".opus"):
                found[f[:-5]] = os.path.join(root, f)
    target = os.path.join(VOICE_DIR, "jyutnet-cantonese-syllables")
    if os.path.isdir(os.path.join(target, "sound")):
        shutil.rmtree(os.path.join(target, "sound"))
    os.makedirs(target, exist_ok=True)
    for doc in ("README.md", "CHANGELOG.txt"):
        shutil.copyfile(os.path.join(upstream, doc), os.path.join(target, doc))
    rows = []
    for name in sorted(names):
        if name not in found:
            continue
        rel = os.path.relpath(found[name], upstream)
        dst = os.path.join(target, rel)
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        shutil.copyfile(found[name], dst)
        rows.append((name, os.path.relpath(dst, VOICE_DIR),
                     os.path.getsize(dst), file_sha256(dst)))
    with open(VOICE_MANIFEST, "w", encoding="utf-8") as f:
        f.write("# The speaker's recordings kept here: one syllable per line, its "
                "file (relative to voice/, the same path as in "
                "jyutnet-cantonese-syllables), size and SHA-256.\n")
        f.write("syllable\tfile\tbytes\tsha256\n")
        for row in rows:
            f.write("%s\t%s\t%d\t%s\n" % row)
    missing = sorted(n for n in names if n not in found)
    print("took %d of %d syllables (%d of %d recordings there); without a "
          "recording: %s" % (len(rows), len(names), len(rows), len(found),
                             " ".join(missing)))


def level_voice(work, jobs):
    """jobs: lists of (input, output) pairs at the bank's rate. Returns the
    report lines of level-voice.praat, one per file."""
    procs, reports = [], []
    for j, share in enumerate(jobs):
        lst = os.path.join(work, "voice%d.txt" % j)
        with open(lst, "w", encoding="utf-8") as f:
            for src, dst in share:
                f.write("%s\t%s\n" % (src, dst))
        reports.append(os.path.join(work, "voice%d.report" % j))
        procs.append(subprocess.Popen(
            ["praat", "--run", os.path.join(HERE, "level-voice.praat"), lst,
             reports[-1], str(VOICE_TARGET_DBFS), str(VOICE_LEAD_S),
             str(VOICE_TAIL_S), str(VOICE_PEAK_LIMIT)]))
    if any(p.wait() != 0 for p in procs):
        sys.exit("Praat failed")
    lines = []
    for r in reports:
        with open(r, encoding="utf-8") as f:
            lines += [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return lines


def make_from_voice(work, names, voice, bank_path, jobs):
    """Decodes, resamples, trims, levels and dithers the speaker's recordings."""
    def decode(name):
        wide = os.path.join(work, name + ".48k.wav")
        run(["opusdec", "--quiet", "--rate", "48000",
             os.path.join(VOICE_DIR, voice[name]), wide])
        # 6 dB down first: the speaker's peaks reach full scale, and the
        # resampler's ringing would clip them. The levelling sets the gain.
        run(["sox", "-D", wide, "-b", "32", "-e", "signed-integer",
             os.path.join(work, name + ".11k.wav"),
             "gain", "-6", "rate", "-v", str(RATE)])
        os.remove(wide)

    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(decode, names))
    pairs = [(os.path.join(work, n + ".11k.wav"),
              os.path.join(work, n + ".levelled.wav")) for n in names]
    report = level_voice(work, [s for s in (pairs[j::jobs] for j in range(jobs)) if s])
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(lambda n: to_bank_format(
            os.path.join(work, n + ".levelled.wav"), bank_path(n), dither=True),
            names))
    def named(flag):
        return sorted(os.path.basename(r[0]).split(".")[0] for r in report
                      if flag in r[-1].split("+"))
    print("%d recordings of the speaker levelled; burst before the voice "
          "turned down in %d; held under full scale by their peak: %s" % (
              len(report), len(named("burst")), " ".join(named("peak"))))


def write_sources(bank, voice, human):
    """sound/bank/SOURCES.tsv: where each recording of the bank came from."""
    rows = []
    for f in sorted(os.listdir(bank)):
        if not f.endswith(".wav"):
            continue
        name = f[:-4].lower()
        if name in human:
            src = "a person's recording, imported with --import"
        elif name in voice:
            src = "voice/" + voice[name]
        else:
            src = SYNTHESISED
        rows.append((f, src))
    with open(os.path.join(bank, SOURCES), "w", encoding="utf-8") as out:
        out.write("# Where each recording of the bank came from; written by "
                  "tools/make_sound_bank.\n")
        out.write("recording\tsource\n")
        for row in rows:
            out.write("%s\t%s\n" % row)


def make_fallback(work, dst):
    """A soft falling two-note chime, clearly not speech."""
    notes = []
    for i, (freq, start, length) in enumerate(((1318.5, 0.0, 0.11),
                                              (987.8, 0.08, 0.14))):
        note = os.path.join(work, "chime%d.wav" % i)
        run(["sox", "-D", "-n", "-r", "22050", "-c", "1", "-b", "16", note,
             "synth", str(length), "sine", str(freq),
             "fade", "q", "0.005", str(length), str(length * 0.8),
             "pad", str(start), str(0.22 - start - length)])
        notes.append(note)
    mixed = os.path.join(work, "chime.wav")
    # -D: no dither, so that every run makes the same bytes.
    run(["sox", "-D", "-m"] + notes + [mixed, "gain", "-n", "-3"])
    to_bank_format(mixed, dst)


def praat_retone(work, jobs):
    """jobs: (input, output, tone) triples; tone 0 keeps the pitch.
    One Praat process per list, each looping over its share of the files."""
    procs = []
    for j, share in enumerate(jobs):
        lst = os.path.join(work, "list%d.txt" % j)
        with open(lst, "w", encoding="utf-8") as f:
            for src, dst, tone in share:
                f.write("%s\t%s\t%s\n" % (src, dst, tone))
        procs.append(subprocess.Popen(
            ["praat", "--run", os.path.join(HERE, "retone.praat"), lst,
             str(BASE_HZ), str(TARGET_DBFS), str(MARGIN_S)]))
    if any(p.wait() != 0 for p in procs):
        sys.exit("Praat failed")


def import_recording(args, recording, name):
    name = name.lower()
    if not is_syllable(name):
        sys.exit("not a Jyutping syllable: " + name)
    work = tempfile.mkdtemp(prefix="sound-bank-")
    try:
        # Praat reads WAV; sox brings any other format to a 16-bit WAV first.
        src = os.path.join(work, "human.wav")
        run(["sox", recording, "-b", "16", src])
        dst = os.path.join(work, "human.levelled.wav")
        praat_retone(work, [[(src, dst, 0)]])
        to_bank_format(dst, os.path.join(args.bank, name.upper() + ".wav"))
    finally:
        shutil.rmtree(work)
    if name not in human_recordings():
        with open(HUMAN_LIST, "a", encoding="utf-8") as f:
            f.write(name + "\n")
    print("%s.wav now holds %s" % (name.upper(), recording))


def main():
    ap = argparse.ArgumentParser(prog="python3 -m make_sound_bank",
                                 description=__doc__.split("\n")[0])
    ap.add_argument("--dictionary",
                    default=os.path.join(REPO, "dictionary/data/yy.tsv"),
                    help="hz<TAB>py file whose syllables need recordings")
    ap.add_argument("--bank", default=os.path.join(REPO, "sound/bank"))
    ap.add_argument("--fallback",
                    default=os.path.join(REPO, "sound/fallback/FALLBACK.wav"))
    ap.add_argument("--missing-only", action="store_true",
                    help="make only the recordings the bank lacks, "
                         "e.g. after the dictionary gained syllables")
    ap.add_argument("--prune", action="store_true",
                    help="delete recordings of syllables not in the list "
                         "(except those of human-recordings.txt)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--keep-work", action="store_true",
                    help="keep the intermediate files and print their folder")
    ap.add_argument("--import", dest="import_", nargs=2,
                    metavar=("RECORDING", "SYLLABLE"),
                    help="put a person's recording (any format sox reads) "
                         "into the bank: trimmed and levelled, pitch kept; "
                         "the syllable is added to human-recordings.txt")
    ap.add_argument("--take-voice", metavar="CHECKOUT",
                    help="copy the speaker's recordings of the syllables from "
                         "a checkout of jyutnet-cantonese-syllables into "
                         "voice/, write voice/MANIFEST.tsv, and stop")
    ap.add_argument("--synthesise-all", action="store_true",
                    help="synthesise every syllable, even those the speaker "
                         "recorded (to compare the two)")
    ap.add_argument("--voice-only", action="store_true",
                    help="remake only the recordings that come from the "
                         "speaker; leave the synthesised ones as they are")
    ap.add_argument("extra", nargs="*", help="more syllables, e.g. baa6")
    args = ap.parse_args()
    if args.import_:
        import_recording(args, *args.import_)
        return

    started = time.monotonic()
    if os.path.exists(args.dictionary):
        names = dictionary_syllables(args.dictionary)
        source = args.dictionary
    else:
        names = reference_syllables()
        source = "rime-data-jyut6ping3 + Unihan kCantonese"
    names |= {e.lower() for e in args.extra}
    bad = sorted(n for n in names if not is_syllable(n))
    if bad:
        sys.exit("not Jyutping syllables: " + " ".join(bad[:20]))
    os.makedirs(args.bank, exist_ok=True)
    os.makedirs(os.path.dirname(args.fallback), exist_ok=True)

    def bank_path(name):
        return os.path.join(args.bank, name.upper() + ".wav")

    human = human_recordings()
    todo = sorted(n for n in names
                  if n not in human or not os.path.exists(bank_path(n)))
    if args.missing_only:
        todo = [n for n in todo if not os.path.exists(bank_path(n))]
    if args.take_voice:
        take_voice(args.take_voice, names)
        return
    voice = {} if args.synthesise_all else read_voice_manifest()
    spoken = [n for n in todo if n in voice]
    todo = [] if args.voice_only else [n for n in todo if n not in voice]
    print("%d syllables from %s; %d from the speaker's recordings, "
          "%d synthesised" % (len(names), source, len(spoken), len(todo)))

    work = tempfile.mkdtemp(prefix="sound-bank-")
    try:
        if spoken:
            make_from_voice(work, spoken, voice, bank_path, args.jobs)
            print("speaker's recordings done after %.0f s"
                  % (time.monotonic() - started))

        def speak(name):
            run(["espeak-ng", "-v", VOICE, "-s", str(ESPEAK_SPEED),
                 "-w", os.path.join(work, name + ".said.wav"),
                 espeak_input(name)])

        if todo:
            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                list(pool.map(speak, todo))
            print("espeak-ng done after %.0f s" % (time.monotonic() - started))

            triples = [(os.path.join(work, n + ".said.wav"),
                        os.path.join(work, n + ".toned.wav"), n[-1])
                       for n in todo]
            shares = [triples[j::args.jobs] for j in range(args.jobs)]
            praat_retone(work, [s for s in shares if s])
            print("Praat done after %.0f s" % (time.monotonic() - started))

            with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
                list(pool.map(lambda n: to_bank_format(
                    os.path.join(work, n + ".toned.wav"), bank_path(n)), todo))

        make_fallback(work, args.fallback)

        if args.prune:
            wanted = {n.upper() + ".wav" for n in names | human}
            for f in sorted(os.listdir(args.bank)):
                if f.endswith(".wav") and f not in wanted:
                    print("removing", f)
                    os.remove(os.path.join(args.bank, f))
        write_sources(args.bank, voice, human)
    finally:
        if args.keep_work:
            print("intermediate files in", work)
        else:
            shutil.rmtree(work)

    print("made %d recordings and %s in %.0f s" % (
        len(spoken) + len(todo), os.path.relpath(args.fallback, REPO),
        time.monotonic() - started))


if __name__ == "__main__":
    main()
