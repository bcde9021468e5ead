#!/usr/bin/env bash
# Installs, from Debian's packages, exactly what building and testing Kavix needs.
# Skips everything that is already installed; runs apt-get update once, only when needed.
# Every name below is a real package (a virtual one is never reported as installed, and
# would send each start through apt-get and sudo).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev
  libsdl2-dev libxtst-dev
  xvfb xauth openbox
  fonts-dejavu-core fonts-noto-mono
  libgtest-dev libgmock-dev libbenchmark-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
