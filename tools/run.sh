#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game with the arguments given.
# Without a display (no DISPLAY and no WAYLAND_DISPLAY) it cannot open a window: it then plays
# headless by itself (--headless --autoplay, five levels unless --levels or --frames is given)
# and prints the flow, the states, levels and results, instead of failing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-6}" --target beltrunner
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  has() { local want=$1; shift; for a in "$@"; do [ "$a" = "$want" ] && return 0; done; return 1; }
  extra=()
  has --headless "${args[@]}" || extra+=(--headless)
  has --autoplay "${args[@]}" || has --replay "${args[@]}" || has --storm "${args[@]}" || extra+=(--autoplay)
  has --levels "${args[@]}" || has --frames "${args[@]}" || extra+=(--levels 5)
  echo "run.sh: no display; playing headless by itself: ${extra[*]}" >&2
  "$root/build/app/beltrunner" --content "$root/content" "${extra[@]}" "${args[@]}" 2>&1 |
    grep --line-buffered -E "Flow:|Played|Stalled|Resident memory|Error|Exception|Ran [0-9]+ frames|beltrunner:"
  exit "${PIPESTATUS[0]}"
fi
exec "$root/build/app/beltrunner" --content "$root/content" "$@"
