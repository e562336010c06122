#!/usr/bin/env bash
# Share of tones heard right on isolated syllables, and which tone was taken for which.
#
#   bench/tone/accuracy.sh VOICE_FOLDER [CENTS] [TOOL]
#
# VOICE_FOLDER holds one speaker's syllables as NAME<tone>.opus or .wav in any subfolders
# (the jyut.net recordings: .../sound/kt). Each is decoded to 16 kHz mono WAV, moved by
# CENTS (sox pitch; 0 by default) for a voice in another range, and judged by
# `voxlinga-dict tone` (TOOL, by default build/voxlinga-dict) with si1, si3 and si4 of the
# same voice as references. Decoded files are kept in $TMPDIR/voxlinga-tone-bench.
set -euo pipefail
voice=${1:?usage: accuracy.sh VOICE_FOLDER [CENTS] [TOOL]}
cents=${2:-0}
tool=$(realpath "${3:-$(dirname "$0")/../../build/voxlinga-dict}")
work=${TMPDIR:-/tmp}/voxlinga-tone-bench/$(echo "$voice" | md5sum | cut -c1-8)-$cents
mkdir -p "$work"

decode() { # source target cents
    if [[ $1 == *.opus ]]; then
        opusdec --quiet --rate 16000 "$1" "$2.raw.wav"
    else
        cp "$1" "$2.raw.wav"
    fi
    if [ "$3" = 0 ]; then
        sox -V1 -q "$2.raw.wav" -r 16000 -c 1 -b 16 "$2"
    else
        sox -V1 -q "$2.raw.wav" -r 16000 -c 1 -b 16 "$2" pitch "$3"
    fi
    rm -f "$2.raw.wav"
}
export -f decode
find "$voice" -type f \( -name '*[1-6].opus' -o -name '*[1-6].wav' \) | sort | while read -r source; do
    name=$(basename "$source"); name=${name%.*}; name=${name,,}
    [ -s "$work/$name.wav" ] || printf '%s\0%s\0%s\0' "$source" "$work/$name.wav" "$cents"
done | xargs -0 -r -n3 -P2 bash -c 'decode "$0" "$1" "$2"'

cd "$work"
set +e
"$tool" tone --syllables 1 --reference si1.wav --reference si3.wav --reference si4.wav [a-z]*[1-6].wav > verdicts.tsv 2> errors.txt
set -e
awk -F'\t' -v cents="$cents" -v errors="$(wc -l < errors.txt)" '
{ name = $1; sub(/\.wav$/, "", name); want = substr(name, length(name), 1); got = $2
  n[want]++; seen[want, got]++; total++; if (want == got) right++ }
END {
  printf "voice moved by %s cents: %d syllables judged, %d not judged\n", cents, total, errors
  printf "tones heard right: %.1f %% of those judged, %.1f %% of all (a syllable not judged counts as wrong)\n\n", 100 * right / total, 100 * right / (total + errors)
  printf "asked\\heard"; for (g = 1; g <= 6; g++) printf "\t%d", g; printf "\tright\n"
  for (w = 1; w <= 6; w++) {
    printf "%d", w; for (g = 1; g <= 6; g++) printf "\t%d", seen[w, g]
    printf "\t%.1f %%\n", 100 * seen[w, w] / n[w]
  }
}' verdicts.tsv
