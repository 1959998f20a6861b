#!/usr/bin/env bash
# Builds the whole project twice, normally and with address and
# undefined-behaviour sanitizers, and runs every test in both builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" --test
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_build() {
  local name=$1; shift
  echo "=== build: $name"
  cmake -S "$root" -B "$root/build/$name" -G Ninja "$@"
  cmake --build "$root/build/$name" -j "$jobs"
  echo "=== tests: $name"
  (cd "$root/build/$name" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

run_build normal -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build sanitize -DCMAKE_BUILD_TYPE=Debug -DKARTEVA_SANITIZE=ON -DKARTEVA_BENCH=OFF
