#!/usr/bin/env bash
# install_test.sh - installs the build into a temporary prefix as a host would
# find it, then builds hosts against it: the installed C example host against
# the shared and the static library, each with pkg-config and with
# find_package, and a small host whose compiled-in version must be the
# package's.
# Usage: install_test.sh BUILD_DIR LIBDIR HOST_SOURCE [EXTRA_C_FLAGS]
set -euo pipefail

build=$1 libdir=$2 host=$(realpath "$3") cflags=${4:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$@"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

doc=share/doc/tarvo
for f in "$libdir/libzulib.so" "$libdir/libzulib.so.1" "$libdir/libzulib.a" include/zulib.h \
         include/zulib_version.h "$libdir/pkgconfig/zulib.pc" \
         "$libdir/cmake/zulib/zulibConfig.cmake" "$libdir/cmake/zulib/zulibConfigVersion.cmake" \
         bin/zurun share/man/man1/zurun.1 "$doc/LICENSE" "$doc/CHANGELOG.md" \
         "$doc/embedding.md" "$doc/examples/host.c" "$doc/examples/host.cpp" \
         "$doc/examples/callbacks.c" "$doc/examples/events.c"; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
[ -L "$prefix/$libdir/libzulib.so" ] || fail "libzulib.so is no link"
soname=$(objdump -p "$prefix/$libdir/libzulib.so" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = libzulib.so.1 ] || fail "SONAME is '$soname'"
# Only the embedding interface is exported.
others=$(nm -D --defined-only "$prefix/$libdir/libzulib.so" | awk '{print $3}' | grep -v '^zudll_' || true)
[ -z "$others" ] || fail "exported beyond the interface: $others"
[ "$(readlink -f "$prefix/$libdir/libzulib.so.1")" = "$(readlink -f "$prefix/$libdir/libzulib.so")" ] \
    || fail "libzulib.so.1 and libzulib.so name different files"

# The installed runner finds the installed library by itself.
printf 'PRINT 6*7\n' > "$prefix/prog.bas"
(cd "$prefix" && env -u LD_LIBRARY_PATH ./bin/zurun prog.bas </dev/null) > "$prefix/zurun.out"
grep -qF "Use -? for help42" "$prefix/zurun.out" || { echo "installed zurun:"; cat "$prefix/zurun.out"; exit 1; }

example=$prefix/$doc/examples/host.c
example_output='A + B = 7
scaled: 14
Hello, Tarvo!
TOTAL = 14
error 1 (Divide by zero) at 2:7: Y = X / 0'
# Runs a host with no help from the environment and checks what it printed.
check_host() {  # binary expected-output
    local got
    got=$(env -u LD_LIBRARY_PATH "$1") || fail "$1 failed: $got"
    [ "$got" = "$2" ] || fail "$1 printed: $got"
}
# A static host carries the library in itself.
check_static() {
    ! objdump -p "$1" | grep -q 'NEEDED.*libzulib' || fail "$1 needs libzulib.so"
}

# With pkg-config. The shared library is found at run time through the
# rpath the guide shows.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
version=$(pkg-config --modversion zulib)
pc_libdir=$(pkg-config --variable=libdir zulib)
# shellcheck disable=SC2046,SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$host" \
    $(pkg-config --cflags --libs zulib) -Wl,-rpath,"$pc_libdir" -o "$prefix/host_pc"
check_host "$prefix/host_pc" "install host: 42, zulib $version"
# The installed event loop example calls the program's handlers by label.
# shellcheck disable=SC2046,SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$prefix/$doc/examples/events.c" \
    $(pkg-config --cflags --libs zulib) -Wl,-rpath,"$pc_libdir" -o "$prefix/events_pc"
check_host "$prefix/events_pc" '> ready
> click 1 at 10,20
> key a
handler 100 failed at 6:11: INSIDE%: x = 900 is off the window
> click 2 at 30,40
> key q
5 events, 2 clicks'
# shellcheck disable=SC2046,SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$example" \
    $(pkg-config --cflags --libs zulib) -Wl,-rpath,"$pc_libdir" -o "$prefix/example_pc"
check_host "$prefix/example_pc" "$example_output"
static_libs=$(pkg-config --static --libs zulib)
if [ -z "$cflags" ]; then
    # shellcheck disable=SC2046,SC2086
    cc -static -std=c99 -Wall -Wextra -pedantic -Werror "$example" \
        $(pkg-config --static --cflags zulib) $static_libs -o "$prefix/example_pc_static"
else
    # The sanitizers cannot link a whole program statically: zulib alone is.
    # shellcheck disable=SC2046,SC2086
    cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$example" \
        $(pkg-config --static --cflags zulib) -Wl,-Bstatic -lzulib -Wl,-Bdynamic \
        ${static_libs//-lzulib/} -o "$prefix/example_pc_static"
fi
check_static "$prefix/example_pc_static"
check_host "$prefix/example_pc_static" "$example_output"

# The debug adapter's library: the host that serves its own instance to an
# editor, played a recorded editor's requests.
# shellcheck disable=SC2046,SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags "$prefix/$doc/examples/debugged.c" \
    -I"$prefix/include" -L"$prefix/$libdir" -lzudap $(pkg-config --cflags --libs zulib) -lstdc++ \
    -Wl,-rpath,"$pc_libdir" -o "$prefix/debugged_pc"
got=$(env -u LD_LIBRARY_PATH "$prefix/debugged_pc" < "$prefix/$doc/examples/debugged.dap") \
    || fail "debugged host failed: $got"
echo "$got" | grep -q '"exitCode":0' || fail "debugged host printed: $got"

# With find_package, against each of the two targets.
mkdir "$prefix/host_cmake"
cat > "$prefix/host_cmake/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(install_host C)
find_package(zulib 1.50 REQUIRED CONFIG)
file(WRITE \${CMAKE_BINARY_DIR}/package_version "\${zulib_VERSION}")
add_executable(host_cmake "$host")
target_link_libraries(host_cmake PRIVATE zulib::zulib)
add_executable(example_cmake "$example")
target_link_libraries(example_cmake PRIVATE zulib::zulib)
add_executable(example_cmake_static "$example")
target_link_libraries(example_cmake_static PRIVATE zulib::zulib_static)
CMAKE
cmake -S "$prefix/host_cmake" -B "$prefix/host_cmake/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$cflags" >/dev/null
cmake --build "$prefix/host_cmake/build" >/dev/null
[ "$(cat "$prefix/host_cmake/build/package_version")" = "$version" ] \
    || fail "the CMake package is version $(cat "$prefix/host_cmake/build/package_version"), zulib.pc $version"
check_host "$prefix/host_cmake/build/host_cmake" "install host: 42, zulib $version"
check_host "$prefix/host_cmake/build/example_cmake" "$example_output"
check_static "$prefix/host_cmake/build/example_cmake_static"
check_host "$prefix/host_cmake/build/example_cmake_static" "$example_output"

echo "install: passed"
