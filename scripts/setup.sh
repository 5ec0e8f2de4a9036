#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again:
# packages already present are left alone and apt is only asked when one is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-svg-dev libqt6svg6
  qt6-translations-l10n
  fonts-dejavu-core
  locales
  libicu-dev
  libspeexdsp-dev libsamplerate0-dev libsoxr-dev
  espeak-ng
  pkexec
  xvfb xauth
  clang-16 libclang-rt-16-dev
  pipewire pipewire-bin wireplumber dbus dbus-daemon dbus-session-bus-common libpipewire-0.3-dev
  libx11-dev libxtst-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
