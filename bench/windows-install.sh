#!/usr/bin/env bash
# The Windows installer's figures: the download's size, the installed
# folder's size, and the start time of the installed command line
# (`quillet.com --version` under Wine) against the same program unstripped
# from the build's bin/ folder.
#
# Usage: bench/windows-install.sh [BUILD_DIR [RUNS]]
#   BUILD_DIR  a Windows build (default build/windows), configured with
#              cmake/mingw-w64-x86_64.cmake; its `installer` target is built
#   RUNS       timed starts of each program (default 20), after one warm-up
#
# It works in a Wine prefix of its own in a temporary folder (removed at the
# end) and prints sizes in bytes and start times as the median, minimum and
# maximum of the runs, in milliseconds. On a shared machine quote the
# medians side by side, not one figure alone.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows}
runs=${2:-20}
wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

cmake --build "$build" --target installer >/dev/null
version=$(sed -n 's/^set(QUILLET_VERSION_TEXT "\(.*\)")$/\1/p' CMakeLists.txt)
setup=$build/quillet-$version-setup.exe

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-bench-install.XXXXXX")
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init >/dev/null 2>&1

"$wine" "$setup" /S
dir="$WINEPREFIX/drive_c/Program Files/Quillet"
bytes() { find "$@" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}'; }
echo "setup:            $(stat -c %s "$setup") bytes ($setup)"
echo "installed folder: $(bytes "$dir") bytes"
echo "installed bin\\:   $(bytes "$dir/bin") bytes"
echo "build's bin\\ (the same six files, unstripped): $(cd "$build/bin" &&
  bytes quillet.exe quillet.com libquillet.dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll) bytes"

# start_times PROGRAM: RUNS timed starts of PROGRAM --version, after one.
start_times() {
  local program=$1 i t0 t1 times=()
  "$wine" "$program" --version >/dev/null
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$wine" "$program" --version >/dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n |
    awk '{a[NR] = $1} END {printf "median %d ms (min %d, max %d, %d runs)\n", a[int((NR + 1) / 2)], a[1], a[NR], NR}'
}
echo "start, installed (stripped):  $(start_times 'C:\Program Files\Quillet\bin\quillet.com')"
echo "start, build's bin (unstripped): $(start_times "Z:$(realpath "$build/bin/quillet.com" | tr / '\\')")"

"$wine" 'C:\Program Files\Quillet\uninstall.exe' /S
