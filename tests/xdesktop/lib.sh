# Helpers of the real-desktop scenarios: an X server of the scenario's own,
# optionally the openbox window manager, the program started in a scratch
# folder, and a person's keys and clicks through xdotool. Every wait polls a
# condition against a deadline and returns as soon as it holds.
#
# Sourced by run.sh, which sets SCENARIO, WM (openbox or bare), KARTEVA, OUT
# and XD_HERE (this folder) before calling xd_setup.

# Seconds a single condition may take; XD_SLOW multiplies it (the sanitizer
# build's program is slower).
XD_SLOW=${XD_SLOW:-1}
XD_DEADLINE=$((20 * XD_SLOW))
XD_SKIP=77

XD_T0=${EPOCHREALTIME/./}
XD_SHOTS=0
XD_EXPECT_EXIT=0
XPID='' WMPID='' KPID='' MAIN=''
XD_CLIP_PIDS=()

log() {
    local now=${EPOCHREALTIME/./}
    printf '[%7.2f] %s\n' "$(((now - XD_T0) / 10000))e-2" "$*"
}

skip() {
    echo "SKIP: $*"
    exit "$XD_SKIP"
}

# A picture of the whole screen into the output folder.
screenshot() {
    local name=$1
    [[ -n ${DISPLAY:-} ]] || return 0
    XD_SHOTS=$((XD_SHOTS + 1))
    local file
    file="$OUT/$(printf '%02d' "$XD_SHOTS")-$name.png"
    if import -window root "$file" 2>/dev/null; then log "screenshot: $file"; fi
}

describe_windows() {
    [[ -n ${DISPLAY:-} && -n $KPID ]] || return 0
    local w
    echo "--- keyboard at window: $(keyboard_window)"
    echo "--- visible windows of the program:"
    for w in $(program_windows); do
        printf '  %s override=%s type=%s name=%q\n' "$w" \
            "$(is_override "$w" && echo yes || echo no)" "$(window_type "$w")" \
            "$(xdotool getwindowname "$w" 2>/dev/null)"
    done
}

fail() {
    log "FAIL: $*"
    describe_windows
    screenshot failure
    if [[ -s $OUT/karteva.log ]]; then
        echo "--- program output (last 40 lines):"
        tail -n 40 "$OUT/karteva.log"
    fi
    exit 1
}

need_tools() {
    local t missing=()
    for t in "$@"; do command -v "$t" >/dev/null 2>&1 || missing+=("$t"); done
    ((${#missing[@]} == 0)) || skip "missing ${missing[*]} (install with scripts/deps.sh --test)"
}

# ------------------------------------------------------------ processes ---

karteva_alive() {
    [[ -n $KPID && -r /proc/$KPID/stat ]] || return 1
    local stat
    stat=$(</proc/"$KPID"/stat) || return 1
    stat=${stat##*) }
    [[ ${stat%% *} != Z ]]
}

check_alive() {
    [[ -z $KPID ]] || ((XD_EXPECT_EXIT)) && return 0
    if ! karteva_alive; then
        local rc=0
        wait "$KPID" || rc=$?
        KPID=''
        fail "the program ended (exit status $rc) ${1:+while $1}"
    fi
}

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds; fails
# the scenario when the deadline passes or the program ends meanwhile.
wait_until() {
    local desc=$1; shift
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000))
    while :; do
        "$@" && return 0
        check_alive "waiting for $desc"
        ((${EPOCHREALTIME/./} < deadline)) || fail "no $desc within ${XD_DEADLINE}s"
        sleep 0.05
    done
}

cleanup() {
    local p
    for p in "${XD_CLIP_PIDS[@]}" "$KPID" "$WMPID"; do
        [[ -n $p ]] && kill "$p" 2>/dev/null
    done
    for p in "${XD_CLIP_PIDS[@]}" "$KPID" "$WMPID"; do
        [[ -n $p ]] && wait "$p" 2>/dev/null
    done
    if [[ -n $XPID ]]; then
        kill "$XPID" 2>/dev/null
        wait "$XPID" 2>/dev/null
    fi
    return 0
}

# --------------------------------------------------------------- set-up ---

xd_setup() {
    need_tools Xvfb xdotool xauth mcookie xclip xwininfo xprop import convert iconv cmp od
    [[ $WM == bare ]] || need_tools "$WM"
    [[ -x $KARTEVA ]] || fail "no program at $KARTEVA"
    rm -rf "$OUT"
    mkdir -p "$OUT/work" "$OUT/home/.config" "$OUT/runtime"
    chmod 700 "$OUT/runtime"
    WORK=$(cd "$OUT/work" && pwd -P)
    trap cleanup EXIT
    # A signal ends the scenario through the EXIT trap too.
    trap 'exit 143' TERM INT HUP
    log "scenario $SCENARIO, window manager: $WM, program: $KARTEVA"
}

start_x() {
    local cookie
    cookie=$(mcookie)
    xauth -q -f "$OUT/server.xauth" add :0 . "$cookie" 2>/dev/null
    : >"$OUT/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -auth "$OUT/server.xauth" \
        3>"$OUT/display" >"$OUT/xvfb.log" 2>&1 &
    XPID=$!
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000))
    until (($(wc -l <"$OUT/display") > 0)); do
        kill -0 "$XPID" 2>/dev/null || { cat "$OUT/xvfb.log"; fail "Xvfb did not start"; }
        ((${EPOCHREALTIME/./} < deadline)) || fail "Xvfb gave no display number"
        sleep 0.05
    done
    DISPLAY=":$(head -n 1 "$OUT/display")"
    export DISPLAY
    export XAUTHORITY="$OUT/xauthority"
    xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
    wait_until "answer of the X server" xwininfo_root
    log "X server on $DISPLAY"
}

