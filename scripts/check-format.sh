#!/bin/sh
# check-format.sh - fails when a source file of the library or the runner is
# not in the style .clang-format describes, and names the places.
# Usage: check-format.sh [SOURCE_DIR]   (fix with: clang-format -i FILE...)
set -e
cd "${1:-$(dirname "$0")/..}"
files=$(find zulib zurun -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror $files
