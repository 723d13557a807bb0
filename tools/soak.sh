#!/usr/bin/env bash
# The long tests, kept out of tools/test.sh:
#   tools/soak.sh [storm] [kills] [fuzz]  default: all of them
#   storm   10^6 random pointer events (storms anywhere, bursts on buttons) through levels and
#           their windows: no crash, at most one FirstInputEvent per level, no overlapping loads
#   kills   500 SIGKILLs of the whole game at random moments of start-up, play and the exit
#           save (KILLS to change the count): no run loses progress, no temporary outlives the next start
#   fuzz    every libFuzzer target for FUZZ_SECONDS (default 600) each, two at a time
# Logs go to build-soak/. Exits non-zero when any part fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-6}
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(storm kills fuzz)
out="$root/build-soak"
mkdir -p "$out"
status=0

build() {  # build <dir> <cmake args...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target beltrunner
}

for part in "${parts[@]}"; do
  case "$part" in
    storm)
      build build
      data="$out/storm-data"
      rm -rf "$data"
      echo "== storm: 1000000 pointer events (log: $out/storm.log)"
      if build/app/beltrunner --storm 1000000 --data-dir "$data" --content "$root/content" >"$out/storm.log" 2>&1; then
        grep -m1 "Storm:" "$out/storm.log"
        grep "Ran " "$out/storm.log" | tail -1
      else
        echo "   FAILED" >&2
        tail -n 30 "$out/storm.log" >&2
        status=1
      fi
      ;;
    kills)
      build build
      cmake --build build -j "$jobs" --target test_app_cli
      echo "== kills: ${KILLS:-500} SIGKILLs of the game (log: $out/kills.log)"
      if BELTRUNNER_KILL_RUNS=${KILLS:-500} build/tests/test_app_cli --gtest_filter='KillTest.*' >"$out/kills.log" 2>&1; then
        grep -m1 " kills (" "$out/kills.log"
      else
        echo "   FAILED" >&2
        tail -n 30 "$out/kills.log" >&2
        status=1
      fi
      ;;
    fuzz)
      seconds=${FUZZ_SECONDS:-600}
      targets=()
      for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
      # One build first, then two fuzzers at a time.
      tools/fuzz.sh 1 "${targets[@]}" >"$out/fuzz-build.log" 2>&1 || { cat "$out/fuzz-build.log" >&2; status=1; }
      for ((i = 0; i < ${#targets[@]}; i += 2)); do
        pids=()
        for t in "${targets[@]:i:2}"; do
          echo "== fuzz $t for ${seconds}s (log: $out/fuzz-$t.log)"
          tools/fuzz.sh "$seconds" "$t" >"$out/fuzz-$t.log" 2>&1 &
          pids+=($!)
        done
        for p in "${pids[@]}"; do wait "$p" || status=1; done
      done
      grep -h -A1 "^== fuzz_" "$out"/fuzz-*.log || true
      ;;
    *)
      echo "unknown part: $part (storm, kills, fuzz)" >&2
      exit 2
      ;;
  esac
done
exit $status
