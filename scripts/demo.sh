#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds Quillet and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux -j "${QUILLET_JOBS:-2}" --target quillet_version
./build/linux/bin/quillet_version
