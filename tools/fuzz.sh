#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one in turn.
#   tools/fuzz.sh [seconds-per-target] [target ...]   default 60 s, every target
# Build in build-fuzz/, corpora in build-fuzz/corpus/<target>/ (seeded with valid dictionaries),
# crashing inputs in build-fuzz/findings/. Exits non-zero when a target finds a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}
shift || true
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
  -DBELTRUNNER_TESTS=OFF -DBELTRUNNER_BENCH=OFF -DBELTRUNNER_FUZZ=ON >/dev/null
targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("fuzz_$name"); done
else
  for src in fuzz/*.cpp; do
    targets+=("fuzz_$(basename "$src" .cpp)")
  done
fi
cmake --build "$build_dir" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" fuzz_make_seeds

mkdir -p "$build_dir/findings"
for t in "${targets[@]}"; do
  mkdir -p "$build_dir/corpus/$t"
done
seeds="$build_dir/seeds"
mkdir -p "$seeds/json" "$seeds/cbor"
"$build_dir/fuzz/fuzz_make_seeds" "$seeds/json" "$seeds/cbor"
cp -n "$seeds/json/"* "$build_dir/corpus/fuzz_serialize_json/" 2>/dev/null || true
cp -n "$seeds/cbor/"* "$build_dir/corpus/fuzz_serialize_cbor/" 2>/dev/null || true
# Inputs that once broke a target stay in its corpus: every run checks them again.
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  [ -d "fuzz/regressions/$name" ] && cp "fuzz/regressions/$name/"* "$build_dir/corpus/$t/"
done
# The save system's first byte picks the form (bit 0: binary) and the places (bit 1: file,
# bit 2: backup, bit 3: backup not Base64).
if [ -d "$build_dir/corpus/fuzz_save_system" ]; then
  for f in "$seeds/json/"*; do
    { printf '\x02'; cat "$f"; } >"$build_dir/corpus/fuzz_save_system/file-$(basename "$f")"
    { printf '\x04'; cat "$f"; } >"$build_dir/corpus/fuzz_save_system/backup-$(basename "$f")"
  done
  for f in "$seeds/cbor/"*; do
    { printf '\x03'; cat "$f"; } >"$build_dir/corpus/fuzz_save_system/file-$(basename "$f")"
  done
fi
if [ -d "$build_dir/corpus/fuzz_prefs" ]; then
  printf '{"BeltRunner_BACKUP":"e30=","Vorn.Audio.Music":1,"volume":0.5,"name":"x"}' \
    >"$build_dir/corpus/fuzz_prefs/typical.json"
fi
# The sound header reader starts from the sounds the game ships.
if [ -d "$build_dir/corpus/fuzz_sound_file_shape" ]; then
  cp -n content/sounds/*.wav content/sounds/*.ogg "$build_dir/corpus/fuzz_sound_file_shape/" 2>/dev/null || true
fi
# The content loader's first byte picks the file: 0 data asset, 1 template, 2 scene, 3 build list.
if [ -d "$build_dir/corpus/fuzz_content_loader" ]; then
  i=0
  while IFS= read -r -d '' f; do
    case "$f" in
      *.asset) kind='\x00' ;; *.prefab) kind='\x01' ;; *.scene) kind='\x02' ;; *build.json) kind='\x03' ;; *) continue ;;
    esac
    { printf "$kind"; cat "$f"; } >"$build_dir/corpus/fuzz_content_loader/content-$i"
    i=$((i + 1))
  done < <(find content -type f -size -16k -print0)
fi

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
