#!/bin/sh
# build-wheel.sh - builds the Python package's wheel with the Tarvo library
# inside it, into dist/ or the folder given: offline, with Debian's python3,
# setuptools and wheel. The wheel (py3-none-PLATFORM) installs into any
# Python 3.8 or newer of this platform without a compiler or an index:
#     python3 -m pip install --no-index dist/tarvo-*.whl
# It holds the library of build/release, built here first.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
out=$(mkdir -p "${1:-dist}" && cd "${1:-dist}" && pwd)
for pkg in python3-venv python3-setuptools python3-wheel; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq python3-venv python3-setuptools \
      python3-wheel
    break
  fi
done
# The library of build/release, brought up to date (nothing to do when it is).
lib=$root/build/release/zulib/libzulib.so
[ -f build/release/build.ninja ] || cmake --preset release
cmake --build build/release --target zulib
# pip in a virtual environment of Debian's python3 that sees Debian's
# setuptools and wheel; --no-build-isolation keeps it from an index.
venv=$root/build/python-wheel
[ -x "$venv/bin/pip" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
# setuptools keeps what an earlier build put into build/lib: start clean.
rm -rf bindings/python/build/lib bindings/python/build/bdist.* bindings/python/*.egg-info
rm -f "$out"/tarvo-*.whl
ZULIB_LIBRARY=$lib "$venv/bin/pip" wheel --quiet --no-index --no-deps --no-build-isolation \
  --wheel-dir "$out" ./bindings/python
ls "$out"/tarvo-*.whl
