#!/usr/bin/env bash
# One real-desktop scenario: run.sh SCENARIO openbox|bare|sway PROGRAM OUTPUT-FOLDER
#
# The program runs on an X server of its own (Xvfb), with the openbox window
# manager or with none, and is driven by xdotool; or, with sway, on a
# Wayland desktop of its own, driven by wtype. The output folder holds the
# scenario's work folder, the program's output and, on failure, screenshots.
# Exit status 77 (with the reason printed) when the desktop tools are missing.
set -uo pipefail

if (($# != 4)); then
    echo "usage: $0 SCENARIO openbox|bare|sway PROGRAM OUTPUT-FOLDER" >&2
    exit 2
fi
SCENARIO=$1 WM=$2 KARTEVA=$3 OUT=$4
# Characters, not bytes, in the scripts' string operations.
export LC_ALL=C.UTF-8
XD_HERE=$(cd "$(dirname "$0")" && pwd)
source "$XD_HERE/lib.sh"
source "$XD_HERE/scenarios.sh"
source "$XD_HERE/random_run.sh"
source "$XD_HERE/startup_scenarios.sh"
source "$XD_HERE/ime.sh"
source "$XD_HERE/byte_paths.sh"
source "$XD_HERE/dialogs.sh"
source "$XD_HERE/unsaved_work.sh"

case $WM in
    openbox | bare | sway) ;;
    *) echo "unknown window manager choice: $WM" >&2; exit 2 ;;
esac
declare -F "scenario_$SCENARIO" >/dev/null || { echo "unknown scenario: $SCENARIO" >&2; exit 2; }

xd_setup
"scenario_$SCENARIO"
log "PASS"
