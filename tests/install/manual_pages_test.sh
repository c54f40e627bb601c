#!/bin/sh
# The manual pages as the build made them: one per program, each read by man -l from
# the build tree without a warning, each with the section of its program's options,
# and the ORB's options and reference forms on the pages of the programs on our ORB.
#   manual_pages_test.sh BUILD_DIR PROGRAM[:orb]...
set -eu
build=$1
shift
pages=$build/man/man1
warnings=$(mktemp "${TMPDIR:-/tmp}/gat-manual-pages.XXXXXX")
trap 'rm -f "$warnings"' EXIT INT TERM
fail() {
  echo "manual pages test: $*" >&2
  exit 1
}
for entry in "$@"; do
  program=${entry%:orb}
  page=$pages/$program.1
  [ -s "$page" ] || fail "no manual page $page"
  [ -s "$page.gz" ] || fail "no compressed manual page $page.gz"
  # As lintian reads a page: troff's warnings on, its output thrown away.
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" > /dev/null 2> "$warnings" \
    || fail "man -l $page failed: $(cat "$warnings")"
  [ ! -s "$warnings" ] || fail "man -l $page warned: $(cat "$warnings")"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 | col -b) || fail "man -l $page failed: $text"
  for section in NAME SYNOPSIS DESCRIPTION; do
    echo "$text" | grep -q "^$section" || fail "$program.1 has no $section section"
  done
  if [ "$entry" != "$program" ]; then
    for word in "ORB OPTIONS" -ORBtraceLevel -ORBgiopVersion -ORBconnectTimeout -ORBrequestTimeout \
      -ORBmaxMessageSize -ORBtransientRetries -ORBcodeSetsOncePerConnection -ORBInitRef -ORBtlsCAFile \
      -ORBtlsCertFile -ORBtlsKeyFile -ORBtlsRequired corbaloc:ssliop: "is refused"; do
      echo "$text" | grep -q -- "$word" || fail "$program.1 does not mention $word"
    done
  fi
done
echo "manual pages test: $# pages read by man -l without a warning"
