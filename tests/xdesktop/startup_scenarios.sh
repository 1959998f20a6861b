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
