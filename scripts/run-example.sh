#!/bin/sh
# run-example.sh - builds the release configuration and runs a Tarvo program
# through zurun. Usage: scripts/run-example.sh [program.bas] [zurun options]
set -e
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zurun
program="${1:-examples/hello.bas}"
[ $# -gt 0 ] && shift
exec build/release/zurun/zurun "$@" "$program"
