# shellcheck shell=bash
# An X server of the benchmark's own (Xvfb, its display number read through
# -displayfd, so that no fixed number can clash) and, optionally, the openbox
# window manager. Sourced by bench/window_bench_x.sh and bench/peer_bench.sh.
#
#   xs_start OUT_DIR [openbox|bare]   sets DISPLAY, XAUTHORITY, XS_HOME
#   xs_stop                           ends the window manager and the server
#                                     (also run from the EXIT trap)
# Every wait polls a condition against a deadline.

XS_XPID='' XS_WMPID='' XS_OUT=''

xs_now_us() { echo "${EPOCHREALTIME/./}"; }

xs_die() {
    echo "error: $*" >&2
    exit 1
}

# xs_wait SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds;
# false when the deadline passes first.
xs_wait() {
    local seconds=$1; shift
    local deadline=$(($(xs_now_us) + seconds * 1000000))
    until "$@"; do
        (($(xs_now_us) < deadline)) || return 1
        sleep 0.02
    done
}

xs_display_given() { (($(wc -l <"$XS_OUT/display") > 0)); }
xs_server_answers() { xdpyinfo >/dev/null 2>&1 || xdotool getdisplaygeometry >/dev/null 2>&1; }
xs_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

xs_start() {
    XS_OUT=$1
    local wm=${2:-openbox}
    mkdir -p "$XS_OUT/home/.config" "$XS_OUT/runtime"
    chmod 700 "$XS_OUT/runtime"
    XS_HOME=$XS_OUT/home
    local cookie
    cookie=$(mcookie 2>/dev/null || od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    xauth -q -f "$XS_OUT/server.xauth" add :0 . "$cookie" 2>/dev/null
    : >"$XS_OUT/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$XS_OUT/server.xauth" \
        3>"$XS_OUT/display" >"$XS_OUT/xvfb.log" 2>&1 &
    XS_XPID=$!
    xs_wait 20 xs_display_given || { cat "$XS_OUT/xvfb.log" >&2; xs_die "Xvfb gave no display number"; }
    DISPLAY=":$(head -n 1 "$XS_OUT/display")"
    XAUTHORITY=$XS_OUT/xauthority
    export DISPLAY XAUTHORITY
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
    xs_wait 20 xs_server_answers || xs_die "the X server on $DISPLAY does not answer"
    if [[ $wm == openbox ]]; then
        HOME=$XS_HOME XDG_CONFIG_HOME=$XS_HOME/.config openbox --sm-disable >"$XS_OUT/wm.log" 2>&1 &
        XS_WMPID=$!
        xs_wait 20 xs_wm_running || xs_die "openbox did not start"
    fi
    XS_ENV=(env -u QT_QPA_PLATFORM -u QT_IM_MODULE -u XMODIFIERS -u QT_SCALE_FACTOR
        -u QT_ACCESSIBILITY QT_QPA_PLATFORM=xcb HOME="$XS_HOME" XDG_CONFIG_HOME="$XS_HOME/.config"
        XDG_RUNTIME_DIR="$XS_OUT/runtime" NO_AT_BRIDGE=1)
    echo "X server on $DISPLAY${XS_WMPID:+, openbox}" >&2
}

xs_stop() {
    local p
    for p in "$XS_WMPID" "$XS_XPID"; do
        [[ -n $p ]] || continue
        kill "$p" 2>/dev/null
        wait "$p" 2>/dev/null
    done
    XS_WMPID='' XS_XPID=''
    return 0
}

# The environment of a program under test: this server, the xcb platform,
# a home and runtime folder of the run's own, no accessibility bus. XS_ENV
# is the command prefix (for exec), xs_env runs a command with it.
XS_ENV=()
xs_env() { "${XS_ENV[@]}" "$@"; }
