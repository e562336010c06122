#!/usr/bin/env bash
# The conversion core and the npm package to-jyutping on the same book, side by side.
# Usage: [ROUNDS=3] bench/conversion/compare-to-jyutping.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$build/bench-scratch/to-jyutping
mkdir -p "$scratch"
[ -d "$scratch/node_modules/to-jyutping" ] || npm install --silent --prefix "$scratch" to-jyutping >/dev/null

# Rounds of nine runs each, the core's and then to-jyutping's, so that both meet the machine in
# about the same state; the machine's other work shows in the spread, so each round's medians
# and best runs are compared, and the round with the median ratio is named.
rounds=${ROUNDS:-3}
ratios=()
for round in $(seq "$rounds"); do
  "$build/bench_conversion" --book-out="$scratch/book.txt" --benchmark_filter='^BM_ConvertBook$' \
    --benchmark_repetitions=9 --benchmark_format=json >"$scratch/core.json"
  core=$(node -e '
    const runs=require(process.argv[1]).benchmarks.filter(b=>b.run_type==="iteration").map(b=>b.real_time).sort((a,b)=>a-b);
    console.log(runs[runs.length>>1], runs[0])' "$scratch/core.json")
  node=$(NODE_PATH="$scratch/node_modules" node "$here/to-jyutping-bench.js" "$scratch/book.txt")
  line=$(node -e '
    const [cm,cb,nm,nb]=process.argv.slice(1).map(Number);
    console.log(`${(nm/cm).toFixed(1)} round: core median ${cm.toFixed(1)} ms, best ${cb.toFixed(1)} ms; ` +
                `to-jyutping median ${nm.toFixed(1)} ms, best ${nb.toFixed(1)} ms; ` +
                `core ${(nm/cm).toFixed(1)} times faster (medians), ${(nb/cb).toFixed(1)} (best runs)`)' $core $node)
  echo "${line#* }" | sed "s/^round/round $round/"
  ratios+=("${line%% *}")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR]=$1} END {printf "median ratio over %d rounds: %s times faster\n", NR, r[int((NR+1)/2)]}'
