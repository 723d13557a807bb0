#!/usr/bin/env bash
# Prints the performance table of the README: every measure beside its floor, run in the same
# binary (medians of interleaved repetitions; the ratio counter pairs measure and floor run by run,
# so it holds while the machine's speed swings).
#   tools/perf_table.sh [bench-dir] [repetitions]   defaults: build/bench, 10
# The figures are those of Google Benchmark's counters: ns_per_item is the measure, floor_ns the
# floor, ratio their quotient; rows without a floor give the time per iteration (or their counter).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/bench}
reps=${2:-10}
[ -x "$dir/bench_core_bench" ] || { echo "no benchmarks in $dir: build first (cmake --build build)" >&2; exit 1; }

# row <binary> <filter> <label> [counter]: one line per matching benchmark, from its median.
row() {
  local bin=$1 filter=$2 label=$3 counter=${4:-}
  # A benchmark the build in hand does not have (an older build's table) gets a row saying so.
  [ -x "$dir/bench_$bin" ] || { echo "| $label | (not built) | - | - | - |"; return 0; }
  "$dir/bench_$bin" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v label="$label" -v counter="$counter" '
      # Counters print with a k/M/G suffix once large: 3.65k is 3650.
      function plain(v,   last) {
        last = substr(v, length(v))
        if (last == "k") return substr(v, 1, length(v) - 1) * 1e3
        if (last == "M") return substr(v, 1, length(v) - 1) * 1e6
        if (last == "G") return substr(v, 1, length(v) - 1) * 1e9
        return v + 0
      }
      $1 ~ /_median$/ {
        name = $1; sub(/_median$/, "", name)
        measure = $2 " " $3; floor = "-"; ratio = "-"
        for (i = 4; i <= NF; ++i) {
          split($i, kv, "=")
          if (kv[1] == "ns_per_item") measure = kv[2] " ns"
          if (kv[1] == "floor_ns") floor = kv[2] " ns"
          if (kv[1] == "ratio") ratio = sprintf("%.2f", plain(kv[2]))
          if (counter != "" && kv[1] == counter) measure = counter " " kv[2]
        }
        printf "| %s | `%s` | %s | %s | %s |\n", label, name, measure, floor, ratio
      }'
}

# process_row <label> <runs>: the game's whole process, `beltrunner --headless --frames 1` from a
# fresh data folder each time, taking turns (the order alternating) with a process that only does
# SDL_Init(0) + quit; the medians of the wall times and of the paired ratios. The data folder is on
# /dev/shm where there is one: the exit save's fsyncs then cost nothing, so the row shows the
# game's own start-up and not the disk's latency (shared and swinging on this machine).
process_row() {
  local label=$1 runs=$2 game=${BELTRUNNER_BIN:-$dir/../app/beltrunner} floor=$dir/sdl_init_quit
  [ -x "$game" ] && [ -x "$floor" ] || { echo "| $label | (not built) | - | - | - |"; return 0; }
  local parent=/dev/shm
  [ -d "$parent" ] && [ -w "$parent" ] || parent=${TMPDIR:-/tmp}
  local data; data=$(mktemp -d "$parent/beltrunner-perf-startup.XXXXXX")
  local t0 t1 t2 i pairs=""
  run_game() { rm -rf "$data/d"; "$game" --headless --frames 1 --content "$root/content" --data-dir "$data/d" >/dev/null 2>&1; }
  "$floor"; run_game || { rm -rf "$data"; echo "| $label | (the game does not start) | - | - | - |"; return 0; }  # warm the page cache
  for ((i = 0; i < runs; ++i)); do
    if ((i % 2)); then
      t0=$EPOCHREALTIME; run_game; t1=$EPOCHREALTIME; "$floor"; t2=$EPOCHREALTIME
      pairs+="${t1/./}-${t0/./} ${t2/./}-${t1/./}"$'\n'
    else
      t0=$EPOCHREALTIME; "$floor"; t1=$EPOCHREALTIME; run_game; t2=$EPOCHREALTIME
      pairs+="${t2/./}-${t1/./} ${t1/./}-${t0/./}"$'\n'
    fi
  done
  rm -rf "$data"
  # Each line: "game_end-game_start floor_end-floor_start" in microseconds.
  printf '%s' "$pairs" | awk -v label="$label" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    NF == 2 { split($1, g, "-"); split($2, f, "-"); ++n; game[n] = g[1] - g[2]; floor_[n] = f[1] - f[2]; ratio[n] = game[n] / floor_[n] }
    END {
      printf "| %s | `beltrunner --headless --frames 1` | %.1f ms | %.1f ms | %.2f |\n", label, median(game, n) / 1000,
             median(floor_, n) / 1000, median(ratio, n)
    }'
}

echo "| measure | benchmark | now | floor in the same run | ratio |"
echo "|---|---|---|---|---|"
row core_bench 'BM_TaskResumeNextFrame' 'task resume (raw coroutine resume)'
row core_bench 'BM_TaskFrameBothPasses' 'task resume, both passes of a frame (raw coroutine resume)'
row core_bench 'BM_StopTasksOfEachObject' "ending 1000 objects' tasks, beside 0 / 10 000 other tasks (destroying bare coroutine frames)"
row tween_bench 'BM_UpdateValueTweens/10000' 'float tween update (hand-written out-quad loop)'
row tween_bench 'BM_UpdateTransformTweens/10000' 'transform tween update, world position (hand-written loop, same writes)'
row physics_bench 'BM_PhysicsStep_1000Resting' 'physics step, 1000 resting bodies (raw Bullet)'
row physics_bench 'BM_PhysicsStep_1000(Falling|Awake)' 'physics step, 1000 falling / awake (raw Bullet)'
row physics_bench 'BM_PhysicsStep_(1000Chasing|SmallLevel)' "physics step, 1000 chasing victims' bodies / the first level's small world (raw Bullet, same scene)"
row render_bench 'BM_DemoSceneFrameHeadless' 'headless frame, demo interface scene'
row world_bench 'BM_FirstLevelFrame_Headless' 'headless frame, first level'
row render_bench 'BM_InterfaceDrawList_' 'interface draw list of the windowed frame, demo scene / first level (the same quads copied in)'
row render_bench 'BM_TransformWorldMatrices' 'world matrices of a 32-deep rig, still / root moving (stored / composed by hand)'
row world_bench 'BM_ThousandChasingVictims_FixedStep/chasing:1' '1000 chasing victims, one fixed step'
row world_bench 'BM_ThousandChasingVictims_VersusRawBullet' '1000 chasing victims, taking turns with raw Bullet (same bodies and forces)'
row world_bench 'BM_ChaseLevel_LoadAndUnload/victims:1000' 'loading + unloading the 1000-victim chase level'
row autoplay_bench 'BM_StartupHeadlessOneFrame' 'start-up, headless, one frame (SDL_Init(0) + quit)'
row content_bench 'BM_ContentCheckOfTheProject' "start-up content check of the project's content (reading and parsing each file it reads, one after the other)"
process_row 'start-up, headless, one frame, whole process (a process doing SDL_Init(0) + quit)' $((reps * 2))
row autoplay_bench 'BM_AutoplayedLevel' 'autoplayed first level, headless' game_over_wall
row event_bench 'BM_EventManagerSend/' 'event send 1 / 10 / 100 handlers (std::function loop)'
row save_bench 'SaveAllAndWrite' 'save + write (raw serialise + write, same fsyncs)'