xwininfo_root() { xwininfo -root >/dev/null 2>&1; }

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

start_wm() {
    [[ $WM == bare ]] && return 0
    HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" openbox --sm-disable \
        >"$OUT/wm.log" 2>&1 &
    WMPID=$!
    wait_until "window manager" wm_running
    log "openbox runs"
}

# The program's command line (set before xd_start); none by default.
XD_ARGS=()

# launch_program [VAR=VALUE...]: the program in the work folder, on xcb,
# with XD_ARGS, until its main window is mapped.
launch_program() {
    (cd "$WORK" && exec env -u QT_QPA_PLATFORM -u QT_IM_MODULE -u XMODIFIERS \
        -u QT_SCALE_FACTOR -u QT_ACCESSIBILITY \
        QT_QPA_PLATFORM=xcb HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" \
        XDG_RUNTIME_DIR="$OUT/runtime" NO_AT_BRIDGE=1 \
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$XD_HERE/lsan.supp" \
        "$@" "$KARTEVA" "${XD_ARGS[@]}") \
        >"$OUT/karteva.log" 2>&1 &
    KPID=$!
    wait_until "main window" find_main
    log "program $KPID ${XD_ARGS[*]}, main window $MAIN: $(window_name "$MAIN")"
}

# start_program [VAR=VALUE...]: launched, the keyboard at its main window.
start_program() {
    launch_program "$@"
    keys_to "$MAIN"
}

# Texts a scenario types that hold characters beyond the keyboard map (set
# before xd_start).
XD_TYPED=()

