# Scenarios of how the program starts. Sourced by run.sh beside
# scenarios.sh; each is a function scenario_NAME run with lib.sh's helpers.

# ------------------------------------------------- the README's command ---

# The source tree these tests belong to.
XD_SOURCE=$(cd "$XD_HERE/../.." && pwd -P)

# Seconds that scripts/run.sh may take to build before its window shows.
XD_BUILD_DEADLINE=${XD_BUILD_DEADLINE:-1500}

# `bash scripts/run.sh` as a newcomer runs it, on this scenario's display:
# it builds build/release and starts the program in build/sample, whose
# user.txt names the window and whose sample.dat Load opens. Nothing is
# saved: the sample stays as it was.
scenario_readme_run() {
    local sample=$XD_SOURCE/build/sample
    start_x
    start_wm
    (cd "$OUT/work" && exec env -u QT_QPA_PLATFORM -u QT_IM_MODULE -u XMODIFIERS \
        HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" XDG_RUNTIME_DIR="$OUT/runtime" \
        bash "$XD_SOURCE/scripts/run.sh") >"$OUT/karteva.log" 2>&1 &
    KPID=$!
    log "scripts/run.sh started ($KPID)"
    local deadline=$((${EPOCHREALTIME/./} + XD_BUILD_DEADLINE * 1000000))
    until find_main; do
        check_alive "scripts/run.sh built and started the program"
        ((${EPOCHREALTIME/./} < deadline)) || fail "no main window within ${XD_BUILD_DEADLINE}s"
        sleep 0.5
    done
    log "main window $MAIN: $(window_name "$MAIN")"
    [[ $(readlink "/proc/$KPID/exe") == "$XD_SOURCE/build/release/"* ]] ||
        fail "the program runs from $(readlink "/proc/$KPID/exe"), not from build/release"
    [[ $(readlink "/proc/$KPID/cwd") == "$sample" ]] ||
        fail "the program works in $(readlink "/proc/$KPID/cwd"), not in $sample"
    [[ -f $sample/sample.dat && -f $sample/user.txt ]] || fail "$sample lacks the sample deck or user.txt"
    local caption
    caption=$(head -n 1 "$sample/user.txt" | tr -d '\r' | iconv -f CP932 -t UTF-8) ||
        fail "cannot read the caption of $sample/user.txt"
    keys_to "$MAIN"
    wait_title "$caption"
    cp "$sample/sample.dat" "$OUT/sample.orig"

    file_dialog Return
    answer_file_dialog sample.dat
    wait_title "$caption - $sample/sample.dat"
    keys_to "$MAIN"
    press Return Return Return
    quit_program
    same_bytes "$sample/sample.dat" "$OUT/sample.orig" || fail "studying the sample changed it"
}

# ---------------------------------------------------- the session bus ---

# Processes of the session bus that were started on this scenario's
# display (the bus library's autolaunch passes the display's environment
# on), one id a line.
display_bus_processes() {
    local p name
    for p in /proc/[0-9]*; do
        name=$(<"$p/comm") 2>/dev/null || continue
        [[ $name == dbus-launch || $name == dbus-daemon ]] || continue
        tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "XAUTHORITY=$XAUTHORITY" && echo "${p#/proc/}"
    done
}

check_no_bus_started() {
    local left
    left=$(display_bus_processes | tr '\n' ' ')
    [[ -z $left ]] && return 0
    ps -o pid,args -p "${left// /,}" 2>/dev/null
    kill $left 2>/dev/null
    fail "a session bus was started $1 (processes $left)"
}

# on_bus ADDRESS: a connection of the program is on the bus at ADDRESS.
on_bus() {
    local name pid
    for name in $(DBUS_SESSION_BUS_ADDRESS=$1 dbus-send --session --print-reply --dest=org.freedesktop.DBus \
        / org.freedesktop.DBus.ListNames 2>/dev/null | sed -n 's/^ *string "\(:[^"]*\)"$/\1/p'); do
        pid=$(DBUS_SESSION_BUS_ADDRESS=$1 dbus-send --session --print-reply --dest=org.freedesktop.DBus \
            / org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
            sed -n 's/^ *uint32 //p')
        [[ $pid == "$KPID" ]] && return 0
    done
    return 1
}

# A session bus of the scenario's own listening at ADDRESS; its process
# is ended with the scenario.
start_bus() {
    env -u DISPLAY -u XAUTHORITY dbus-daemon --session --address="$1" --nofork --print-address \
        >"$OUT/bus.log" 2>&1 &
    XD_CLIP_PIDS+=("$!")
    wait_until "session bus at $1" grep -q . "$OUT/bus.log"
}

# Where no session bus runs, the program starts none (the bus library
# would launch one that outlives the program); where one runs, by its
# address or by the socket in the runtime folder, the program uses it.
scenario_session_bus() {
    need_tools dbus-daemon dbus-send
    unset DBUS_SESSION_BUS_ADDRESS
    start_x
    start_wm
    local case address
    for case in none address socket; do
        log "--- session bus: $case"
        address=''
        case $case in
            none) ;;
            address) address=unix:path=$OUT/own-bus; start_bus "$address" ;;
            socket) start_bus "unix:path=$OUT/runtime/bus" ;;
        esac
        start_program ${address:+DBUS_SESSION_BUS_ADDRESS="$address"}
        case $case in
            none)
                # Ask the program something and wait for its answer: it has
                # set itself up by then.
                file_dialog ctrl+l
                press Escape
                wait_gone "$DLG"
                check_no_bus_started "by the program"
                ;;
            address) wait_until "the program on the session bus" on_bus "$address" ;;
            socket) wait_until "the program on the runtime folder's bus" on_bus "unix:path=$OUT/runtime/bus" ;;
        esac
        quit_program
        [[ $case == none ]] && check_no_bus_started "and left behind"
    done
}

