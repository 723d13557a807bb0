#!/usr/bin/env bash
# Writes docs/level-*.png: level 1 played by drags in a window (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/app/beltrunner_level_shots
[ -x "$bin" ] || { echo "build first: cmake --build build --target beltrunner_level_shots"; exit 1; }
if [ -n "${DISPLAY:-}" ]; then exec "$bin" docs; fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" docs
