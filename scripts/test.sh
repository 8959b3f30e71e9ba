#!/bin/sh
# test.sh - builds and runs every test: the release build and the build under
# AddressSanitizer with UndefinedBehaviorSanitizer (ctest on both cores), then
# the playground in headless chromium and the Python package (scripts/
# test-reach.sh). The release build compiles the benchmarks too, on the
# library objects it has built anyway, so that they never stop compiling
# unnoticed; nothing builds the library a third time. Each part's output
# goes to build/test-logs/PART.log; the run ends with a table of the parts
# (tests passed and failed, minutes) and one line that says whether
# everything passed. Exit status 0 only then.
cd "$(dirname "$0")/.."

# The parts, in order: a name and the command that runs it. Adding a part is
# adding a line here.
STEPS='
deps     scripts/deps.sh
release  run_preset release -DTARVO_BENCH=ON
asan     run_preset asan
reach    scripts/test-reach.sh
'

JOBS=${TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
LOGS=build/test-logs

# Configure (with any further cache settings), build and test one preset;
# the build and ctest use every core. Benchmarks are built, never run here:
# timings belong to bench/, not to tests.
run_preset() {
  preset=$1
  shift
  cmake --preset "$preset" "$@" && cmake --build --preset "$preset" -j "$JOBS" &&
    ctest --preset "$preset" -j "$JOBS"
}

# "passed failed" counted from a part's log: ctest's summary, pytest's and
# node --test's counts, summed over all of them; "- -" when the part runs no
# tests (a build or an install).
count_tests() {
  awk '
    /[0-9]+ tests? failed out of [0-9]+/ {
      match($0, /[0-9]+ tests? failed out of [0-9]+/)
      split(substr($0, RSTART, RLENGTH), w, " ")
      f += w[1]; p += w[6] - w[1]; n = 1; next
    }
    /^(# |ℹ )(pass|fail) [0-9]+$/ {
      if ($2 == "pass") p += $3; else f += $3
      n = 1; next
    }
    /[0-9]+ (passed|failed).* in [0-9.]+s/ {
      for (i = 2; i <= NF; i++) {
        if ($i ~ /^passed/) { p += $(i - 1); n = 1 }
        if ($i ~ /^failed/) { f += $(i - 1); n = 1 }
      }
    }
    END { if (n) print p + 0, f + 0; else print "- -" }
  ' "$1"
}

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }

mkdir -p "$LOGS"
summary=""
failed_parts=""
total_passed=0
total_failed=0
started=$(date +%s)
echo "$STEPS" | while read -r name command; do
  [ -n "$name" ] && echo "$name $command"
done > "$LOGS/.steps"
while read -r name command; do
  log="$LOGS/$name.log"
  echo "=== $name: $command (log: $log)"
  t0=$(date +%s)
  if (set -e; eval "$command") > "$log" 2>&1 </dev/null; then status=ok; else status=FAILED; fi
  t1=$(date +%s)
  set -- $(count_tests "$log")
  passed=$1
  failed=$2
  [ "$passed" != "-" ] && total_passed=$((total_passed + passed))
  [ "$failed" != "-" ] && total_failed=$((total_failed + failed))
  if [ "$status" != ok ]; then
    failed_parts="$failed_parts $name"
    tail -n 40 "$log"
  fi
  row=$(printf '%-8s %-7s %7s %7s %8s' "$name" "$status" "$passed" "$failed" \
    "$(minutes $((t1 - t0)))")
  echo "--- $row"
  summary="$summary$row
"
done < "$LOGS/.steps"
rm -f "$LOGS/.steps"
all=$(minutes $(($(date +%s) - started)))

echo
printf '%-8s %-7s %7s %7s %8s\n' part result passed failed minutes
printf '%s' "$summary"
printf '%-8s %-7s %7s %7s %8s\n' total "" "$total_passed" "$total_failed" "$all"
if [ -z "$failed_parts" ]; then
  echo "test.sh: PASSED: every part, $total_passed tests, in $all minutes"
  exit 0
fi
echo "test.sh: FAILED:$failed_parts ($total_failed tests failed; logs in $LOGS/)"
exit 1