# ------------------------------------------------------ native Wayland ---

# sway, like a person's session, refuses root: the compositor, the keys
# and the program run as this unprivileged user.
WL_UID=65534 WL_GID=65534
WL_AS_USER=(setpriv --reuid="$WL_UID" --regid="$WL_GID" --clear-groups)
as_user() { "${WL_AS_USER[@]}" "$@"; }

# A Wayland desktop of the scenario's own: sway with its headless backend
# and no X server beside it (XWayland off), in a runtime folder of the
# user's own. Sets WAYLAND_DISPLAY and SWAYSOCK; skips where sway cannot
# start.
start_sway() {
    WL_RUNTIME=$OUT/wl-runtime
    mkdir -p "$WL_RUNTIME"
    chmod 700 "$WL_RUNTIME"
    printf '%s\n' 'xwayland disable' 'default_border normal' >"$OUT/sway.config"
    chown -R "$WL_UID:$WL_GID" "$WL_RUNTIME" "$OUT/home" "$OUT/work"
    chmod 755 "$OUT"
    (exec "${WL_AS_USER[@]}" env -i PATH="$PATH" HOME="$OUT/home" XDG_RUNTIME_DIR="$WL_RUNTIME" \
        WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        sway -c "$OUT/sway.config") >"$OUT/sway.log" 2>&1 &
    WMPID=$!
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000)) sock
    while :; do
        sock=$(compgen -G "$WL_RUNTIME/sway-ipc.*.sock" | head -n 1)
        [[ -n $sock ]] && compgen -G "$WL_RUNTIME/wayland-*[0-9]" >/dev/null && break
        if ! kill -0 "$WMPID" 2>/dev/null; then
            tail -n 5 "$OUT/sway.log"
            WMPID=''
            skip "sway cannot start here (no headless backend): see $OUT/sway.log"
        fi
        ((${EPOCHREALTIME/./} < deadline)) || fail "sway gave no sockets within ${XD_DEADLINE}s"
        sleep 0.05
    done
    SWAYSOCK=$sock
    WAYLAND_DISPLAY=$(basename "$(compgen -G "$WL_RUNTIME/wayland-*[0-9]" | head -n 1)")
    log "sway runs: $WAYLAND_DISPLAY"
}

