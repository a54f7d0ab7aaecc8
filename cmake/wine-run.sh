#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest: wine-run.sh WINE PROGRAM [ARG...]
#
# Wine may leave processes of its own behind a program (a console host for
# a console program the test started and killed, services it started) that
# inherit the program's standard output and error. Were those CTest's pipes,
# CTest would wait for them to close long after the test ended. So the
# program writes into a file, which is copied out once Wine returns; the exit
# code is Wine's.
wine=$1
shift
out=$(mktemp "${TMPDIR:-/tmp}/quillet-wine-run.XXXXXX") || exit 125
"$wine" "$@" >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit "$rc"
