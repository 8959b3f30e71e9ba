#!/bin/sh
# test-reach.sh - tests the playground and the Python package, after the
# release and sanitizer builds of scripts/test.sh: builds the WebAssembly
# module and the page, drives the page in headless chromium, installs the
# Python package into a virtual environment of Debian's python3 (offline,
# from Debian's setuptools) and runs its pytest suite against the release
# library and against the sanitizer build of the library.
set -e
cd "$(dirname "$0")/.."
scripts/deps-reach.sh

echo "=== playground ==="
scripts/build-web.sh
node --test web/tests/

echo "=== python ==="
# Debian's python3 with its setuptools, wheel and pytest, whatever python3
# comes first on PATH; the environment sees Debian's packages.
venv=$(pwd)/build/python
if [ ! -x "$venv/bin/python" ]; then
  /usr/bin/python3 -m venv --system-site-packages "$venv"
fi
ZULIB_LIBRARY=$(pwd)/build/release/zulib/libzulib.so \
  "$venv/bin/pip" install --quiet --no-index --force-reinstall --no-deps ./bindings/python
# Run from outside the source folder, so that the installed package is tested.
tests=$(pwd)/bindings/python/tests
(cd build && "$venv/bin/python" -m pytest -q -p no:cacheprovider "$tests")

echo "=== python, sanitizer build of the library ==="
# The sanitizers' runtimes must come first in the process; Python's own
# allocations are not the library's, so leaks are not checked here.
asan=$(gcc -print-file-name=libasan.so)
ubsan=$(gcc -print-file-name=libubsan.so)
(cd build && TARVO_ZULIB=$(pwd)/asan/zulib/libzulib.so LD_PRELOAD="$asan $ubsan" \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$venv/bin/python" -m pytest -q -p no:cacheprovider "$tests")

echo "=== debug adapter ==="
# Whole sessions against zudap through @vscode/debugadapter-testsupport's
# DebugClient (installed from zudap/tests' lock into build/zudap-node), on
# the release and the sanitizer builds; then the VS Code extension packed
# into a .vsix with @vscode/vsce.
dap=build/zudap-node
if [ ! -d "$dap/node_modules/@vscode/debugadapter-testsupport" ]; then
  mkdir -p "$dap"
  cp zudap/tests/package.json zudap/tests/package-lock.json "$dap/"
  (cd "$dap" && npm ci --no-audit --no-fund --loglevel=error)
fi
for b in release asan; do
  ZUDAP=build/$b/zudap/zudap NODE_PATH=$dap/node_modules node --test zudap/tests/
done
scripts/package-vscode.sh
