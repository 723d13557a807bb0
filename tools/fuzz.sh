#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one in turn.
#   tools/fuzz.sh [seconds-per-target]      default 60
# Build in build-fuzz/, corpora in build-fuzz/corpus/<target>/ (seeded with valid dictionaries),
# crashing inputs in build-fuzz/findings/. Exits non-zero when a target finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
build_dir=build-fuzz

# clang and its runtime libraries (libFuzzer, sanitizers); installed here only, not by deps.sh.
fuzzer_runtime() {
  command -v clang++ >/dev/null 2>&1 || return 1
  [ -e "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-x86_64.a" ]
}
if ! fuzzer_runtime; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "clang with libFuzzer is missing. Run: sudo apt-get install -y clang libclang-rt-dev" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBELTRUNNER_TESTS=OFF -DBELTRUNNER_BENCH=OFF >/dev/null
targets=()
for src in fuzz/*.cpp; do
  targets+=("fuzz_$(basename "$src" .cpp)")
done
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}" fuzz_make_seeds

mkdir -p "$build_dir/findings"
for t in "${targets[@]}"; do
  mkdir -p "$build_dir/corpus/$t"
done
"$build_dir/fuzz/fuzz_make_seeds" "$build_dir/corpus/fuzz_serialize_json" "$build_dir/corpus/fuzz_serialize_cbor"

status=0
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  dict_args=()
  [ -f "fuzz/$name.dict" ] && dict_args=("-dict=fuzz/$name.dict")
  log="$build_dir/$t.log"
  echo "== $t for ${seconds}s (log: $log)"
  # A single allocation above 64 MB from inputs of at most 16 KB is a fault in itself.
  if "$build_dir/fuzz/$t" "$build_dir/corpus/$t" "${dict_args[@]}" \
      -max_total_time="$seconds" -max_len=16384 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$build_dir/findings/$t-" >"$log" 2>&1; then
    echo "   no finding; $(grep -m1 'stat::number_of_executed_units' "$log" | sed 's/.*: *//') executions," \
         "$(grep -m1 'stat::peak_rss_mb' "$log" | sed 's/.*: *//') MB peak RSS"
  else
    echo "   FINDING: see $log and $build_dir/findings/" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
