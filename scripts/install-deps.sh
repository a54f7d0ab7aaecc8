#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when missing.
# Usage: scripts/install-deps.sh [--windows]
#   --windows adds mingw-w64 and Wine, NSIS for the installer and Xvfb, the
#   display the Windows programs' windows show on under Wine
set -euo pipefail

# Compiler and build tools, GoogleTest (with its sources for the Windows
# build), Qt 6 Widgets and Qt Test for the desktop window and its tests,
# libcurl for the time page fetch, and the time-zone data the date-time tests
# switch zones with; clang and its libFuzzer runtime for the fuzz targets.
packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev googletest qt6-base-dev
          libcurl4-openssl-dev tzdata clang libclang-rt-14-dev)
if [[ "${1:-}" == "--windows" ]]; then
  packages+=(g++-mingw-w64-x86-64-posix wine64 nsis xvfb)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
