#!/usr/bin/env bash
# install_test.sh - installs the build into a temporary prefix as a host would
# find it, then builds a C host against it with pkg-config and with find_package.
# Usage: install_test.sh BUILD_DIR LIBDIR HOST_SOURCE [EXTRA_C_FLAGS]
set -euo pipefail

build=$1 libdir=$2 host=$(realpath "$3") cflags=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in "$libdir/libzulib.so" "$libdir/libzulib.so.1" include/zulib.h \
         "$libdir/pkgconfig/zulib.pc" "$libdir/cmake/zulib/zulibConfig.cmake" \
         "$libdir/cmake/zulib/zulibConfigVersion.cmake" bin/zurun share/man/man1/zurun.1; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -L "$prefix/$libdir/libzulib.so" ] || { echo "libzulib.so is no link"; exit 1; }
soname=$(objdump -p "$prefix/$libdir/libzulib.so" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libzulib.so.1 ] || { echo "SONAME is '$soname'"; exit 1; }
# Only the embedding interface is exported.
others=$(nm -D --defined-only "$prefix/$libdir/libzulib.so" | awk '{print $3}' | grep -v '^zudll_' || true)
[ -z "$others" ] || { echo "exported beyond the interface: $others"; exit 1; }
[ "$(readlink -f "$prefix/$libdir/libzulib.so.1")" = "$(readlink -f "$prefix/$libdir/libzulib.so")" ] \
    || { echo "libzulib.so.1 and libzulib.so name different files"; exit 1; }

# The installed runner finds the installed library by itself.
printf 'PRINT 6*7\n' > "$prefix/prog.bas"
(cd "$prefix" && env -u LD_LIBRARY_PATH ./bin/zurun prog.bas </dev/null) > "$prefix/zurun.out"
grep -qF "Use -? for help42" "$prefix/zurun.out" || { echo "installed zurun:"; cat "$prefix/zurun.out"; exit 1; }

# With pkg-config.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046,SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$host" \
    $(pkg-config --cflags --libs zulib) -o "$prefix/host_pc"
LD_LIBRARY_PATH="$prefix/$libdir" "$prefix/host_pc"

# With find_package.
mkdir "$prefix/host_cmake"
cat > "$prefix/host_cmake/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(install_host C)
find_package(zulib 1.50 REQUIRED CONFIG)
add_executable(host_cmake "$host")
target_link_libraries(host_cmake PRIVATE zulib::zulib)
CMAKE
cmake -S "$prefix/host_cmake" -B "$prefix/host_cmake/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$cflags" >/dev/null
cmake --build "$prefix/host_cmake/build" >/dev/null
"$prefix/host_cmake/build/host_cmake"

echo "install: passed"
