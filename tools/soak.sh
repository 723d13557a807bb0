#!/usr/bin/env bash
# The long tests, kept out of tools/test.sh:
#   tools/soak.sh [levels] [storm] [kills] [fuzz]  default: all of them
#   levels  1000 autoplayed levels in one process under AddressSanitizer + UndefinedBehaviorSanitizer
#           (build-sanitize/), then again without them: no error, no leak, resident memory of the last
#           hundred levels within 5 % of the first hundred, under 64 MB without the sanitizers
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
[ ${#parts[@]} -eq 0 ] && parts=(levels storm kills fuzz)
out="$root/build-soak"
mkdir -p "$out"
status=0

build() {  # build <dir> <cmake args...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target beltrunner
}

# Resident memory every hundred level results, from a run's log: "levels MB" lines.
memory_curve() {
  sed -n 's/.*Resident memory after \([0-9]*\) level results: \([0-9.]*\) MB.*/\1 \2/p' "$1"
}

# Checks a curve: the last hundred within 5 % of the first hundred, and optionally a ceiling in MB.
check_curve() {  # check_curve <curve file> <ceiling MB or 0>
  awk -v ceiling="$2" 'NR == 1 { first = $2 } { last = $2; if ($2 > peak) peak = $2 }
    END {
      if (NR < 2) { print "   too few points"; exit 1 }
      growth = (last - first) / first * 100
      printf "   first hundred %.1f MB, last hundred %.1f MB (%+.1f %%), peak %.1f MB\n", first, last, growth, peak
      if (growth > 5 || growth < -5) { print "   resident memory is not flat"; exit 1 }
      if (ceiling > 0 && peak >= ceiling) { print "   over " ceiling " MB"; exit 1 }
    }' "$1"
}

for part in "${parts[@]}"; do
  case "$part" in
    levels)
      levels=${SOAK_LEVELS:-1000}
      build build-sanitize -DBELTRUNNER_SANITIZE=ON -DBELTRUNNER_TESTS=OFF -DBELTRUNNER_BENCH=OFF
      build build
      for variant in build-sanitize build; do
        log="$out/levels-$variant.log"
        data="$out/levels-$variant-data"
        rm -rf "$data"
        echo "== $levels autoplayed levels, $variant (log: $log)"
        if ASAN_OPTIONS=detect_leaks=1 "$variant/app/beltrunner" --headless --autoplay --levels "$levels" \
            --data-dir "$data" --content "$root/content" >"$log" 2>&1; then
          grep -E "Played [0-9]+ levels" "$log" || true
        else
          echo "   FAILED" >&2
          tail -n 40 "$log" >&2
          status=1
        fi
        if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$log"; then
          echo "   sanitizer report in $log" >&2
          status=1
        fi
        memory_curve "$log" >"$out/levels-$variant.memory"
        echo "   resident memory (levels, MB): $(tr '\n' ' ' <"$out/levels-$variant.memory")"
        ceiling=0
        [ "$variant" = build ] && ceiling=64
        check_curve "$out/levels-$variant.memory" "$ceiling" || status=1
      done
      ;;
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
      # One build first (with the same job count as the other builds), then two fuzzers at a time.
      export FUZZ_BUILD_JOBS=${FUZZ_BUILD_JOBS:-$jobs}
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
      echo "unknown part: $part (levels, storm, kills, fuzz)" >&2
      exit 2
      ;;
  esac
done
exit $status
