#!/bin/sh
# Makes the Debian packages of the build with CPack, in a scratch folder, and checks
# what each carries and what the programs' package depends on.
#   package_test.sh BUILD_DIR
# Exit status 77 (skipped) without dpkg-deb and dpkg-shlibdeps.
set -eu
build=$1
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
has "$programs" usr/bin/tearclient usr/bin/partclient usr/bin/gatserver usr/bin/iorinfo usr/bin/eventclient \
  usr/bin/gatcheck usr/share/man/man1/gatcheck.1 usr/share/man/man1/tearclient.1 usr/share/man/man1/partclient.1 usr/share/man/man1/gatserver.1 \
  usr/share/man/man1/iorinfo.1 usr/share/man/man1/eventclient.1
has "$dev" usr/include/gat/orb/corba.h usr/include/gat/gatstubs/gat.h usr/lib/liborbcore.a usr/lib/liborbtransport.a usr/lib/liborbwire.a \
  usr/lib/libgatstubs.a usr/lib/liborbevents.a usr/include/gat/events/events.h usr/lib/pkgconfig/orbevents.pc \
  usr/lib/cmake/orbcore/orbcoreConfig.cmake usr/lib/cmake/gatstubs/gatstubsConfig.cmake \
  usr/lib/pkgconfig/orbcore.pc usr/lib/pkgconfig/gatstubs.pc usr/share/idl/gat/gat.idl
if dpkg-deb -c "$programs" | grep -q "usr/include\|\.a$"; then fail "the programs' package carries development files"; fi
if dpkg-deb -c "$dev" | grep -q "usr/bin/"; then fail "the -dev package carries programs"; fi

depends=$(dpkg-deb -f "$programs" Depends)
for library in libomniorb4 libstdc++6 libc6; do
  echo "$depends" | grep -q "$library" || fail "gat-test-clients does not depend on $library: $depends"
done
echo "package test: $(basename "$programs") ($depends) and $(basename "$dev")"
