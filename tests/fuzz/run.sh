#!/usr/bin/env bash
# Builds the fuzz targets with clang in a folder of its own and runs each for a bounded
# time from a few seeds: a crash, a sanitizer finding or a hang in either fails this test.
# The folder is kept, so the next run builds only what changed.
set -euo pipefail
source=$1 build=$2 cmake=$3 generator=$4 tool=$5 seconds=$6

CC=clang CXX=clang++ "$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOXLINGA_FUZZ=ON -DVOXLINGA_SANITIZER_PASS=OFF -DVOXLINGA_BENCH=OFF >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
nice -n 10 "$cmake" --build "$build" -j2 --target fuzz_report_parser fuzz_dictionary_load voxlinga-mdb-reader \
  >"$build.build.log" 2>&1 || { tail -n 100 "$build.build.log"; exit 1; }

work=$(mktemp -d /tmp/voxlinga-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/reports" "$work/dictionaries"

# Reports: the cut into reads, whether columns were named, then the frames.
columns='C\x02\x00\x09\x00Character\x08\x00Syllable'
row='R\x02\x00\x03\x00\xe4\xb8\x87\x05\x00maan6'
done_frame='D\x01\x00\x00\x00\x01\x00\x00\x00'
printf "\x00\x00${columns}${row}${done_frame}" >"$work/reports/whole"
printf "\x03\x01${columns}${row}${done_frame}" >"$work/reports/in-pieces"
printf '\x00\x00F\x02\x05\x00words' >"$work/reports/failure"

# Dictionaries written by the tool, with the password the dictionary target reads with.
printf '\xe4\xb8\x87\tmaan6\n\xe5\xa5\xbd\thou2\n\xe5\xa5\xbd\thou3\n' >"$work/characters.tsv"
printf '\xe5\xa5\xbd\xe4\xb8\x87\thou3 maan6\t12\n' >"$work/words.tsv"
"$tool" build --password fuzz "$work/characters.tsv" "$work/dictionaries/characters.mdb"
"$tool" build --password fuzz "$work/words.tsv" "$work/characters.tsv" "$work/dictionaries/both.mdb"

export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in report_parser:reports dictionary_load:dictionaries; do
  name=${target%%:*} seeds=$work/${target##*:}
  cp -r "$seeds" "$seeds.grown"
  echo "fuzz_$name for $seconds s"
  (cd "$work" && "$build/fuzz_$name" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    "$seeds.grown" "$seeds") 2>"$work/$name.log" || { tail -n 60 "$work/$name.log"; exit 1; }
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$work/$name.log" || true
done
