#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds Quillet and runs its
# command line on the sample formula tree in examples/: lists a module's
# strategy inputs, shows a prepared module, checks the tree, and prepares
# modules for real in a copy of the tree (examples/ itself is never changed).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux -j "${QUILLET_JOBS:-2}" --target quillet >/dev/null
quillet=$PWD/build/linux/bin/quillet

# show COMMAND...: prints the command as typed, then runs it; a failing
# command shows its exit status and the demo goes on.
show() {
  printf '\n$ %s\n' "$*"
  local status=0
  "$@" || status=$?
  ((status == 0)) || printf '(exit status %d)\n' "$status"
}
quillet() { "$quillet" "$@"; }

cd examples
show quillet --version
show quillet scan Formulas/Custom/RSICross.afl
echo
echo "# The prepared module, without writing it: the module's own lines, then the"
echo "# data-collection section (its last 12 lines here)."
printf '\n$ quillet prepare --dry-run Formulas/Custom/RSICross.afl | tail -n 12\n'
quillet prepare --dry-run Formulas/Custom/RSICross.afl | tail -n 12
echo
echo "# Which modules need preparing (exit status 1 when any does):"
show quillet prepare --check Formulas/Custom/*.afl Formulas/Systems/*.afl Formulas/Systems/Trend/*.afl
echo
echo "# An include file without inputs is refused, and nothing is written:"
show quillet prepare --dry-run Formulas/Include/Indicators.afl

# Writing happens in a copy of the tree.
work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r Formulas "$work/"
cd "$work"
echo
echo "# In a copy of the tree ($work): the module prepared before has a new input,"
echo "# so its section is stale; this is what preparing it again changes:"
show quillet prepare --diff Formulas/Systems/Trend/DonchianBreakout.afl
show quillet prepare --replace Formulas/Systems/Trend/DonchianBreakout.afl
show quillet prepare --new Formulas/Custom/RSICross.afl
echo
echo "# The replaced module is current now: --check lists nothing."
show quillet prepare --check Formulas/Systems/Trend/DonchianBreakout.afl
echo
ls -l Formulas/Custom DEVadu.txt
