#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run and test.
# Idempotent: packages already present are skipped; nothing else is downloaded.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build ccache pkg-config
  libexpat1-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-serialbus-dev
  # the toolkit's own texts (standard buttons, file dialogs) in Chinese and Portuguese
  qt6-translations-l10n
  libqt6serialbus6 libqt6serialbus6-bin qt6-qpa-plugins
  libboost-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libusb-1.0-0-dev
  fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth
  python3
  # clang with libFuzzer and its sanitizer runtimes builds the fuzz programs
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
