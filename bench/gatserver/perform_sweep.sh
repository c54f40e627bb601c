#!/bin/sh
# Perform through CORBA on the 30 de Bruijn and Imase-Itoh graphs, PROCESSES
# clients at a time (default 14) against one gatserver on 127.0.0.1: one line
# per graph with the seconds Perform took and the report line on the tear set,
# written to bench/results/perform.md (or the file PERFORM_RESULTS names).
#   bench/gatserver/perform_sweep.sh [PROCESSES [BUDGET_MS]]
set -eu
processes=${1:-14}
budget=${2:-60000}
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$root/build/bin
results=${PERFORM_RESULTS:-$root/bench/results/perform.md}
. "$root/scripts/gatserver-scratch.sh"
start_gatserver "$bin"
cd "$work"
for degree in 3 4 5 6 7; do
  for n in 100 110 120; do
    for family in DeBruijn ImaseItoh; do echo "$family $n $degree $budget"; done
  done
done | xargs -P "$processes" -L 1 "$bin/perform_bench" >"$work/lines" || true
commit=$(git -C "$root" rev-parse --short=12 HEAD 2>/dev/null || echo unknown)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  commit="$commit (with uncommitted changes)"
fi
mkdir -p "$(dirname "$results")"
{
  echo "# Tearing Perform through CORBA"
  echo
  echo "Written by bench/gatserver/perform_sweep.sh; do not edit by hand."
  echo
  echo "- build: $commit (checked out when the sweep ran)"
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- budget (TimeBudgetMs): $budget ms"
  echo "- clients at once, one gatserver: $processes"
  echo
  echo "| graph | Perform | report line on the tear set |"
  echo "|---|---|---|"
  sort -t'|' -k2 -n "$work/lines" | sed 's/^/| /; s/$/ |/'
  echo
  echo "$(grep -c 'proven minimal' "$work/lines") of $(wc -l <"$work/lines") proven; longest Perform" \
       "$(sort -t'|' -k2 -n "$work/lines" | tail -n 1 | cut -d'|' -f2 | tr -d ' ')."
} >"$results"
tail -n 1 "$results"
