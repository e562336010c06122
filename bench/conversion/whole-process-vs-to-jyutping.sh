#!/usr/bin/env bash
# Whole processes side by side: `voxlinga-dict annotate --read-all` (through the compiled
# dictionary in the user's cache, made before timing) against to-jyutping 3.1.1 under Node.js,
# on one line and on the 1,000,000-character book. Nine runs of each, interleaved, medians.
# to-jyutping is a peer to measure against, nothing more; without Node.js or npm, or when it
# cannot be installed, the comparison is skipped.
# Usage: [RUNS=9] bench/conversion/whole-process-vs-to-jyutping.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-9}
scratch=$build/bench-scratch/to-jyutping-3.1.1
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "skipped: Node.js or npm is not installed"
  exit 0
fi
mkdir -p "$scratch"
if [ ! -d "$scratch/node_modules/to-jyutping" ] &&
   ! npm install --silent --no-audit --no-fund --prefix "$scratch" to-jyutping@3.1.1 >/dev/null 2>&1; then
  echo "skipped: to-jyutping 3.1.1 could not be installed"
  exit 0
fi
line=$scratch/line.txt
book=$scratch/book.txt
printf '\xe4\xbd\xa0\xe5\xa5\xbd\n' >"$line" # 你好
[ -s "$book" ] || "$build/bench_conversion" --book-out="$book" --benchmark_filter=NONE >/dev/null 2>&1
tool=("$build/voxlinga-dict" annotate --read-all)
peer=(env NODE_PATH="$scratch/node_modules" node "$here/to-jyutping-read-all.js")

# Microseconds of one whole run of the command, its input from the file. Timed with bash's
# own clock: a `date` run to read the time would add its own start-up to every run measured.
elapsed() {
  local input=$1 start end
  shift
  start=$EPOCHREALTIME
  "$@" <"$input" >/dev/null
  end=$EPOCHREALTIME
  echo $((10#${end/./} - 10#${start/./}))
}
median() { sort -n | awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]/1000}'; }

"${tool[@]}" <"$line" >/dev/null # makes the compiled dictionary, if it is not there yet
declare -A times
for _ in $(seq "$runs"); do
  for job in line book; do
    times[tool_$job]+="$(elapsed "$scratch/$job.txt" "${tool[@]}") "
    times[peer_$job]+="$(elapsed "$scratch/$job.txt" "${peer[@]}") "
  done
done
for job in line book; do
  t=$(tr ' ' '\n' <<<"${times[tool_$job]}" | grep . | median)
  p=$(tr ' ' '\n' <<<"${times[peer_$job]}" | grep . | median)
  printf '%-5s voxlinga-dict %8s ms   to-jyutping %8s ms   ratio %s\n' "$job" "$t" "$p" \
    "$(awk -v t="$t" -v p="$p" 'BEGIN {printf "%.3f", t/p}')"
done
peak() { /usr/bin/time -f %M "$@" <"$book" 2>&1 >/dev/null | tail -1; }
echo "peak memory on the book: voxlinga-dict $(peak "${tool[@]}") KB, to-jyutping $(peak "${peer[@]}") KB"
# Named as compiledDictionaryPath names it: the first 16 hex digits of the SHA-1 of the path.
key=$(printf %s "$build/tongue.mdb" | sha1sum | cut -c1-16)
compiled=${XDG_CACHE_HOME:-$HOME/.cache}/voxlinga/tongue-$key.cache
if [ -f "$compiled" ]; then echo "compiled dictionary: $(stat -c %s "$compiled") bytes ($compiled)"; fi
