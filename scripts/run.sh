#!/usr/bin/env bash
# Builds the program and starts it in a folder holding a sample deck and a
# user.txt, so that Load can be pressed at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The program opens a window: without a display, say so before building.
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-} ]]; then
  echo "scripts/run.sh starts the program's window and needs a desktop session (no DISPLAY or WAYLAND_DISPLAY is set)." >&2
  exit 1
fi
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKARTEVA_TESTS=OFF -DKARTEVA_BENCH=OFF
cmake --build "$root/build/release" --target karteva
work="$root/build/sample"
mkdir -p "$work"
# Copied once: the sample is for studying and may be saved over, and a later
# run keeps what was saved.
cp -n "$root"/data/sample/* "$work"/ 2>/dev/null || true
cd "$work"
exec "$root/build/release/src/program/karteva" "$@"
