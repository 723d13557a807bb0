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
  "$dir/bench_$bin" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true 2>/dev/null |
    awk -v label="$label" -v counter="$counter" '
      $1 ~ /_median$/ {
        name = $1; sub(/_median$/, "", name)
        measure = $2 " " $3; floor = "-"; ratio = "-"
        for (i = 4; i <= NF; ++i) {
          split($i, kv, "=")
          if (kv[1] == "ns_per_item") measure = kv[2] " ns"
          if (kv[1] == "floor_ns") floor = kv[2] " ns"
          if (kv[1] == "ratio") ratio = sprintf("%.2f", kv[2])
          if (counter != "" && kv[1] == counter) measure = counter " " kv[2]
        }
        printf "| %s | `%s` | %s | %s | %s |\n", label, name, measure, floor, ratio
      }'
}

echo "| measure | benchmark | now | floor in the same run | ratio |"
echo "|---|---|---|---|---|"
row core_bench 'BM_TaskResumeNextFrame' 'task resume (raw coroutine resume)'
row core_bench 'BM_StopTasksOfEachObject' 'ending 1000 objects' tasks, beside 0 / 10 000 other tasks (destroying bare coroutine frames)'
row tween_bench 'BM_UpdateValueTweens/10000' 'float tween update (hand-written out-quad loop)'
row tween_bench 'BM_UpdateTransformTweens/10000' 'transform tween update, world position (hand-written loop, same writes)'
row physics_bench 'BM_PhysicsStep_1000Resting' 'physics step, 1000 resting bodies (raw Bullet)'
row physics_bench 'BM_PhysicsStep_1000(Falling|Awake)' 'physics step, 1000 falling / awake (raw Bullet)'
row render_bench 'BM_DemoSceneFrameHeadless' 'headless frame, demo interface scene'
row world_bench 'BM_FirstLevelFrame_Headless' 'headless frame, first level'
row world_bench 'BM_ThousandChasingVictims_FixedStep/chasing:1' '1000 chasing victims, one fixed step'
row world_bench 'BM_ThousandChasingVictims_VersusRawBullet' '1000 chasing victims, taking turns with raw Bullet (same bodies and forces)'
row autoplay_bench 'BM_StartupHeadlessOneFrame' 'start-up, headless, one frame (SDL_Init(0) + quit)'
row autoplay_bench 'BM_AutoplayedLevel' 'autoplayed first level, headless' game_over_wall
row event_bench 'BM_EventManagerSend/' 'event send 1 / 10 / 100 handlers (std::function loop)'
row save_bench 'SaveAllAndWrite' 'save + write (raw serialise + write, same fsyncs)'
