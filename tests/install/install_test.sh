#!/bin/sh
# Installs the build to a staging prefix, checks what landed there, and builds a small
# program of another project against it twice (through the CMake packages, through
# pkg-config); both builds then run against the installed gatserver.
#   install_test.sh BUILD_DIR SOURCE_DIR CXX_COMPILER LIBDIR
set -eu
build=$1 source=$2 cxx=$3 libdir=$4
. "$source/scripts/gatserver-scratch.sh"
stage=$work/stage

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$stage" > "$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
for path in bin/tearclient bin/partclient bin/gatserver bin/iorinfo bin/eventclient bin/gatcheck \
  include/gat/orb/corba.h include/gat/gatstubs/gat.h include/gat/events/events.h \
  "$libdir/liborbcore.a" "$libdir/liborbtransport.a" "$libdir/liborbwire.a" "$libdir/libgatstubs.a" \
  "$libdir/liborbevents.a" share/idl/gat/gat.idl; do
  [ -e "$stage/$path" ] || fail "$path was not installed"
done
for package in orbcore gatstubs orbevents; do
  [ -e "$stage/$libdir/cmake/$package/${package}Config.cmake" ] || fail "no CMake package $package"
  PKG_CONFIG_PATH="$stage/$libdir/pkgconfig" pkg-config --exists "$package" || fail "pkg-config knows no $package"
done
for program in "$stage"/bin/*; do
  name=$(basename "$program")
  [ -e "$stage/share/man/man1/$name.1.gz" ] || fail "program $name was installed without a manual page"
done

# Through the CMake packages.
cmake -S "$source/tests/install/consumer" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$stage" \
  -DCMAKE_CXX_COMPILER="$cxx" > "$work/by-cmake.log" 2>&1 || fail "configuring by find_package failed: $(cat "$work/by-cmake.log")"
cmake --build "$work/by-cmake" > "$work/by-cmake.log" 2>&1 || fail "building by find_package failed: $(cat "$work/by-cmake.log")"

# Through pkg-config, with nothing but what the .pc files say.
flags=$(PKG_CONFIG_PATH="$stage/$libdir/pkgconfig" pkg-config --cflags --libs gatstubs) || fail "pkg-config knows no gatstubs"
# shellcheck disable=SC2086
"$cxx" -std=c++17 -o "$work/by-pkg-config" "$source/tests/install/consumer/consumer.cpp" $flags \
  || fail "building with pkg-config flags '$flags' failed"

start_gatserver "$stage/bin"
reference=$(cat "$work/Trader.txt")
"$stage/bin/iorinfo" "$reference" | grep -q "type id: IDL:ICapeNumericGATComponent:1.0" \
  || fail "the installed iorinfo does not read gatserver's reference"
for consumer in "$work/by-cmake/consumer" "$work/by-pkg-config"; do
  out=$("$consumer" "$reference") || fail "$consumer failed: $out"
  expected="component: GAT Reference Component 1.0
streams: 1"
  [ "$out" = "$expected" ] || fail "$consumer printed '$out', expected '$expected'"
done
echo "install test: installed, built by find_package and by pkg-config, both ran against gatserver"
