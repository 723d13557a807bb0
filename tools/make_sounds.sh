#!/usr/bin/env bash
# Rebuilds the synthesised music and sound effects in content/sounds/ from tools/make_sounds.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -o "$out/make_sounds" "$root/tools/make_sounds.cpp" -lsndfile
"$out/make_sounds" "$root/content/sounds"
ls -l "$root/content/sounds"
