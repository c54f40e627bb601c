#!/bin/sh
# Per-request round trips against one gatserver: our proxies and omniORB's stubs in
# turn, three rounds each, medians printed by Google Benchmark.
# Usage: bench/clients/compare_roundtrips.sh BUILD_BIN_DIR
set -eu
bin=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/gat-roundtrip.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
"$bin/gatserver" --trader "$work/Trader.txt" > "$work/server.out" 2>&1 &
server_pid=$!
i=0
while [ ! -s "$work/Trader.txt" ]; do i=$((i + 1)); [ $i -lt 100 ] || { cat "$work/server.out"; exit 1; }; sleep 0.1; done
export GAT_TRADER="$work/Trader.txt"
for round in 1 2 3; do
  "$bin/roundtrip_gatstubs" --benchmark_min_time=0.5 2>/dev/null | grep -E '^ours'
  "$bin/roundtrip_omni" --benchmark_min_time=0.5 2>/dev/null | grep -E '^omniORB'
done
