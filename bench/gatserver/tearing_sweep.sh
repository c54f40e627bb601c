#!/bin/sh
# The 30 de Bruijn and Imase-Itoh graphs of tearing_bench, PROCESSES at a time
# (default 1), each graph in a process of its own; the rows are gathered into
# bench/results/tearing.md (or the file TEARING_RESULTS names).
#   bench/gatserver/tearing_sweep.sh [PROCESSES [BENCH_BINARY]]
set -eu
processes=${1:-1}
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${2:-$root/build/bin/tearing_bench}
results=${TEARING_RESULTS:-$root/bench/results/tearing.md}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
for degree in 3 4 5 6 7; do
  for n in 100 110 120; do
    for family in DeBruijn ImaseItoh; do
      i=$((i + 1))
      printf '%02d %s/n:%s/d:%s\n' "$i" "$family" "$n" "$degree"
    done
  done
done >"$work/graphs"
# Each line: its number and graph; a process writes its own table.
export TEARING_SWEEP_PROCESSES="$processes"
xargs -P "$processes" -L 1 sh -c \
  'TEARING_RESULTS="$1/$2.md" "$0" --benchmark_filter="^$3/" >"$1/$2.log" 2>&1 ||
     echo "tearing_sweep: $3 failed:" "$(tail -n 3 "$1/$2.log")" >&2' \
  "$bench" "$work" <"$work/graphs"
# The first table's header, then every table's rows, in the graphs' order.
first=$(ls "$work"/*.md | head -n 1)
mkdir -p "$(dirname "$results")"
{
  sed -n '/^|---/q;p' "$first"
  echo '|---|---|---|---|---|---|---|---|---|---|'
  for table in "$work"/[0-9]*.md; do sed -n '/^|---/,$p' "$table" | tail -n +2; done
  printf '\n%s of %s proven.\n' "$(cat "$work"/[0-9]*.md | grep -c '| proven |')" "$(wc -l <"$work/graphs")"
} >"$results"
echo "tearing_sweep: $(tail -n 1 "$results") Results in $results"
