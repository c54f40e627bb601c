#!/bin/sh
# Perform through CORBA on the 30 de Bruijn and Imase-Itoh graphs, PROCESSES
# clients at a time (default 14) against one gatserver on 127.0.0.1: one line
# per graph with the seconds Perform took and the report line on the tear set.
#   bench/gatserver/perform_sweep.sh [PROCESSES [BUDGET_MS]]
set -eu
processes=${1:-14}
budget=${2:-60000}
bin=$(cd "$(dirname "$0")/../../build/bin" && pwd)
. "$(dirname "$0")/../../scripts/gatserver-scratch.sh"
start_gatserver "$bin"
cd "$work"
for degree in 3 4 5 6 7; do
  for n in 100 110 120; do
    for family in DeBruijn ImaseItoh; do echo "$family $n $degree $budget"; done
  done
done | xargs -P "$processes" -L 1 "$bin/perform_bench"
