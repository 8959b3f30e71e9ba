#!/bin/sh
# fuzz.sh TARGET SECONDS - builds the fuzz preset (clang, libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzzes one target:
# program, host, differential or release. For release it first builds the
# shared library of the last release (the commit in fuzz/last-release) from
# the repository's own history, exported with git archive into
# build/fuzz/last-release (nothing of it enters the source tree). The
# working corpus starts from the seeds (fuzz/regressions/TARGET;
# fuzz/corpus/host for the host target, else fuzz/corpus/program,
# tests/programs and examples) and grows in
# build/fuzz/corpus-TARGET; crash reproducers land in
# build/fuzz/artifacts-TARGET. Programs write and delete files: the target
# runs in a scratch folder of its own (FUZZ_SCRATCH, default a new folder
# under /tmp); run it as an unprivileged user.
set -e
target=${1:?usage: fuzz.sh program|host|differential|release SECONDS}
seconds=${2:?usage: fuzz.sh program|host|differential|release SECONDS}
case $target in program|host|differential|release) ;; *) echo "unknown target $target" >&2; exit 2;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build/fuzz}
if [ -z "$FUZZ_NO_BUILD" ] && [ "$target" = release ]; then
  commit=$(cat "$root/fuzz/last-release")
  old=$build/last-release
  if [ "$(cat "$old/commit" 2>/dev/null)" != "$commit" ]; then
    rm -rf "$old" && mkdir -p "$old/src"
    git -C "$root" archive "$commit" | tar -x -C "$old/src"
    # Plain clang, -Bsymbolic: the old library's calls stay inside it even
    # though the target links the new library's zudll_ functions too.
    cmake -S "$old/src" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARVO_TESTS=OFF \
      -DCMAKE_SHARED_LINKER_FLAGS=-Wl,-Bsymbolic >/dev/null
    cmake --build "$old/build" --target zulib
    echo "$commit" > "$old/commit"
  fi
fi
if [ -z "$FUZZ_NO_BUILD" ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target "fuzz_$target"
fi
corpus=${FUZZ_CORPUS:-$build/corpus-$target}
artifacts=${FUZZ_ARTIFACTS:-$build/artifacts-$target}
scratch=${FUZZ_SCRATCH:-$(mktemp -d /tmp/tarvo-fuzz.XXXXXX)}
mkdir -p "$corpus" "$artifacts" "$scratch"
seeds=""
[ -d "$root/fuzz/regressions/$target" ] && seeds="$root/fuzz/regressions/$target"
if [ "$target" = host ]; then
  seeds="$seeds $root/fuzz/corpus/host"
else
  seeds="$seeds $root/fuzz/corpus/program $root/tests/programs $root/examples"
fi
case $target in differential|release) seeds="$seeds $root/fuzz/corpus/calls" ;; esac
cd "$scratch"
exec "$build/fuzz/fuzz_$target" "$corpus" $seeds \
  -dict="$root/fuzz/tarvo.dict" -max_total_time="$seconds" -max_len=4096 \
  -timeout=20 -rss_limit_mb=3072 -artifact_prefix="$artifacts/" -print_final_stats=1
