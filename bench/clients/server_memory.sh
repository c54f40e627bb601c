#!/bin/sh
# Server memory over many sequential client runs: starts gatserver in a scratch
# folder, runs tearclient and partclient in turn RUNS times (default 1000) and
# prints the server's resident memory (VmRSS) along the way. Flat figures mean the
# component frees what each run creates and destroys.
# Usage: bench/clients/server_memory.sh BUILD_BIN_DIR [RUNS]
set -eu
bin=$(cd "$1" && pwd)
runs=${2:-1000}
. "$(dirname "$0")/../../scripts/gatserver-scratch.sh"
start_gatserver "$bin"
cd "$work"  # the clients read ./Trader.txt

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
