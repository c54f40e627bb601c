#!/bin/bash
# The bash completion the packages install: ORB options for the clients, a program's
# own options from its --help.
#   completion_test.sh BUILD_DIR
set -eu
build=$1
# shellcheck disable=SC1091
. "$build/bash-completion/gat-test-clients"
fail() {
  echo "completion test: $*" >&2
  exit 1
}
# completes WORDS...: the candidates for the last word, one line.
completes() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  local function
  function=$(complete -p "$(basename "$1")" | sed 's/.*-F \([^ ]*\) .*/\1/')
  "$function"
  echo "${COMPREPLY[*]}"
}
PATH=$build/bin:$PATH
[ "$(completes tearclient -ORBtls)" = "-ORBtlsCAFile -ORBtlsCertFile -ORBtlsKeyFile -ORBtlsRequired" ] \
  || fail "tearclient -ORBtls completes to '$(completes tearclient -ORBtls)'"
[ "$(completes partclient --)" = "" ] || fail "partclient -- completes to '$(completes partclient --)'"
[ "$(completes gatserver --tls-c)" = "--tls-ca --tls-cert" ] \
  || fail "gatserver --tls-c completes to '$(completes gatserver --tls-c)'"
[ "$(completes gatserver -ORBtr)" = "" ] || fail "gatserver's omniORB options are not ours to complete"
echo "completion test: ORB options for the clients, gatserver's options from its --help"
