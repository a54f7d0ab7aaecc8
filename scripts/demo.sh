#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds Quillet and opens its
# window on the sample formula tree in examples/. The window works on a copy
# of the tree in a temporary folder, with its settings in a temporary folder
# too, so the demo changes neither examples/ nor your own settings.
#
# On a machine without a display it says so and runs the command line on
# the sample tree instead: lists a module's strategy inputs, shows a
# prepared module, checks the tree, and prepares modules for real in a copy
# of the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux -j "${QUILLET_JOBS:-2}" --target quillet >/dev/null
quillet=$PWD/build/linux/bin/quillet
examples=$PWD/examples

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT

# show COMMAND...: prints the command as typed, then runs it; a failing
# command shows its exit status and the demo goes on.
show() {
  printf '\n$ %s\n' "$*"
  local status=0
  "$@" || status=$?
  ((status == 0)) || printf '(exit status %d)\n' "$status"
}
quillet() { "$quillet" "$@"; }

# The window on a copy of the sample tree. Result: the program's exit status
# (not 0 when no window could be opened).
window_demo() {
  mkdir -p "$work/window/home"
  cp -r "$examples/Formulas" "$work/window/"
  printf '[QUILLET]\r\nABFORMBASE=%s\r\n' "$work/window/Formulas" >"$work/window/home/quillet.ini"
  echo "Opening the window on a copy of the sample tree ($work/window/Formulas)."
  echo "Pick a module, press Prepare, and close the window to end the demo."
  (cd "$work/window" && QUILLET_HOME=$work/window/home "$quillet")
}

cli_demo() {
  # The program's settings and log of this demo live in the scratch folder.
  mkdir -p "$work/cli-home"
  export QUILLET_HOME=$work/cli-home
  cd "$examples"
  show quillet --version
  show quillet scan Formulas/RSICross.afl
  echo
  echo "# The modules below a base folder: the .afl files that mention \"Optimize\""
  echo "# (the include file, which has none, is left out):"
  show quillet list --base Formulas
  echo
  echo "# The prepared module, without writing it: the module's own lines, then the"
  echo "# data-collection section (its last 12 lines here)."
  printf '\n$ quillet prepare --dry-run Formulas/RSICross.afl | tail -n 12\n'
  quillet prepare --dry-run Formulas/RSICross.afl | tail -n 12
  echo
  echo "# Which modules need preparing (exit status 1 when any does):"
  show quillet prepare --check Formulas/Custom/*.afl Formulas/Systems/*.afl Formulas/Systems/Trend/*.afl
  echo
  echo "# An include file without inputs is refused, and nothing is written:"
  show quillet prepare --dry-run Formulas/Include/Indicators.afl

  # Writing happens in a copy of the tree.
  mkdir -p "$work/cli"
  cp -r Formulas "$work/cli/"
  cd "$work/cli"
  echo
  echo "# In a copy of the tree ($work/cli): the module prepared before has a new input,"
  echo "# so its section is stale; this is what preparing it again changes:"
  show quillet prepare --diff Formulas/Systems/Trend/DonchianBreakout.afl
  show quillet prepare --replace Formulas/Systems/Trend/DonchianBreakout.afl
  show quillet prepare --new Formulas/RSICross.afl
  echo
  echo "# The replaced module is current now: --check lists nothing."
  show quillet prepare --check Formulas/Systems/Trend/DonchianBreakout.afl
  echo
  ls -l Formulas/Custom DEVadu.txt
}

if window_demo; then
  echo "The window was closed; what it wrote went to the copy, which is now removed."
else
  echo "No window could be opened here; this is the command-line demo instead."
  cli_demo
fi
