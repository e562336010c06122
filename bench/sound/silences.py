#!/usr/bin/env python3
"""The silences in a recording of read-all, matched to the marks of the text it read.

Usage: silences.py RECORDING.wav TEXT [threshold in dBFS, -40 by default]

A silence is a run of 5 ms frames whose peak stays below the threshold, between the first and
the last sound. The text's gaps (the marks and line breaks between two Han characters) are
matched in order to the longest silences, as many as there are gaps; what is left is the
silence inside a clause, of which the longest is printed.
"""
import sys
import unicodedata
import wave
from array import array

FRAME_MS = 5


def silences(path, threshold_db):
    with wave.open(path, "rb") as recording:
        if recording.getsampwidth() != 2 or recording.getnchannels() != 1:
            sys.exit(f"{path}: 16-bit mono expected")
        rate = recording.getframerate()
        samples = array("h", recording.readframes(recording.getnframes()))
    limit = 32768 * 10 ** (threshold_db / 20)
    step = rate * FRAME_MS // 1000
    loud = [max(map(abs, samples[at:at + step]), default=0) >= limit for at in range(0, len(samples), step)]
    if True not in loud:
        sys.exit(f"{path}: nothing was heard")
    first = loud.index(True)
    last = len(loud) - 1 - loud[::-1].index(True)
    runs, start = [], None
    for index in range(first, last + 1):
        if not loud[index] and start is None:
            start = index
        elif loud[index] and start is not None:
            runs.append((start * FRAME_MS, (index - start) * FRAME_MS))
            start = None
    return runs, (last - first + 1) * FRAME_MS


def gaps(text):
    """What stands between each two neighbouring Han characters, where anything does."""
    found, between, seen = [], "", False
    for character in text:
        if unicodedata.name(character, "").startswith("CJK UNIFIED"):
            if seen and between:
                found.append(between)
            between, seen = "", True
        else:
            between += character
    return found


def main():
    path, text = sys.argv[1], sys.argv[2]
    threshold = float(sys.argv[3]) if len(sys.argv) > 3 else -40.0
    runs, heard = silences(path, threshold)
    marks = gaps(text)
    longest = sorted(sorted(runs, key=lambda run: -run[1])[:len(marks)])
    rest = [run for run in runs if run not in longest]
    print(f"sound from first to last: {heard} ms; silences: {len(runs)} (threshold {threshold:g} dBFS)")
    for mark, (at, length) in zip(marks, longest):
        shown = mark.replace("\n", "\\n")
        print(f"  after {shown:<8} at {at / 1000:6.2f} s: {length:4d} ms")
    if rest:
        at, length = max(rest, key=lambda run: run[1])
        print(f"  longest inside a clause: {length} ms (at {at / 1000:.2f} s)")
    else:
        print("  no silence inside a clause")


if __name__ == "__main__":
    main()
