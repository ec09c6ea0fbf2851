#!/usr/bin/env bash
# Installs the Debian packages the build needs; skips what is already there so a warm run is fast.
set -euo pipefail
PKGS=(cmake ninja-build g++ lld pkg-config
      libbullet-dev libsqlite3-dev nlohmann-json3-dev libfmt-dev libssl-dev
      libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
      fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
