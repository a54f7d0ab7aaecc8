#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine and runs the whole test suite.
#
# Usage: scripts/test.sh [STAGE...]      (default: every stage, in this order)
#   linux     build (build/linux) and run every test (as nobody when run as
#             root, except those labelled root, which need root to act as
#             two users)
#   sanitize  the same built with AddressSanitizer and UndefinedBehaviorSanitizer
#             (build/sanitize); any finding fails the test
#   tsan      the test programs that use threads built with ThreadSanitizer
#             (build/tsan), running the tests that start threads (suites
#             named *ThreadTest, the launcher's, whose started programs a
#             thread reaps, the time page's, whose server is a thread, and
#             the module listing started ahead on a thread of its own); any
#             finding fails the test
#   package   install the library into a temporary prefix and build and run
#             tests/consumer against it, through its CMake package and pkg-config
#   fuzz      the fuzz targets (tests/fuzz, clang's libFuzzer with the
#             sanitizers, build/fuzz), each for a fixed number of inputs
#             (about 30 s) from its seed corpus with a fixed random seed
#             (QUILLET_FUZZ_SEED): the same inputs each time; any finding
#             fails the test
#   windows   cross-build with mingw-w64 (build/windows) and run the tests under
#             Wine, in a fresh Wine prefix that is removed afterwards, with an
#             Xvfb display of its own for the windows; then the consumer
#             against the installed Windows package, and the installer
#             (build/windows/quillet-VERSION-setup.exe): its size and the
#             installed size checked, installed, run, installed again over
#             itself and over an earlier version's layout, and uninstalled
#             silently
#
# Every stage runs even when an earlier one failed; the exit code is 1 when
# any failed. QUILLET_JOBS sets the parallel jobs (default 2).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=${QUILLET_JOBS:-2}
all_stages=(linux sanitize tsan package fuzz windows)
stages=("$@")
((${#stages[@]})) || stages=("${all_stages[@]}")
for s in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $s "* ]] || { echo "unknown stage '$s' (stages: ${all_stages[*]})" >&2; exit 2; }
done

# Scratch space of this run (logs, install prefix, Wine prefix), removed at
# the end; a Wine server still running for our prefix is stopped first.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quillet-test.XXXXXX")
wine_prefix=""
cleanup() {
  if [[ -n "$wine_prefix" && -d "$wine_prefix" ]]; then
    WINEPREFIX=$wine_prefix "$(wineserver_path)" -k 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- Output helpers ---------------------------------------------------------

header() { printf '\n==== %s\n' "$*"; }
now() { date +%s; }

# run_logged LOG CMD...: runs CMD with its output in LOG; on failure shows
# the end of the log, where the compiler's or the tool's error is.
run_logged() {
  local log=$1; shift
  if "$@" >"$log" 2>&1; then return 0; fi
  echo "FAILED: $*"
  tail -n 80 "$log" | sed 's/^/  | /'
  return 1
}

# build DIR [cmake args...]: configures the project (SOURCE, default the
# whole project) into DIR and builds it (the targets in TARGETS, default
# all); shows the compiler's warnings.
build() {
  local dir=$1; shift
  local log=$scratch/$(basename "$dir")
  local started
  started=$(now)
  run_logged "$log.configure.log" cmake -S "${SOURCE:-$root}" -B "$dir" -G Ninja "$@" || return 1
  local targets=()
  [[ -z "${TARGETS:-}" ]] || targets=(--target $TARGETS)
  run_logged "$log.build.log" cmake --build "$dir" -j "$jobs" "${targets[@]}" || return 1
  local warnings
  warnings=$(grep -E '^/.*: warning:' "$log.build.log" | grep -v '/usr/src/googletest' | sort -u)
  if [[ -n "$warnings" ]]; then
    echo "Compiler warnings:"
    echo "$warnings" | sed 's/^/  /'
  fi
  echo "built $dir: $(grep -c 'Building\|Linking' "$log.build.log") steps in $(($(now) - started)) s"
}

passed_total=0
failed_total=0
test_runner=()

# As root no permission check fails, so the tests of read-only files and
# folders could only skip themselves. When this script runs as root, the
# native tests therefore run as the unprivileged user nobody, provided that
# user can reach the sources and the build folder (which CTest writes to).
use_unprivileged_runner() {
  local dir=$1
  test_runner=()
  [[ $(id -u) -eq 0 ]] || return 0
  command -v setpriv >/dev/null 2>&1 && id nobody >/dev/null 2>&1 || return 0
  local tmp=$scratch/tmp-nobody
  # The scratch folder stays root's (Wine insists on owning its prefix's
  # parent); nobody only passes through it to a folder of its own.
  mkdir -p "$tmp" && chown nobody "$tmp" && chmod 711 "$scratch" || return 0
  local runner=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups
                env HOME="$tmp" TMPDIR="$tmp")
  chown -R nobody "$dir" || return 0
  if "${runner[@]}" test -r "$root/tests/CMakeLists.txt" -a -w "$dir" -a -x "$dir/bin"; then
    test_runner=("${runner[@]}")
    echo "tests run as the unprivileged user nobody"
  else
    echo "tests run as root: the user nobody cannot reach $root"
  fi
}

# run_tests DIR [ctest args...]: runs CTest; passing tests stay quiet, failing
# ones show their whole output; counts go into the totals.
run_tests() {
  local dir=$1; shift
  local log=$scratch/$(basename "$dir").ctest.log
  "${test_runner[@]}" ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error "$@" >"$log" 2>&1
  local rc=$?
  grep -vE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ *Start +[0-9]+: |^Internal ctest changing' "$log" |
    sed '/^$/N;/^\n$/D'
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed_total=$((failed_total + BASH_REMATCH[1]))
    passed_total=$((passed_total + BASH_REMATCH[2] - BASH_REMATCH[1]))
  elif ((rc != 0)); then
    failed_total=$((failed_total + 1))
  fi
  return $rc
}

# ---- A display for the Windows programs' windows ---------------------------

xvfb_pid=""
display_before=${DISPLAY-}

# start_xvfb: starts Xvfb on the first free display number (no socket
# /tmp/.X11-unix/XN and no lock file /tmp/.XN-lock) and exports DISPLAY.
# A number taken by someone else in the meantime is passed over: the lock
# file must name our server.
start_xvfb() {
  local n i
  for ((n = 90; n < 190; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb-$n.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; i++)); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if [[ -S /tmp/.X11-unix/X$n && "$(tr -d ' \n' </tmp/.X$n-lock 2>/dev/null)" == "$xvfb_pid" ]]; then
        export DISPLAY=:$n
        echo "Xvfb on display :$n"
        return 0
      fi
      sleep 0.1
    done
    stop_xvfb
  done
  echo "FAILED: Xvfb could not be started on a free display"
  return 1
}

stop_xvfb() {
  [[ -n "$xvfb_pid" ]] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  if [[ -n "$display_before" ]]; then export DISPLAY=$display_before; else unset DISPLAY; fi
}

wineserver_path() {
  if command -v wineserver >/dev/null 2>&1; then command -v wineserver
  else echo /usr/lib/wine/wineserver64; fi
}

# Operating-system headers belong to platform/ (and the win32 views);
# tests and benchmarks, which drive the system from outside, may use them;
# everything else reaches the system through platform/*.h.
check_os_headers() {
  local found
  found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|winbase|winuser|winreg|shlobj|objbase|io|direct|unistd|fcntl|dirent|fnmatch|spawn|pthread|sys/[a-z_]+)\.h>' \
            --include='*.h' --include='*.cpp' --include='*.hpp' . |
          grep -vE '^\./(platform|build|tests|bench)/|^\./[^:]*/win32/')
  [[ -z "$found" ]] && return 0
  echo "FAILED: operating-system headers outside platform/:"
  echo "$found" | sed 's/^/  /'
  return 1
}

# The window needs Qt: configuring with the window on and no Qt to be found
# must stop with a message naming the package, not quietly drop the window.
check_qt_required() {
  local dir=$scratch/no-qt log=$scratch/no-qt.configure.log
  if cmake -S "$root" -B "$dir" -G Ninja -DQUILLET_WITH_QT=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE \
       >"$log" 2>&1; then
    echo "FAILED: configuring without Qt succeeded with QUILLET_WITH_QT=ON"
    return 1
  fi
  grep -q 'qt6-base-dev' "$log" && return 0
  echo "FAILED: configuring without Qt did not name the missing package:"
  tail -n 20 "$log" | sed 's/^/  | /'
  return 1
}

# ---- Stages -----------------------------------------------------------------

stage_linux() {
  local rc=0
  check_os_headers || rc=1
  check_qt_required || rc=1
  build build/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
  use_unprivileged_runner build/linux
  run_tests build/linux -LE root || rc=1
  test_runner=()
  # The tests of a folder several users share (label root) need two users:
  # as root they make another user's files and start the program as nobody.
  # Run by anyone else, they skip themselves.
  run_tests build/linux -L root || rc=1
  return $rc
}

stage_sanitize() {
  build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLET_SANITIZE=ON || return 1
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    run_tests build/sanitize
}

# Only the programs whose tests start threads, and only those tests: a
# ThreadSanitizer build of everything would add nothing but time.
thread_test_programs=(quillet_support_tests quillet_datetime_tests quillet_prep_tests)
thread_tests='ThreadTest\.|^LauncherTest\.|^TimePageTest\.|^ModuleCatalogueTest\.AListing'


stage_tsan() {
  TARGETS="${thread_test_programs[*]}" build build/tsan -DCMAKE_BUILD_TYPE=Debug \
    -DQUILLET_SANITIZE_THREAD=ON -DQUILLET_WITH_QT=OFF || return 1
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    run_tests build/tsan -R "$thread_tests"
}

stage_package() {
  build build/linux -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
  local prefix=$scratch/prefix consumer=$scratch/consumer
  run_logged "$scratch/install.log" cmake --install build/linux --prefix "$prefix" || return 1
  echo "installed: $(cd "$prefix" && find . -type f ! -name '*.h' | sort | tr '\n' ' ')" \
       "and $(find "$prefix" -name '*.h' | wc -l) headers"

  echo "-- the consumer through find_package(Quillet)"
  SOURCE=$root/tests/consumer build "$consumer" -DCMAKE_PREFIX_PATH="$prefix" || return 1
  "$consumer/quillet_consumer" || { failed_total=$((failed_total + 1)); return 1; }
  passed_total=$((passed_total + 1))

  echo "-- the consumer through pkg-config"
  local pc flags cflags
  pc=$(dirname "$(find "$prefix" -name quillet.pc | head -1)")
  flags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs quillet) || return 1
  # Only the include folder: the library's own folder names stay below quillet/.
  cflags=$(PKG_CONFIG_PATH=$pc pkg-config --cflags quillet | xargs)
  if [[ "$(realpath -m "${cflags#-I}")" != "$(realpath -m "$prefix/include")" ]]; then
    echo "pkg-config --cflags gives '$cflags', not only $prefix/include"
    failed_total=$((failed_total + 1))
    return 1
  fi
  # The program's own settings keys are not part of the library.
  local keys
  keys=$(grep -rlE 'MainWindowPos|StayOn[Tt]op|LastFile|ShowFile|ABFORMBASE' "$prefix/include" || true)
  if [[ -n "$keys" ]]; then
    echo "installed headers name the program's own settings: $keys"
    failed_total=$((failed_total + 1))
    return 1
  fi
  local libdir
  libdir=$(PKG_CONFIG_PATH=$pc pkg-config --variable=libdir quillet)
  run_logged "$scratch/pkgconfig.log" g++ -std=c++17 -Wall -Wextra \
    "$root/tests/consumer/ConsumerMain.cpp" $flags -Wl,-rpath,"$libdir" \
    -o "$scratch/consumer-pc" || { failed_total=$((failed_total + 1)); return 1; }
  "$scratch/consumer-pc" || { failed_total=$((failed_total + 1)); return 1; }
  passed_total=$((passed_total + 1))

  echo "-- the installed program and the window library it loads"
  local module=$prefix/lib/quillet/quillet-window.so missing
  "$prefix/bin/quillet" --version >/dev/null || { failed_total=$((failed_total + 1)); return 1; }
  if [ ! -f "$module" ]; then
    echo "no window library at $module"
    failed_total=$((failed_total + 1))
    return 1
  fi
  missing=$(ldd "$module" | grep 'not found')
  if [ -n "$missing" ]; then
    echo "the window library lacks: $missing"
    failed_total=$((failed_total + 1))
    return 1
  fi
  passed_total=$((passed_total + 1))
}

stage_fuzz() {
  local log=$scratch/fuzz.log rc=0
  TMPDIR=$scratch bash scripts/fuzz.sh --ci --seed "${QUILLET_FUZZ_SEED:-20261217}" >"$log" 2>&1 ||
    rc=$?
  cat "$log"
  # Each target counts as one test.
  local ran failed
  ran=$(grep -cE '^fuzz_[a-z_]+ +[0-9]+' "$log")
  failed=$(grep -cE '^fuzz_[a-z_]+ .*FAILED' "$log")
  passed_total=$((passed_total + ran - failed))
  failed_total=$((failed_total + failed))
  ((rc == 0 && ran > 0 || failed > 0)) || failed_total=$((failed_total + 1))
  return $rc
}

stage_windows() {
  build build/windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo || return 1
  # The window tests and the programs' windows show on a display of our own.
  start_xvfb || return 1
  wine_prefix=$scratch/wine
  export WINEPREFIX=$wine_prefix WINEDEBUG=-all
  # No Mono or Gecko installers (the tests are console programs), and no menu
  # entries or file associations written into the user's home folder.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  local started
  started=$(now)
  # A server that stays until the end of the stage: the Wine services the
  # boot starts then live on with it. Otherwise the server goes when the boot
  # ends, the first tests start the services again, and those inherit CTest's
  # output pipes, so CTest waits for them after the last test for ever.
  mkdir -p "$wine_prefix"
  "$(wineserver_path)" -p </dev/null >/dev/null 2>&1
  run_logged "$scratch/wineboot.log" /usr/lib/wine/wine64 wineboot --init || { stop_xvfb; return 1; }
  echo "new Wine prefix ready in $(($(now) - started)) s"
  local rc=0
  run_tests build/windows -L windows || rc=1
  windows_consumer || rc=1
  windows_installer || rc=1
  "$(wineserver_path)" -k 2>/dev/null || true
  stop_xvfb
  return $rc
}

# The consumer against the installed Windows package: the import library,
# the DLL and the runtime DLLs it needs, found through WINEPATH.
windows_consumer() {
  echo "-- the consumer against the installed Windows package"
  local prefix=$scratch/prefix-windows consumer=$scratch/consumer-windows
  run_logged "$scratch/install-windows.log" cmake --install build/windows --prefix "$prefix" || return 1
  SOURCE=$root/tests/consumer build "$consumer" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DQuillet_DIR="$prefix/lib/cmake/Quillet" || return 1
  local bin="Z:${prefix//\//\\}\\bin"
  if WINEPATH=$bin /usr/lib/wine/wine64 "$consumer/quillet_consumer.exe"; then
    passed_total=$((passed_total + 1))
  else
    failed_total=$((failed_total + 1))
    return 1
  fi
}

# check NAME CMD...: one test of the installer; counts into the totals.
check() {
  local name=$1; shift
  if "$@"; then
    passed_total=$((passed_total + 1))
    return 0
  fi
  echo "FAILED: $name"
  failed_total=$((failed_total + 1))
  return 1
}

# The installer as a user meets it: built by the target `installer`,
# within its size limits, installed silently into Program Files, the
# installed programs run (`quillet` typed in cmd, which picks quillet.com,
# and the window program quillet.exe given a command); an installed copy
# keeps its settings and logs in %APPDATA%\Quillet and writes nothing into
# Program Files; installing again over it, and over the layout of an earlier
# version (settings and logs beside the programs, no marker), keeps the
# settings and the entries; then uninstalled silently: every file, shortcut
# and registry entry is gone, the user's settings stay.
windows_installer() {
  echo "-- the installer, installed and uninstalled under Wine"
  local version setup
  version=$(sed -n 's/^set(QUILLET_VERSION_TEXT "\(.*\)")$/\1/p' "$root/CMakeLists.txt")
  setup=build/windows/quillet-$version-setup.exe
  rm -f "$setup"
  built() {
    run_logged "$scratch/installer.log" cmake --build build/windows --target installer &&
      [[ -f "$setup" ]] || { echo "no installer at $setup"; return 1; }
  }
  check "installer built" built || return 1
  echo "built $setup ($(($(stat -c %s "$setup") / 1024)) KiB)"

  local wine=/usr/lib/wine/wine64
  local dir="$WINEPREFIX/drive_c/Program Files/Quillet"
  local menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillet"
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet'
  local files=(bin/quillet.exe bin/quillet.com bin/libquillet.dll bin/libstdc++-6.dll
               bin/libgcc_s_seh-1.dll bin/libwinpthread-1.dll bin/quillet.installed
               share/doc/Quillet/quillet-guide.html uninstall.exe)
  # The download and the installed folder, in bytes.
  local setup_limit=4000000 installed_limit=8000000
  # The user's application data folder, as the programs find it.
  local appdata
  appdata=$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')
  appdata="$WINEPREFIX/drive_c/$(echo "${appdata#?:\\}" | tr '\\' '/')"
  local own="$appdata/Quillet"
  local work=$scratch/installed-work
  mkdir -p "$work"

  small() {
    local size=$1 limit=$2 what=$3
    echo "$what: $size bytes (at most $limit)"
    ((size <= limit)) || { echo "$what is larger than $limit bytes"; return 1; }
  }
  installed() {
    local f
    for f in "${files[@]}"; do [[ -f "$dir/$f" ]] || { echo "not installed: $dir/$f"; return 1; }; done
    [[ -f "$menu/Quillet.lnk" ]] || { echo "no Start-menu entry in $menu"; return 1; }
    # The entry starts in the user's Documents folder (where the scratch
    # copy lands), not in the programs' folder.
    tr -d '\0' <"$menu/Quillet.lnk" | grep -aqF '%USERPROFILE%\Documents' ||
      { echo "the Start-menu entry does not start in %USERPROFILE%\\Documents"; return 1; }
    "$wine" reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
      { echo "no uninstaller registered under $key"; return 1; }
  }
  says_version() {
    local said
    said=$("$@" 2>&1 | tr -d '\r')
    [[ "$said" == "$version" ]] || { echo "'$*' said '$said', not '$version'"; return 1; }
  }
  # Runs the installed quillet.com from the work folder: a listing of the
  # default base folder writes the settings file, a preparation the log and
  # the scratch copy.
  use_installed() {
    cp "$root/examples/Formulas/RSICross.afl" "$work/m.afl"
    (cd "$work" && "$wine" 'C:\Program Files\Quillet\bin\quillet.com' list >/dev/null 2>&1
     "$wine" 'C:\Program Files\Quillet\bin\quillet.com' prepare --new m.afl >/dev/null 2>&1)
    true
  }
  # Nothing but the installed files in Program Files.
  only_installed() {
    local extra
    extra=$(cd "$dir" && find . -type f | sed 's|^\./||' | sort |
            comm -23 - <(printf '%s\n' "${files[@]}" | sort))
    [[ -z "$extra" ]] || { echo "written into Program Files: $extra"; return 1; }
  }
  in_own_folder() {
    [[ -f "$own/quillet.ini" ]] || { echo "no settings file in $own"; return 1; }
    [[ -d "$own/logs" ]] || { echo "no logs in $own"; return 1; }
    only_installed
  }
  # The layout of an earlier version: no marker, and the settings, logs and
  # scratch copy that it wrote beside the programs.
  earlier_layout() {
    rm -rf "$own" "$work/DEVadu.txt" "$dir/bin/quillet.installed"
    (cd "$dir/bin" && "$wine" 'C:\Program Files\Quillet\bin\quillet.com' list >/dev/null 2>&1
     "$wine" 'C:\Program Files\Quillet\bin\quillet.com' prepare --new "Z:${work//\//\\}\\m.afl" \
       >/dev/null 2>&1)
    [[ -f "$dir/bin/quillet.ini" && -d "$dir/bin/logs" && -f "$dir/bin/DEVadu.txt" ]] ||
      { echo "the earlier layout was not made: $(cd "$dir/bin" && ls | tr '\n' ' ')"; return 1; }
    cp "$dir/bin/quillet.ini" "$scratch/earlier.ini"
  }
  same_settings() {
    cmp -s "$1" "$own/quillet.ini" || { echo "the settings file changed: $own/quillet.ini"; return 1; }
  }
  gone() {
    local i
    for ((i = 0; i < 120; i++)); do  # the uninstaller runs on from a copy of itself
      [[ ! -e "$dir" && ! -e "$menu" ]] && break
      sleep 0.5
    done
    [[ ! -e "$dir" ]] || { echo "left behind: $(cd "$dir" && find . -mindepth 1 | tr '\n' ' ')"; return 1; }
    [[ ! -e "$menu" ]] || { echo "left behind: $menu"; return 1; }
    ! "$wine" reg query "$key" >/dev/null 2>&1 || { echo "still registered: $key"; return 1; }
    [[ -f "$own/quillet.ini" ]] || { echo "the user's settings went with the uninstall: $own"; return 1; }
  }
  install_silently() {
    run_logged "$scratch/install-setup.log" "$wine" "$setup" /S
  }

  check "installer of at most $setup_limit bytes" small "$(stat -c %s "$setup")" "$setup_limit" setup
  check "silent install" install_silently || return 1
  check "installed files, Start-menu entry and uninstaller" installed || return 1
  check "installed folder of at most $installed_limit bytes" small \
    "$(find "$dir" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')" "$installed_limit" \
    "installed folder"
  check "installed 'quillet --version' in cmd" \
    says_version bash -c 'cd "$1/bin" && "$2" cmd /c quillet --version' - "$dir" "$wine"
  check "installed 'quillet.exe --version'" \
    says_version "$wine" 'C:\Program Files\Quillet\bin\quillet.exe' --version
  use_installed
  check "an installed copy keeps settings and logs in %APPDATA%\\Quillet" in_own_folder
  check "the scratch copy in the folder the program was started in" test -f "$work/DEVadu.txt"

  cp "$own/quillet.ini" "$scratch/installed.ini"
  check "install over an install" install_silently || return 1
  check "install over an install: files and entries" installed
  check "install over an install keeps the settings" same_settings "$scratch/installed.ini"

  check "the layout of an earlier version" earlier_layout || return 1
  check "install over an earlier version" install_silently || return 1
  check "install over an earlier version: files and entries" installed
  check "install over an earlier version keeps its settings" same_settings "$scratch/earlier.ini"
  check "install over an earlier version: nothing left beside the programs" only_installed
  check "install over an earlier version: its logs and scratch copy kept" \
    test -d "$own/logs" -a -f "$own/DEVadu.txt"

  check "silent uninstall" run_logged "$scratch/uninstall.log" \
    "$wine" 'C:\Program Files\Quillet\uninstall.exe' /S || return 1
  check "nothing left after the uninstall, the user's settings kept" gone
}

# ---- Main -------------------------------------------------------------------

header "setup: Debian packages"
started=$(now)
if [[ " ${stages[*]} " == *" windows "* ]]; then
  bash scripts/install-deps.sh --windows || exit 1
else
  bash scripts/install-deps.sh || exit 1
fi
# GUI tests draw off screen.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
timings=("setup $(($(now) - started))")
failed_stages=()

for s in "${stages[@]}"; do
  header "$s"
  started=$(now)
  "stage_$s"
  rc=$?
  timings+=("$s $(($(now) - started))")
  ((rc == 0)) || failed_stages+=("$s")
done

header "summary"
total=0
for t in "${timings[@]}"; do
  printf '  %-10s %4d s\n' ${t}
  total=$((total + ${t##* }))
done
printf '  %-10s %4d s\n' total "$total"
if ((${#failed_stages[@]})); then
  echo "FAILED stages: ${failed_stages[*]}"
fi
echo "tests: $passed_total passed, $failed_total failed"
((${#failed_stages[@]} == 0))
