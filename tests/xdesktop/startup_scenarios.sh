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
