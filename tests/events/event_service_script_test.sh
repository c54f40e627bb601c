#!/bin/sh
# scripts/event-service as the README uses it: start, create, pull while pushing, list,
# destroy, stop; then both daemons must be gone and the folder removed.
# usage: event_service_script_test.sh SOURCE_DIR EVENTCLIENT
set -eu
root=$1
eventclient=$2
dir=$(mktemp -d "${TMPDIR:-/tmp}/event-service-test.XXXXXX")
rmdir "$dir"  # the script makes it
cleanup() { [ -d "$dir" ] && "$root/scripts/event-service" stop "$dir" >/dev/null 2>&1 || true; }
trap cleanup EXIT INT TERM
fail() { echo "event_service_script_test: $*" >&2; exit 1; }

option=$("$root/scripts/event-service" start "$dir")
case "$option" in
  "-ORBInitRef NameService=corbaloc::127.0.0.1:"*/NameService) ;;
  *) fail "start printed '$option'" ;;
esac
names_pid=$(cat "$dir/names.pid")
events_pid=$(cat "$dir/events.pid")
# shellcheck disable=SC2086 # the option is two words
"$eventclient" $option create progress
# shellcheck disable=SC2086
"$eventclient" $option pull progress --count 3 --timeout 20000 --ready "$dir/ready" >"$dir/pulled" &
pull_pid=$!
i=0
while [ ! -s "$dir/ready" ]; do
  i=$((i + 1))
  [ $i -le 200 ] || fail "pull did not connect"
  sleep 0.1
done
# shellcheck disable=SC2086
"$eventclient" $option push progress s:started l:42 'd[]:0.5,1.5'
wait "$pull_pid" || fail "pull failed"
[ "$(cat "$dir/pulled")" = "$(printf 's:started\nl:42\nd[2]:0.5,1.5')" ] || fail "pulled: $(cat "$dir/pulled")"
# shellcheck disable=SC2086
[ "$("$eventclient" $option list)" = "progress" ] || fail "list did not show the channel"
# shellcheck disable=SC2086
"$eventclient" $option destroy progress

"$root/scripts/event-service" stop "$dir"
[ ! -e "$dir" ] || fail "stop left $dir behind"
for pid in $names_pid $events_pid; do
  ! kill -0 "$pid" 2>/dev/null || fail "process $pid still runs after stop"
done
"$root/scripts/event-service" start "$root" >/dev/null 2>&1 && fail "start accepted a folder that exists"
echo "event_service_script_test: ok"