wl_tree() { as_user env -i XDG_RUNTIME_DIR="$WL_RUNTIME" SWAYSOCK="$SWAYSOCK" swaymsg -r -t get_tree 2>/dev/null; }

# The program's windows on the desktop, one "id<TAB>shell<TAB>focused<TAB>title" a line.
wl_windows() {
    wl_tree | jq -r --argjson pid "$KPID" \
        '.. | objects | select(.pid? == $pid and (.type == "con" or .type == "floating_con"))
         | "\(.id)\t\(.shell)\t\(.focused)\t\(.name // "")"'
}

wl_title_of() { wl_windows | awk -F '\t' -v id="$1" '$1 == id {print $4}'; }

wl_find_main() {
    local line
    line=$(wl_windows | head -n 1)
    [[ -n $line ]] || return 1
    MAIN=${line%%$'\t'*}
}

wl_title_is() { [[ $(wl_title_of "$MAIN") == "$1" ]]; }

wl_wait_title() {
    wait_until "main window title \"$1\" (now \"$(wl_title_of "$MAIN")\")" wl_title_is "$1"
    log "title: $1"
}

# A focused window of the program other than the main window; sets NEW.
wl_other_focused() {
    local id shell focused title
    while IFS=$'\t' read -r id shell focused title; do
        [[ $id != "$MAIN" && $focused == true && -n $title ]] && { NEW=$id; return 0; }
    done < <(wl_windows)
    return 1
}

wl_wait_window() {
    NEW=''
    wait_until "a new window with the keyboard" wl_other_focused
    WLDLG=$NEW
    log "window $NEW opened: $(wl_title_of "$NEW")"
}

wl_window_gone() { ! wl_windows | grep -q "^$1"$'\t'; }
wl_main_focused() { wl_windows | grep -q "^$MAIN"$'\t[^\t]*\ttrue\t'; }

wl_wait_gone() {
    wait_until "closing of window $1" wl_window_gone "$1"
    wait_until "the keyboard back at the main window" wl_main_focused
    log "window $1 closed"
}

# wl_keys WTYPE-ARGS...: keys through the compositor's virtual keyboard.
# wtype makes a new virtual keyboard each call: the program gets its keymap
# first, or the first key is lost; and every key waits a little after the
# one before.
wl_keys() {
    log "keys $*"
    as_user env -i XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY="$WAYLAND_DISPLAY" wtype -s 200 -d 60 "$@" ||
        fail "wtype failed"
    check_alive "pressing $*"
}

wl_key() { wl_keys -k "$1"; }
wl_chord() { wl_keys -M "$1" -k "$2" -m "$1"; }

# wl_answer_file_dialog NAME: the open or save dialog that has come up
# takes NAME and closes.
wl_answer_file_dialog() {
    wl_wait_window
    wl_chord ctrl a
    wl_keys "$1"
    wl_key Return
    wl_wait_gone "$WLDLG"
}

# wl_confirm TITLE: the question that has come up is named TITLE; Enter says yes.
wl_confirm() {
    wl_wait_window
    [[ $(wl_title_of "$WLDLG") == "$1" ]] || fail "the question is \"$(wl_title_of "$WLDLG")\", not \"$1\""
    wl_key Return
    wl_wait_gone "$WLDLG"
}

