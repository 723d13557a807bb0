#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game with the arguments given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target beltrunner
exec "$root/build/app/beltrunner" --content "$root/content" "$@"
