#!/usr/bin/env bash
# Installs what is missing, configures, builds, and runs every test in parallel; then runs each
# test executable once more directly, shuffled and twice over (tests must not lean on running
# alone in a process, which is how ctest runs them).
#   tools/test.sh              normal build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/tools/deps.sh"

build_dir=build
cmake_args=()
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=build-sanitize
  cmake_args+=(-DBELTRUNNER_SANITIZE=ON -DBELTRUNNER_BENCH=OFF)
  shift
fi

jobs=$(nproc)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}"
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir"
ctest --output-on-failure -j "$jobs" --timeout 300 "$@"

# The same environment ctest gives the tests.
export BELTRUNNER_CONTENT_DIR="$root/content"
logs=$(mktemp -d)
export logs
run_direct() {
  local bin=$1 log
  log="$logs/$(basename "$bin").log"
  if ! timeout 300 "$bin" --gtest_shuffle --gtest_repeat=2 >"$log" 2>&1; then
    echo "FAILED run directly (--gtest_shuffle --gtest_repeat=2): $bin"
    grep -E '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u | head -20
    return 1
  fi
}
export -f run_direct
failed=0
find tests -maxdepth 1 -name 'test_*' -type f -executable | sort |
  xargs -P "$jobs" -I{} bash -c 'run_direct "$1"' _ {} || failed=1
rm -rf "$logs"
if [ "$failed" -ne 0 ]; then
  echo "Some test executables fail when run directly; run them as shown to see why."
  exit 1
fi
echo "Every test executable passes run directly, shuffled and repeated."