# wl_launch PROGRAM [VAR=VALUE...]: the program as the desktop's user, in
# the work folder, with the Wayland desktop's variables and the given ones.
# A leak is traced through every frame (the sanitizer build), so that those
# of Qt's Wayland platform are told by their library.
wl_launch() {
    local program=$1; shift
    (cd "$WORK" && exec "${WL_AS_USER[@]}" env -i PATH="$PATH" HOME="$OUT/home" \
        XDG_CONFIG_HOME="$OUT/home/.config" XDG_RUNTIME_DIR="$WL_RUNTIME" \
        WAYLAND_DISPLAY="$WAYLAND_DISPLAY" LANG=C.UTF-8 \
        LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$XD_HERE/lsan_wayland.supp" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
        "$@" "$program") >"$OUT/karteva.log" 2>&1 &
    KPID=$!
}

# wl_end_program KEYS...: the keys end the program; it ends with status 0.
wl_end_program() {
    XD_EXPECT_EXIT=1
    "$@"
    wait_until "end of the program after Ctrl+X" program_gone
    local rc=0
    wait "$KPID" || rc=$?
    KPID=''
    XD_EXPECT_EXIT=0
    ((rc == 0)) || fail "the program ended with exit status $rc"
    log "program ended with status 0"
}

x_quit() {
    xdotool mousemove --window "$MAIN" 220 240
    press ctrl+x
}

# The program on a Wayland desktop. Beside an X server (here the scenario's
# own Xvfb, as XWayland offers one) it runs through X. With no X server it
# runs natively (the shell is xdg_shell, not XWayland), and a person studies
# with it: Load, Enter alone, Memorised, Save under a new name, Ctrl+X.
scenario_wayland() {
    need_tools sway swaymsg wtype jq setpriv
    start_sway
    local program
    program=$(realpath "$KARTEVA")
    if ! as_user test -x "$program"; then
        program=$OUT/karteva
        cp "$KARTEVA" "$program"
        chmod 755 "$program"
    fi

    start_x
    cp "$XAUTHORITY" "$OUT/xauthority.user"
    chown "$WL_UID:$WL_GID" "$OUT/xauthority.user"
    wl_launch "$program" DISPLAY="$DISPLAY" XAUTHORITY="$OUT/xauthority.user"
    wait_until "main window on the X server" find_main
    [[ -z $(wl_windows) ]] || fail "the program came up on Wayland beside an X server: $(wl_windows)"
    log "beside an X server: main window $MAIN on $DISPLAY"
    wl_end_program x_quit

    write_sample
    chown "$WL_UID:$WL_GID" "$WORK/sample.dat"
    wl_launch "$program"
    wait_until "main window" wl_find_main
    log "program $KPID, main window $MAIN"
    local shell
    shell=$(wl_windows | awk -F '\t' -v id="$MAIN" '$1 == id {print $2}')
    [[ $shell == xdg_shell ]] || fail "the main window came through $shell, not natively"
    # The desktop finds the program's entry and icon by the window's app id.
    local app_id
    app_id=$(wl_tree | jq -r --argjson id "$MAIN" '.. | objects | select(.id? == $id) | .app_id')
    [[ $app_id == "$XD_APP_ID" ]] || fail "the main window's app id is \"$app_id\", not $XD_APP_ID"
    wl_wait_title "$BASE_CAPTION"
    wait_until "the keyboard at the main window" wl_main_focused

    wl_key Return
    wl_answer_file_dialog sample.dat
    wl_wait_title "$BASE_CAPTION - $WORK/sample.dat"
    wl_keys -k Return -k Return -k Return
    wl_chord alt q
    wl_confirm 移動
    wl_chord ctrl s
    wl_answer_file_dialog result.dat
    wl_wait_title "$BASE_CAPTION - $WORK/result.dat"
    deck_bytes "$OUT/expected" '英単語 1' 2 16 \
        book 本 ''  cat 猫 動物  dog 犬 覚えたカード  apple りんご '果物|赤または緑'
    wait_bytes "$WORK/result.dat" "$OUT/expected"
    wl_end_program wl_chord ctrl x
}
