#!/bin/sh
# fuzz.sh TARGET SECONDS - builds the fuzz preset (clang, libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzzes one target:
# program, host or differential. The working corpus starts from the seeds
# (fuzz/regressions/TARGET; fuzz/corpus/host for the host target, else
# fuzz/corpus/program, tests/programs and examples) and grows in
# build/fuzz/corpus-TARGET; crash reproducers land in
# build/fuzz/artifacts-TARGET. Programs write and delete files: the target
# runs in a scratch folder of its own (FUZZ_SCRATCH, default a new folder
# under /tmp); run it as an unprivileged user.
set -e
target=${1:?usage: fuzz.sh program|host|differential SECONDS}
seconds=${2:?usage: fuzz.sh program|host|differential SECONDS}
case $target in program|host|differential) ;; *) echo "unknown target $target" >&2; exit 2;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
if [ -z "$FUZZ_NO_BUILD" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "fuzz_$target"
fi
corpus=${FUZZ_CORPUS:-$build/corpus-$target}
artifacts=${FUZZ_ARTIFACTS:-$build/artifacts-$target}
scratch=${FUZZ_SCRATCH:-$(mktemp -d /tmp/tarvo-fuzz.XXXXXX)}
mkdir -p "$corpus" "$artifacts" "$scratch"
seeds="$root/fuzz/regressions/$target"
if [ "$target" = host ]; then
  seeds="$seeds $root/fuzz/corpus/host"
else
  seeds="$seeds $root/fuzz/corpus/program $root/tests/programs $root/examples"
fi
cd "$scratch"
exec "$build/fuzz/fuzz_$target" "$corpus" $seeds \
  -dict="$root/fuzz/tarvo.dict" -max_total_time="$seconds" -max_len=4096 \
  -timeout=20 -rss_limit_mb=3072 -artifact_prefix="$artifacts/" -print_final_stats=1
