#!/bin/sh
# Server memory over many sequential client runs: starts gatserver in a scratch
# folder, runs tearclient and partclient in turn RUNS times (default 1000) and
# prints the server's resident memory (VmRSS) along the way. Flat figures mean the
# component frees what each run creates and destroys.
# Usage: bench/clients/server_memory.sh BUILD_BIN_DIR [RUNS]
set -eu
bin=$1
runs=${2:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/gat-memory.XXXXXX")
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
cd "$work"
"$bin/gatserver" --trader Trader.txt > server.out 2>&1 &
server_pid=$!
i=0
while [ ! -s Trader.txt ]; do i=$((i + 1)); [ $i -lt 100 ] || { cat server.out; exit 1; }; sleep 0.1; done

rss() { awk '/^VmRSS/ {print $2 " kB"}' "/proc/$server_pid/status"; }
echo "runs 0: $(rss)"
n=1
while [ $n -le "$runs" ]; do
  if [ $((n % 2)) -eq 1 ]; then client=tearclient; else client=partclient; fi
  "$bin/$client" > /dev/null || { echo "run $n ($client) failed" >&2; exit 1; }
  case $n in 1|10|100|250|500|750|1000|2000|5000) echo "runs $n: $(rss)";; esac
  n=$((n + 1))
done
echo "runs $runs: $(rss)"
