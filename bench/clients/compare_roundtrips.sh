#!/bin/sh
# Per-request round trips against one gatserver: our proxies and omniORB's stubs in
# turn, three rounds each, medians printed by Google Benchmark.
# Usage: bench/clients/compare_roundtrips.sh BUILD_BIN_DIR
set -eu
bin=$(cd "$1" && pwd)
. "$(dirname "$0")/../../scripts/gatserver-scratch.sh"
start_gatserver "$bin"
export GAT_TRADER="$work/Trader.txt"
for round in 1 2 3; do
  "$bin/roundtrip_gatstubs" --benchmark_min_time=0.5 2>/dev/null | grep -E '^ours'
  "$bin/roundtrip_omni" --benchmark_min_time=0.5 2>/dev/null | grep -E '^omniORB'
done
