#!/usr/bin/env bash
# Installs every Debian package that building, testing and running BeltRunner need.
# Idempotent: installs only what is missing, refreshes the package lists once.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  libsdl2-dev libgl-dev libglm-dev libbullet-dev
  libopenal-dev libopenal1 libsndfile1-dev libsndfile1 libvorbis-dev libogg-dev libasound2-dev
  nlohmann-json3-dev libfmt-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  xdotool x11-apps
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