# keymap_for TEXT...: every character of the texts that the keyboard map
# lacks gets a key of its own, on a keycode that has no symbols, before the
# program starts. xdotool then types them with those keys, instead of
# remapping a spare key for each character and back, which races with the
# program reading the changed map on a busy machine (characters go missing).
keymap_for() {
    need_tools xmodmap
    local free=() chars=() text ch i n=0 keysym args=()
    mapfile -t free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 {print $2}')
    for text in "$@"; do
        for ((i = 0; i < ${#text}; i++)); do
            ch=${text:i:1}
            (($(printf '%d' "'$ch") < 128)) && continue
            [[ " ${chars[*]} " == *" $ch "* ]] && continue
            chars+=("$ch")
        done
    done
    # Two keycodes stay free for xdotool's own use.
    ((${#chars[@]} + 2 <= ${#free[@]})) ||
        fail "${#chars[@]} characters to type but only ${#free[@]} free keycodes"
    for ch in "${chars[@]}"; do
        keysym=$(printf 'U%04X' "'$ch")
        args+=(-e "keycode ${free[n]} = $keysym $keysym")
        n=$((n + 1))
    done
    ((${#args[@]})) || return 0
    xmodmap "${args[@]}" || fail "xmodmap could not add keys for ${chars[*]}"
    log "keys added for: ${chars[*]}"
}

xd_start() {
    start_x
    ((${#XD_TYPED[@]} == 0)) || keymap_for "${XD_TYPED[@]}"
    start_wm
    start_program "$@"
}

# Ends the program the way its user does (Ctrl+X) and checks that it ends
# cleanly.
quit_program() {
    keys_to "$MAIN"
    XD_EXPECT_EXIT=1
    press ctrl+x
    wait_until "end of the program after Ctrl+X" program_gone
    local rc=0
    wait "$KPID" || rc=$?
    KPID=''
    ((rc == 0)) || fail "the program ended with exit status $rc"
    log "program ended with status 0"
    no_thread_warnings
}

# Qt's warnings that its objects were used from a thread not their own (as
# when a thread touches Qt before the application object, which makes it the
# thread Qt takes for the main one) fail the scenario.
no_thread_warnings() {
    local warned
    warned=$(grep -iE 'was not created in the main\(\) thread|Cannot create children for a parent that is in a different thread|can only be used with threads started with QThread|Timers cannot be (started|stopped) from another thread' \
        "$OUT/karteva.log" 2>/dev/null) || return 0
    fail "Qt warned of a thread: $warned"
}

program_gone() { ! karteva_alive; }

# -------------------------------------------------------------- windows ---

# Visible (mapped and viewable) windows of the program: of its window class
# and carrying its process id, in one search. (xdotool's --pid alone also
# matches windows without any process id, such as the window manager's
# frames; with the class required as well, only windows of the program's
# class are left, and Qt gives each of them the process id.)
program_windows() {
    xdotool search --all --onlyvisible --pid "$KPID" --class '^Karteva$' 2>/dev/null
}

# These run in every wait: one process each, not a pipe of two.
is_override() { [[ $(xwininfo -id "$1" 2>/dev/null) == *'Override Redirect State: yes'* ]]; }

window_type() {
    local t
    t=$(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null) || return 0
    [[ $t == *' = '* ]] || return 0
    t=${t#*= }
    echo "${t//_NET_WM_WINDOW_TYPE_/}"
}

window_name() { xdotool getwindowname "$1" 2>/dev/null; }

is_viewable() { [[ $(xwininfo -id "$1" 2>/dev/null) == *'Map State: IsViewable'* ]]; }

window_gone() { ! is_viewable "$1"; }

# Top-level windows of the program (not popups), main window included.
top_windows() {
    local w
    for w in $(program_windows); do is_override "$w" || echo "$w"; done
}

# Popups left mapped: lists, menus, drop-downs; tooltips do not count.
# Prints "id type name" per popup.
popups() {
    local w t
    for w in $(program_windows); do
        is_override "$w" || continue
        t=$(window_type "$w")
        [[ $t == *TOOLTIP* ]] && continue
        echo "$w $t $(window_name "$w")"
    done
}

find_main() {
    local w top
    top=$(top_windows)
    w=${top%%$'\n'*}
    [[ -n $w ]] || return 1
    MAIN=$w
}

# The window that keyboard input reaches. With a window manager it is the
# active window; without one X sends keys to the window under the pointer.
keyboard_window() {
    if [[ $WM == bare ]]; then
        local WINDOW=''
        eval "$(xdotool getmouselocation --shell 2>/dev/null)"
        echo "$WINDOW"
    else
        xdotool getactivewindow 2>/dev/null
    fi
}

keyboard_at() { [[ $(keyboard_window) == "$1" ]]; }

point_at_centre() {
    local WIDTH=0 HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
    xdotool mousemove --window "$1" $((WIDTH / 2)) $((HEIGHT / 2)) 2>/dev/null
}

# keys_to WINDOW: makes sure the next keys reach WINDOW. With openbox the
# window must have become active by itself (a new dialog, or the main window
# when its dialog closes); without a window manager the pointer is moved
# over it, as a person at such a desktop does.
keys_to() {
    local w=$1
    if [[ $WM == bare ]]; then
        if [[ $w == "$MAIN" ]]; then
            # Over box 3's frame, where no tooltip shows.
            xdotool mousemove --window "$w" 220 240
        else
            point_at_centre "$w"
        fi
    fi
    # (A failure lists every window with its name.)
    wait_until "keyboard at window $w" keyboard_at "$w"
}

# A top-level window of the program other than the given ones; sets NEW.
other_window() {
    local w x known
    for w in $(top_windows); do
        # Every window of the program has a title; one without is a window
        # Qt is still making (under load the file dialog's first native
        # window shows unnamed, and goes, before the named one).
        [[ -n $(window_name "$w") ]] || continue
        known=0
        for x in "$@"; do [[ $w == "$x" ]] && known=1; done
        ((known)) || { NEW=$w; return 0; }
    done
    return 1
}

# wait_window VAR [KNOWN...]: waits for a new top-level window besides the
# main window and the known ones, stores its id in VAR and sends the
# keyboard to it.
wait_window() {
    local var=$1; shift
    NEW=''
    wait_until "new window" other_window "$MAIN" "$@"
    printf -v "$var" '%s' "$NEW"
    log "window $NEW opened: $(window_name "$NEW")"
    keys_to "$NEW"
}

wait_gone() {
    wait_until "closing of window $1" window_gone "$1"
    log "window $1 closed"
}

title_is() { [[ $(window_name "$MAIN") == "$1" ]]; }

wait_title() {
    wait_until "main window title \"$1\"" title_is "$1"
    log "title: $1"
}

no_popup() { [[ -z $(popups) ]]; }

# After a dialog has closed nothing of it may stay on the screen.
check_no_popup() {
    local p
    p=$(popups)
    [[ -z $p ]] && return 0
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000))
    while ((${EPOCHREALTIME/./} < deadline)); do
        no_popup && return 0
        sleep 0.1
    done
    fail "a popup stays mapped $1: $(popups | tr '\n' ';')"
}

# ---------------------------------------------------------------- input ---

press() {
    log "key $*"
    xdotool key --delay 60 "$@"
    check_alive "pressing $*"
}

type_text() {
    log "type $(printf '%q' "$1")"
    xdotool type --delay 60 -- "$1"
    check_alive "typing $1"
}

# click BUTTON X Y: a click at X, Y inside the main window.
click_main() {
    log "click button $1 at $2,$3 of the main window"
    xdotool mousemove --window "$MAIN" "$2" "$3" click "$1"
    check_alive "clicking"
}

# ------------------------------------------------------------ clipboard ---

clip_set() {
    # clip_set SELECTION TARGET FILE: xclip owns the selection until killed
    # or until another owner takes it.
    xclip -quiet -selection "$1" -t "$2" -i "$3" >/dev/null 2>&1 &
    XD_CLIP_PIDS+=("$!")
}

clip_owned() { xclip -o -selection "$1" -t TARGETS >/dev/null 2>&1; }

# Both the clipboard and the primary selection offer only the given data.
clipboard_holds() {
    local target=$1 file=$2 sel
    for sel in clipboard primary; do
        clip_set "$sel" "$target" "$file"
        wait_until "xclip owning the $sel selection" clip_owned "$sel"
    done
    log "clipboard and primary selection: $target from $(basename "$file")"
}

# -------------------------------------------------------------- files ---

# deck_bytes FILE LINE...: the deck file that holds these lines (given in
# UTF-8) as the program writes it: code page 932, CR LF after every line.
deck_bytes() {
    local file=$1; shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"$file" ||
        fail "cannot write the expected bytes of $file"
}

same_bytes() { [[ -f $1 ]] && cmp -s "$1" "$2"; }

show_difference() {
    echo "--- expected ($2):"
    od -A d -c "$2" | head -n 20
    echo "--- actual ($1):"
    if [[ -f $1 ]]; then
        od -A d -c "$1" | head -n 20
        echo "--- actual as UTF-8:"
        iconv -c -f CP932 -t UTF-8 "$1" | head -n 20
    else
        echo "(no file)"
    fi
}

# wait_bytes FILE EXPECTED: the saved file reaches exactly these bytes.
wait_bytes() {
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000))
    until same_bytes "$1" "$2"; do
        check_alive "waiting for $1"
        if ((${EPOCHREALTIME/./} >= deadline)); then
            show_difference "$1" "$2"
            fail "$(basename "$1") does not hold the expected bytes"
        fi
        sleep 0.05
    done
    log "$(basename "$1") holds the expected $(wc -c <"$2") bytes"
}

# ------------------------------------------------------- program steps ---

# The common dialog steps of Load and Save.

# file_dialog KEYS...: opens the Load or Save dialog with the keys given
# (Return on Yomikomi, ctrl+l, ctrl+s) and sets DLG.
file_dialog() {
    keys_to "$MAIN"
    press "$@"
    wait_window DLG
}

# answer_file_dialog NAME: replaces the offered name by NAME and accepts.
answer_file_dialog() {
    press ctrl+a
    type_text "$1"
    press Return
    wait_gone "$DLG"
    check_no_popup "after the file dialog closed"
}

# save_as NAME: Ctrl+S, a new name, Enter; the caption then shows its path.
save_as() {
    file_dialog ctrl+s
    answer_file_dialog "$1"
    wait_title "$BASE_CAPTION - $WORK/$1"
}

# expect_name WINDOW NAME: the window that has just come up is named NAME.
expect_name() {
    [[ $(window_name "$1") == "$2" ]] ||
        fail "the window that came up is \"$(window_name "$1")\", not \"$2\""
}

# confirm TITLE KEY: the confirmation that the last key opened, named
# TITLE, answered by KEY.
confirm() {
    local box
    wait_window box
    expect_name "$box" "$1"
    press "$2"
    wait_gone "$box"
}

# add_card TEXT: Edit, TEXT typed into box 1, Add, Yes.
add_card() {
    press ctrl+e
    type_text "$1"
    press ctrl+a
    confirm '追 加' Return
}

BASE_CAPTION='☆Tavrin☆ '
