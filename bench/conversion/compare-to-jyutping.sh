#!/usr/bin/env bash
# The conversion core and the npm package to-jyutping on the same book, side by side.
# Usage: bench/conversion/compare-to-jyutping.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
scratch=$build/bench-scratch/to-jyutping
mkdir -p "$scratch"
[ -d "$scratch/node_modules/to-jyutping" ] || npm install --silent --prefix "$scratch" to-jyutping >/dev/null

"$build/bench_conversion" --book-out="$scratch/book.txt" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$scratch/core.json"
core_ms=$(node -e 'const r=require(process.argv[1]).benchmarks.find(b=>b.aggregate_name==="median");console.log(r.real_time)' "$scratch/core.json")
node_ms=$(NODE_PATH="$scratch/node_modules" node "$here/to-jyutping-bench.js" "$scratch/book.txt")
node -e 'const [c,n]=process.argv.slice(1).map(Number);console.log(`conversion core: ${c.toFixed(1)} ms; to-jyutping getJyutpingList: ${n.toFixed(1)} ms; core is ${(n/c).toFixed(1)} times faster`)' "$core_ms" "$node_ms"
