#!/usr/bin/env bash
# Share of two-syllable words whose both tones are heard right, the word said whole.
#
#   bench/tone/words.sh [CENTS...] [-- TOOL]
#
# The words are made from the sound bank's recordings (sound/bank): every seventh syllable
# joined to another one far from it in the list, so the pairs mix initials, finals and tones.
# Each word, and the bank's SI1, SI3 and SI4 as references, are moved by each CENTS (sox
# pitch; by default 0, -500 and +500) and judged by `voxlinga-dict tone --syllables 2`.
# Work files go to $TMPDIR/voxlinga-word-bench.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bank=$here/../../sound/bank
cents_list=()
tool=$here/../../build/voxlinga-dict
while [ $# -gt 0 ]; do
    if [ "$1" = -- ]; then tool=$2; break; fi
    cents_list+=("$1"); shift
done
[ ${#cents_list[@]} -gt 0 ] || cents_list=(0 -500 500)
tool=$(realpath "$tool")
work=${TMPDIR:-/tmp}/voxlinga-word-bench
mkdir -p "$work"

mapfile -t syllables < <(cd "$bank" && ls [A-Z]*[1-6].wav | sort)
count=${#syllables[@]}
pairs=()
for ((i = 0; i < count; i += 7)); do
    pairs+=("${syllables[i]%.wav} ${syllables[(i * 31 + count / 2) % count]%.wav}")
done

for cents in "${cents_list[@]}"; do
    dir=$work/$cents
    mkdir -p "$dir"
    effect=(); [ "$cents" = 0 ] || effect=(pitch "$cents")
    for reference in SI1 SI3 SI4; do
        [ -s "$dir/$reference.wav" ] || sox -V1 "$bank/$reference.wav" -r 16000 -b 16 "$dir/$reference.wav" "${effect[@]}"
    done
    for pair in "${pairs[@]}"; do
        read -r first second <<<"$pair"
        word=$dir/$first-$second.wav
        [ -s "$word" ] || sox -V1 "$bank/$first.wav" "$bank/$second.wav" -r 16000 -b 16 "$word" "${effect[@]}"
    done
    set +e
    (cd "$dir" && "$tool" tone --syllables 2 --reference SI1.wav --reference SI3.wav --reference SI4.wav \
        $(printf '%s\n' "${pairs[@]}" | tr ' ' - | sed 's/$/.wav/') >verdicts.tsv 2>errors.txt)
    set -e
    awk -F'\t' -v cents="$cents" -v words="${#pairs[@]}" '
    { split($1, names, /[-.]/); want = substr(names[1], length(names[1]), 1) " " substr(names[2], length(names[2]), 1)
      judged++; if ($2 == want) right++ }
    END { printf "moved by %5s cents: %d words, %d judged, both tones right in %.1f %% of all words\n",
                 cents, words, judged, 100 * right / words }' "$dir/verdicts.tsv"
done
