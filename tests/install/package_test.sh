#!/bin/sh
# Makes the Debian packages of the build with CPack, in a scratch folder, and checks
# what each carries and what the programs' package depends on; then, where lintian is
# installed, that it finds no error and no warning in either; and, as root on a system
# where neither package is installed yet, installs both with apt-get, runs their
# programs and removes them again.
#   package_test.sh BUILD_DIR LIBDIR
# Exit status 77 (skipped) without dpkg-deb and dpkg-shlibdeps.
set -eu
build=$1 libdir=$2
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" > /dev/null || { echo "package test: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/gat-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

fail() {
  echo "package test: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work") > "$work/cpack.log" 2>&1 || fail "cpack failed: $(cat "$work/cpack.log")"
programs=$(ls "$work"/gat-test-clients_*.deb) || fail "no gat-test-clients package: $(ls "$work")"
dev=$(ls "$work"/gat-test-clients-dev_*.deb) || fail "no gat-test-clients-dev package: $(ls "$work")"

# has PACKAGE PATH...: each path is in the package.
has() {
  package=$1
  shift
  dpkg-deb -c "$package" | awk '{print $6}' > "$work/contents"
  for path in "$@"; do
    grep -qx "./$path" "$work/contents" || fail "$(basename "$package") lacks /$path"
  done
}
programs_list="tearclient partclient gatserver iorinfo eventclient gatcheck"
for program in $programs_list; do
  has "$programs" "usr/bin/$program" "usr/share/man/man1/$program.1.gz" "usr/share/bash-completion/completions/$program"
done
has "$programs" usr/share/doc/gat-test-clients/copyright usr/share/doc/gat-test-clients/changelog.Debian.gz
lib=usr/$libdir
has "$dev" usr/include/gat/orb/corba.h usr/include/gat/gatstubs/gat.h "$lib/liborbcore.a" "$lib/liborbtransport.a" \
  "$lib/liborbwire.a" "$lib/libgatstubs.a" "$lib/liborbevents.a" usr/include/gat/events/events.h \
  "$lib/pkgconfig/orbevents.pc" "$lib/cmake/orbcore/orbcoreConfig.cmake" "$lib/cmake/gatstubs/gatstubsConfig.cmake" \
  "$lib/pkgconfig/orbcore.pc" "$lib/pkgconfig/gatstubs.pc" usr/share/idl/gat/gat.idl \
  usr/share/doc/gat-test-clients-dev/copyright usr/share/doc/gat-test-clients-dev/changelog.Debian.gz
if dpkg-deb -c "$programs" | grep -q "usr/include\|\.a$"; then fail "the programs' package carries development files"; fi
if dpkg-deb -c "$dev" | grep -q "usr/bin/"; then fail "the -dev package carries programs"; fi

# A synopsis of its own per package, and an extended description of plain lines.
for package in "$programs" "$dev"; do
  description=$(dpkg-deb -f "$package" Description)
  synopsis=$(echo "$description" | head -n 1)
  case $synopsis in
    "GAT test clients, reference component and checker" | "GAT client ORB and contract library (development files)") ;;
    *) fail "$(basename "$package") has the synopsis '$synopsis'" ;;
  esac
  if echo "$description" | tail -n +2 | grep -q "^ ;\|^[^ ]"; then
    fail "$(basename "$package") has description lines that are not plain text: $description"
  fi
done
depends=$(dpkg-deb -f "$programs" Depends)
for library in libomniorb4 libstdc++6 libc6 libssl3; do
  echo "$depends" | grep -q "$library" || fail "gat-test-clients does not depend on $library: $depends"
done

if command -v lintian > /dev/null; then
  lintian --fail-on error,warning "$programs" "$dev" > "$work/lintian.log" 2>&1 \
    || fail "lintian found errors or warnings: $(cat "$work/lintian.log")"
  checked="lintian: no error or warning"
else
  checked="lintian not installed"
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if [ "$(id -u)" -eq 0 ]; then
  # One install-run-remove at a time on this system, whichever checkout runs it.
  exec 9> /var/lock/gat-test-clients-package-test
  flock -w 120 9 || fail "another package test held /var/lock/gat-test-clients-package-test for 120 s"
fi
if [ "$(id -u)" -ne 0 ]; then
  installed_too="not installed (not root)"
elif installed gat-test-clients || installed gat-test-clients-dev; then
  installed_too="not installed (already installed on this system, left alone)"
else
  # Removed again whatever happens from here on.
  trap 'timeout 120 apt-get remove -y -qq gat-test-clients gat-test-clients-dev > /dev/null 2>&1; rm -rf "$work"' EXIT INT TERM
  export DEBIAN_FRONTEND=noninteractive
  timeout 180 apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=60 "$programs" "$dev" \
    > "$work/apt.log" 2>&1 || fail "apt-get install failed: $(cat "$work/apt.log")"
  for program in $programs_list; do
    [ -x "/usr/bin/$program" ] || fail "apt-get installed no /usr/bin/$program"
    man -l "/usr/share/man/man1/$program.1.gz" > /dev/null 2>&1 || fail "man cannot read the installed $program.1.gz"
  done
  version=$(timeout 10 /usr/bin/gatserver --version 2>&1) || fail "the installed gatserver --version failed: $version"
  # The installed clients against the installed component.
  mkdir "$work/run"
  (cd "$work/run" && exec timeout 60 /usr/bin/gatserver > server.out 2>&1) &
  server=$!
  tries=0
  while [ ! -s "$work/run/Trader.txt" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -s "$work/run/Trader.txt" ] || { kill "$server"; fail "the installed gatserver published no reference"; }
  for client in tearclient partclient; do
    out=$(cd "$work/run" && timeout 30 "/usr/bin/$client" 2>&1) || { kill "$server"; fail "the installed $client failed: $out"; }
    echo "$out" | grep -q "List of Torn Streams 6 \|which contains the units 1 2 3 4 5 6 " \
      || { kill "$server"; fail "the installed $client printed: $out"; }
  done
  info=$(timeout 10 /usr/bin/iorinfo "$(cat "$work/run/Trader.txt")" 2>&1) || { kill "$server"; fail "iorinfo: $info"; }
  kill "$server"
  wait "$server" 2> /dev/null || true
  timeout 120 apt-get remove -y -qq gat-test-clients gat-test-clients-dev > "$work/apt.log" 2>&1 \
    || fail "apt-get remove failed: $(cat "$work/apt.log")"
  ! installed gat-test-clients || fail "gat-test-clients is still installed after apt-get remove"
  trap 'rm -rf "$work"' EXIT INT TERM
  installed_too="installed with apt-get; gatserver, both clients and iorinfo ran; removed"
fi
echo "package test: $(basename "$programs") ($depends) and $(basename "$dev"); $checked; $installed_too"
