#!/usr/bin/env bash
# Redraws content/images/coin.png from tools/make_coin_icon.cpp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$root/content/images"
g++ -std=c++20 -O2 -o "$out/make_coin_icon" "$root/tools/make_coin_icon.cpp"
"$out/make_coin_icon" "$root/content/images/coin.png"
