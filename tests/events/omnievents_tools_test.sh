#!/bin/sh
# eventclient and omniEvents' own tools on channels by name, on a service started by
# scripts/event-service: a channel made by eventc is listed, pulled from and destroyed
# by eventclient; one made by eventclient is read by `events -n` and destroyed by
# `rmeventc -n`, after which eventclient no longer finds it.
#
#   omnievents_tools_test.sh EVENTCLIENT SOURCE_DIR
set -eu
eventclient=$1
root=$2
scratch=$(mktemp -d)
dir=$scratch/service
reader=
cleanup() {
  [ -z "$reader" ] || kill "$reader" 2>/dev/null || true
  [ ! -d "$dir" ] || "$root/scripts/event-service" stop "$dir" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$root/scripts/event-service" start "$dir" >/dev/null
orb=$(cat "$dir/orb-options")

# Theirs, found by ours.
eventc $orb -n made_by_eventc >/dev/null 2>&1 || fail "eventc -n made_by_eventc"
"$eventclient" $orb list >"$scratch/list" || fail "eventclient list: $(cat "$scratch/list")"
grep -qx made_by_eventc "$scratch/list" || fail "eventclient list does not show eventc's channel: $(cat "$scratch/list")"
status=0
"$eventclient" $orb pull made_by_eventc --timeout 0 2>"$scratch/err" || status=$?
[ $status -eq 3 ] || fail "pull from eventc's channel: status $status, $(cat "$scratch/err")"
grep -q 'no event is waiting on the channel' "$scratch/err" || fail "pull from eventc's channel: $(cat "$scratch/err")"
"$eventclient" $orb destroy made_by_eventc || fail "eventclient destroy made_by_eventc"
"$eventclient" $orb list | grep -qx made_by_eventc && fail "eventc's channel still listed after destroy"

# Ours, found by theirs.
"$eventclient" $orb create made_by_eventclient || fail "eventclient create made_by_eventclient"
events $orb -n made_by_eventclient >"$scratch/events.out" 2>"$scratch/events.err" &
reader=$!
# `events` says nothing when it has connected: push until what it prints shows the value.
i=0
while ! grep -q marker-from-eventclient "$scratch/events.out" 2>/dev/null; do
  [ $i -lt 100 ] || fail "events -n did not print the pushed event: $(cat "$scratch/events.err")"
  "$eventclient" $orb push made_by_eventclient s:marker-from-eventclient || fail "eventclient push"
  sleep 0.1
  i=$((i + 1))
done
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
reader=
rmeventc $orb -n made_by_eventclient >/dev/null 2>&1 || fail "rmeventc -n made_by_eventclient"
status=0
"$eventclient" $orb destroy made_by_eventclient 2>"$scratch/err" || status=$?
[ $status -eq 1 ] && grep -q "no event channel named 'made_by_eventclient'" "$scratch/err" ||
  fail "after rmeventc: status $status, $(cat "$scratch/err")"
echo "omniEvents' tools and eventclient find each other's channels"
