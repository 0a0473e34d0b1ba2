#!/usr/bin/env bash
# Sets up a Debian 12 machine for Wordmoor, builds it, and then runs it or its tests.
#   bash tools/build.sh run        build and start Wordmoor
#   bash tools/build.sh test       build and run every test
#   bash tools/build.sh sanitize   build with AddressSanitizer/UBSan and run every test
#   bash tools/build.sh release    build the tests and benchmarks as well (no run)
# The run, test and release commands share one Release tree, ./build, with the tests and
# benchmarks configured: each reuses what another built before it (the run command builds
# only the program). The sanitizer build has a tree of its own, ./build-sanitize.
set -euo pipefail

cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-run}

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-cjk espeak-ng
          qt6-translations-l10n xvfb xauth openbox libxcb1-dev libxcb-xtest0-dev x11-xkb-utils)

# The packages of the list that dpkg does not report as installed. Every name must be a real
# package, not a virtual one: dpkg never reports a virtual name as installed, so it would be
# "missing" on every start and send every start to the package manager.
missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# Installs what is missing. On a machine where this has run it calls no package manager.
install_missing() {
  local missing
  mapfile -t missing < <(missing_packages)
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  mapfile -t missing < <(missing_packages)
  if [ ${#missing[@]} -ne 0 ]; then
    echo "Still not installed after apt-get install: ${missing[*]}" >&2
    exit 1
  fi
}

configure() {  # configure <folder> [cmake options...]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

configure_build() {  # the tree shared by the run, test and release commands
  configure build -DCMAKE_BUILD_TYPE=Release -DWORDMOOR_TESTS=ON -DWORDMOOR_BENCH=ON
}

# Every test has a time limit of its own (tests/CMakeLists.txt); this one, the limit of a
# test case there, holds for a test that has none, so that no test can hold the run for good.
ctest_limit=160

jobs=$(nproc 2>/dev/null || echo 2)

case "$what" in
  run)
    install_missing
    configure_build
    cmake --build build --target program
    exec bash "$root/tools/start.sh" "$root/build"
    ;;
  test)
    install_missing
    configure_build
    cmake --build build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" --timeout "$ctest_limit"
    ;;
  sanitize)
    install_missing
    configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DWORDMOOR_TESTS=ON -DWORDMOOR_BENCH=OFF -DWORDMOOR_SANITIZE=ON
    cmake --build build-sanitize
    # Qt keeps some allocations for the life of the process; leaks are not judged here.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout "$ctest_limit"
    ;;
  release)
    install_missing
    configure_build
    cmake --build build
    ;;
  *)
    echo "usage: bash tools/build.sh run|test|sanitize|release" >&2
    exit 2
    ;;
esac
