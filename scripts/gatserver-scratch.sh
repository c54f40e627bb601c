# Sourced by the scripts that need a gatserver of their own: start_gatserver BIN_DIR
# makes a scratch folder ($work), starts gatserver there on 127.0.0.1 and waits
# (bounded) until it has published its reference in $work/Trader.txt. The server
# is stopped and the folder removed when the script ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/gatserver.XXXXXX")
server_pid=""
stop_gatserver() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap stop_gatserver EXIT INT TERM

start_gatserver() {
  "$1/gatserver" --trader "$work/Trader.txt" > "$work/server.out" 2>&1 &
  server_pid=$!
  i=0
  while [ ! -s "$work/Trader.txt" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$server_pid" 2>/dev/null; then
      echo "gatserver did not start; its output:" >&2
      cat "$work/server.out" >&2
      exit 1
    fi
    sleep 0.1
  done
}
