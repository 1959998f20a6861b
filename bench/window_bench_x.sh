#!/usr/bin/env bash
# The window benchmark (bench/ui/window_bench) on a real X server: Xvfb of
# its own, openbox as the window manager, the xcb platform.
#
#   bench/window_bench_x.sh [--build DIR] [--wm openbox|bare] [-- WINDOW_BENCH ARGS...]
#
# DIR is a build folder configured with the benchmarks on (KARTEVA_BENCH, on
# by default); the default is build/bench. Arguments after "--" go to
# window_bench (e.g. --quick, --sizes=1000,100000, --reps=9). Exit status 77
# when Xvfb or openbox is missing.
#
# Why the executable and not xdotool driving the real program: the executable
# builds the window as start-up does (karteva::Program, real dialogs with
# their answer hooks, the key dispatcher) and sends each key through QTest
# into the application, so every command is timed inside the process from
# its key event to the end of the paint pass that follows, to a fraction of
# a millisecond. xdotool can only send a key to the X server and poll the
# window title from another process: each poll starts a process (a few ms),
# a title changes before the boxes have painted, and most commands (Next,
# Back, Memorised) do not change the title at all. What the xcb run adds over
# the offscreen one is the real platform: the XCB backing store flushed to
# the server through shared memory, window activation by openbox, the
# server's expose events. (The end of a paint is the end of Qt's flush to the
# server, not the moment the server has shown it.) Start-up in fresh
# processes is measured the same way, to the end of the first paint pass.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$ROOT/build/bench
WM=openbox
ARGS=()
while (($#)); do
    case $1 in
        --build) BUILD=$(cd "$2" && pwd); shift 2 ;;
        --wm) WM=$2; shift 2 ;;
        --) shift; ARGS=("$@"); break ;;
        -h | --help) sed -n '2,12p' "$0"; exit 0 ;;
        *) echo "unknown argument $1 (see --help)" >&2; exit 2 ;;
    esac
done

BENCH=$BUILD/bench/ui/window_bench
if [[ ! -x $BENCH ]]; then
    echo "no $BENCH; build it with:" >&2
    echo "  cmake -S $ROOT -B $BUILD -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build $BUILD --target window_bench" >&2
    exit 2
fi
for tool in Xvfb xauth xprop xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh --test installs it)"; exit 77; }
done
[[ $WM == bare ]] || command -v "$WM" >/dev/null || { echo "SKIP: $WM is missing"; exit 77; }

# shellcheck source=bench/xvfb_session.sh
source "$HERE/xvfb_session.sh"
OUT=$(mktemp -d "${TMPDIR:-/tmp}/karteva_window_bench_x.XXXXXX")
trap 'xs_stop; rm -rf "$OUT"' EXIT
trap 'exit 143' TERM INT HUP
xs_start "$OUT" "$WM"

xs_env "$BENCH" "${ARGS[@]}" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
