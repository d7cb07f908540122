#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest, then the checked
# stages, each in a build tree of its own under build/:
#   asan  the libraries below the windows and their tests under AddressSanitizer and
#         UndefinedBehaviorSanitizer (build/asan);
#   tsan  the tests that start threads under ThreadSanitizer (build/tsan);
#   fuzz  every fuzz program for a few seconds on its corpus (build/fuzz, clang and libFuzzer).
# Each stage prints its time, and a summary closes the run; the script fails when a stage failed.
#
#   VARN_STAGES="main asan tsan fuzz"  the stages to run, in this order (default: all)
#   VARN_FUZZ_SECONDS=5                how long each fuzz program runs
#   further arguments go to every ctest run (e.g. -R Operand)
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || exit 1
# A clean clone in another folder reuses the objects compiled here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export VARN_FUZZ_SECONDS=${VARN_FUZZ_SECONDS:-5}
JOBS=$(nproc)
STAGES=${VARN_STAGES:-main asan tsan fuzz}

summary=()
failed=0
# stage NAME COMMAND...: runs one timed step and records how it ended.
stage() {
  local name=$1 start=$SECONDS status=ok
  shift
  echo "=== $name"
  "$@" || status=FAILED
  local line
  line=$(printf '%-12s %5d s  %s' "$name" $((SECONDS - start)) "$status")
  echo "=== $line"
  summary+=("$line")
  [ "$status" = ok ] || { failed=1; return 1; }
}

# tree DIR TARGET CMAKE-OPTION...: configures and builds one build tree. A warning in the
# project's own code fails the build, even in a tree where it was turned off by hand.
tree() {
  local dir=$1 target=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DVARN_WERROR=ON "$@" >/dev/null && cmake --build "$dir" -j "$JOBS" --target "$target"
}

for s in $STAGES; do
  case $s in
    main)
      stage "main build" tree build all &&
        stage "main tests" ctest --test-dir build --output-on-failure -j "$JOBS" "$@" ;;
    asan)
      stage "asan build" tree build/asan varn_sanitized_tests -DVARN_SANITIZE=address,undefined &&
        stage "asan tests" ctest --test-dir build/asan --output-on-failure -j "$JOBS" -L core "$@" ;;
    tsan)
      stage "tsan build" tree build/tsan varn_sanitized_tests -DVARN_SANITIZE=thread &&
        stage "tsan tests" ctest --test-dir build/tsan --output-on-failure -j "$JOBS" -L threads "$@" ;;
    fuzz)
      stage "fuzz build" tree build/fuzz varn_fuzzers -DVARN_FUZZ=ON \
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ &&
        stage "fuzz runs" ctest --test-dir build/fuzz --output-on-failure -j "$JOBS" -L fuzz "$@" ;;
    *)
      echo "unknown stage: $s"; failed=1 ;;
  esac
done

echo "=== time per stage"
printf '%s\n' "${summary[@]}"
echo "=== total $SECONDS s"
exit $failed
