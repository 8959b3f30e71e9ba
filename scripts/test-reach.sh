#!/bin/sh
# test-reach.sh - tests the playground and the Python package, after the
# release and sanitizer builds of scripts/test.sh: builds the WebAssembly
# module and the page, drives the page in headless chromium, builds the
# Python package's wheel (offline, with Debian's setuptools), checks its
# types with mypy, installs it into fresh virtual environments of every
# Python 3.8+ found and runs its pytest suite (Debian's python3) against
# the release library and the sanitizer build, and the guide's examples.
set -e
cd "$(dirname "$0")/.."
scripts/deps-reach.sh

echo "=== playground ==="
scripts/build-web.sh
node --test web/tests/

echo "=== python ==="
# The wheel of scripts/build-wheel.sh (the release library inside it), the
# package's types checked by Debian's mypy, then the wheel installed into a
# fresh virtual environment of Debian's python3 (which sees Debian's pytest)
# and tested from outside the source folder.
scripts/build-wheel.sh build/python-dist
wheel=$(ls build/python-dist/tarvo-*.whl)
(cd bindings/python && mypy --strict tarvo tests/docs_examples.py ../../examples/python/quiz.py)
venv=$(pwd)/build/python
tests=$(pwd)/bindings/python/tests
guide=$(pwd)/docs/python.md
rm -rf "$venv"
/usr/bin/python3 -m venv --system-site-packages "$venv"
start=$(date +%s%N)
"$venv/bin/pip" install --quiet --no-index --no-deps --disable-pip-version-check "$wheel"
echo "python: $("$venv/bin/python" -V) installed the wheel in $(( ($(date +%s%N) - start) / 1000000 )) ms"
(cd build && "$venv/bin/python" -m pytest -q -p no:cacheprovider "$tests")
# Other Pythons, 3.8 and newer, where there are some (pyenv's, and those
# named in TARVO_PYTHONS): each a fresh virtual environment of its own,
# without Debian's packages, the wheel and the guide's examples.
for py in $(ls -d "${PYENV_ROOT:-$HOME/.pyenv}"/versions/*/bin/python3 2>/dev/null) $TARVO_PYTHONS; do
  "$py" -c 'import sys; sys.exit(sys.version_info < (3, 8))' 2>/dev/null || continue
  other=$(pwd)/build/python-other
  rm -rf "$other"
  "$py" -m venv "$other" || { echo "python: $py makes no virtual environment, skipped"; continue; }
  start=$(date +%s%N)
  "$other/bin/pip" install --quiet --no-index --no-deps --disable-pip-version-check "$wheel"
  echo "python: $("$other/bin/python" -V) ($py) installed the wheel in $(( ($(date +%s%N) - start) / 1000000 )) ms"
  (cd build && "$other/bin/python" "$tests/docs_examples.py" "$guide")
done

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
