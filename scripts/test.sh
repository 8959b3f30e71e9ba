#!/bin/sh
# test.sh - builds and runs every test twice: in the release build and under
# AddressSanitizer with UndefinedBehaviorSanitizer; then tests the playground
# in headless chromium and the Python package (against both builds of the
# library); then builds the benchmarks, so that they never stop compiling
# unnoticed.
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
for preset in release asan; do
  echo "=== $preset ==="
  cmake --workflow --preset "$preset"
done
scripts/test-reach.sh
echo "=== bench (build only) ==="
cmake --preset bench
cmake --build --preset bench
