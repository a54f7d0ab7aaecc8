#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each of them.
#
# Usage: scripts/fuzz.sh [--time SECONDS | --runs COUNT] [--seed N] [TARGET...]
#   --time S   run each target for S seconds (default 30)
#   --runs N   run each target for N inputs (the long run: --runs 10000000)
#   --seed N   the fuzzer's random seed (default: a new one each run)
#   --ci       each target for a fixed number of inputs (about 30 s each on a
#              2-core machine) with --seed: the same inputs every time, so the
#              test command's result does not depend on chance or speed
#   TARGET     fuzz_module_prepare, fuzz_marker_scan, fuzz_ini_file, fuzz_fields,
#              fuzz_date_time, fuzz_convert, fuzz_time_page (default: all)
#
# Each target starts from its seed corpus (tests/fuzz/corpus/NAME) copied into
# build/fuzz/corpus/NAME, which keeps what the runs add; the repository's seeds
# are never changed. An input that breaks a property or trips a sanitizer is
# kept as build/fuzz/findings/TARGET-crash-* and fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

limit=(-max_total_time=30)
seed=()
ci=0
targets=()
while (($#)); do
  case $1 in
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    --seed) seed=(-seed="$2"); shift 2 ;;
    --ci) ci=1; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(fuzz_module_prepare fuzz_marker_scan fuzz_ini_file fuzz_fields fuzz_date_time fuzz_convert
     fuzz_time_page)
((${#targets[@]})) || targets=("${all[@]}")

declare -A ci_runs=(
  [fuzz_module_prepare]=120000 [fuzz_marker_scan]=300000 [fuzz_ini_file]=100000 [fuzz_fields]=200000
  [fuzz_date_time]=400000 [fuzz_convert]=400000 [fuzz_time_page]=400000)
# The marker scan reads its file in blocks of 1 to 64 bytes, a system call
# each: longer inputs add calls, not cases (the marker is short).
declare -A max_len=([fuzz_marker_scan]=1024)
declare -A dictionary=(
  [fuzz_module_prepare]=module.dict [fuzz_marker_scan]=module.dict [fuzz_ini_file]=ini.dict
  [fuzz_date_time]=datetime.dict [fuzz_time_page]=datetime.dict)

build=$root/build/fuzz
log=$(mktemp "${TMPDIR:-/tmp}/quillet-fuzz-build.XXXXXX")
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUILLET_FUZZ=ON &&
       cmake --build "$build" -j "${QUILLET_JOBS:-2}" --target "${targets[@]}"; } >"$log" 2>&1; then
  echo "FAILED: building the fuzz targets"
  tail -n 60 "$log" | sed 's/^/  | /'
  exit 1
fi
grep -E '^\.\./.*: warning:' "$log" | sort -u | sed 's/^/warning: /'

mkdir -p "$build/findings"
failed=()
printf '%-22s %10s %9s %6s %6s  %s\n' target inputs "inputs/s" cov corpus result
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  corpus=$build/corpus/$name
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null
  ((ci)) && limit=(-runs="${ci_runs[$t]}")
  options=("${limit[@]}" "${seed[@]}" -print_final_stats=1 -artifact_prefix="$build/findings/$t-")
  [[ -z "${dictionary[$t]:-}" ]] || options+=(-dict="$root/tests/fuzz/${dictionary[$t]}")
  [[ -z "${max_len[$t]:-}" ]] || options+=(-max_len="${max_len[$t]}")
  out=$build/$t.log
  # The sanitizers end the run at the first finding; libFuzzer keeps the input.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/bin/$t" "${options[@]}" "$corpus" >"$out" 2>&1
  rc=$?
  stat() { grep -oE "stat::$1: *[0-9]+" "$out" | grep -oE '[0-9]+$' | tail -1; }
  cov=$(grep -oE 'cov: [0-9]+' "$out" | tail -1 | cut -d' ' -f2)
  result=ok
  if ((rc != 0)); then
    result="FAILED (exit $rc)"
    failed+=("$t")
  fi
  printf '%-22s %10s %9s %6s %6s  %s\n' "$t" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "${cov:-?}" "$(ls "$corpus" | wc -l)" "$result"
  if ((rc != 0)); then
    grep -E 'property broken|runtime error|ERROR: |SUMMARY|Test unit written|^ *#[0-9] ' "$out" |
      head -n 30 | sed 's/^/  | /'
  fi
done
if ((${#failed[@]})); then
  echo "fuzz findings in: ${failed[*]} (inputs in $build/findings)"
  exit 1
fi
