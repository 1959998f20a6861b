# A bounded random run: keys, typed text, clicks and clipboard changes over
# the program for XD_RANDOM_SECONDS (60 by default), from a seed that is
# printed (XD_SEED repeats the choices, as far as the program's answers to
# them repeat). Throughout, the program must live, and nothing a dialog
# showed (a completion list, a menu) may stay mapped once the dialog has
# closed; at the end Escape must close every popup and dialog and the main
# window must answer keys. (Menus and completion lists are alike to X: both
# are override-redirect windows of the same class and no window type, so a
# leftover is told by its dialog having closed.)
#
# Left out on purpose: Ctrl+X, Alt+F4, the close button 閉じる and the
# title bar (they end the program by design), the About box (its link opens
# a browser) and menu items (a menu once open only sees Escape and arrows, so
# 終了 is never chosen); in dialogs only letters and keys that stay in the
# work folder (no "/", no ".", no Tab to the folder buttons).

# Keys for the main window.
RANDOM_MAIN_KEYS=(
    Return Return Return space Tab shift+Tab Left Right Up Down
    q q a z 5 Escape BackSpace Delete Home End shift+Return ctrl+Return
    ctrl+l ctrl+s ctrl+e ctrl+a ctrl+a ctrl+c ctrl+r ctrl+d ctrl+d ctrl+w ctrl+g
    ctrl+v ctrl+z shift+Insert alt+q alt+q alt+f alt+e alt+p Page_Down F1
)
# Keys for a dialog or message box of the program.
RANDOM_DIALOG_KEYS=(
    a b d s t 1 Return Return Escape BackSpace y n alt+y alt+n space Left Right
)
# Keys for an open menu, list or drop-down.
RANDOM_POPUP_KEYS=(Escape Escape Escape Up Down Left Right)
RANDOM_TEXTS=(apple 'ねこ' 'りんご|' 'ｶﾀｶﾅ' 'a b' '漢字')

pick() {
    local -n list=$1
    PICKED=${list[RANDOM % ${#list[@]}]}
}

# The topmost dialog: the last created of the visible top-level windows
# other than the main window.
top_dialog() {
    local w top=''
    for w in $(top_windows); do
        [[ $w == "$MAIN" ]] && continue
        [[ -z $top || $w -gt $top ]] && top=$w
    done
    echo "$top"
}

send_keys_to_dialog() {
    local d=$1
    [[ $WM == bare ]] || return 0
    keyboard_at "$d" || point_at_centre "$d"
}

random_click() {
    local WIDTH=0 HEIGHT=0 x y button=1
    eval "$(xdotool getwindowgeometry --shell "$MAIN" 2>/dev/null)"
    ((WIDTH > 0 && HEIGHT > 0)) || return 0
    while :; do
        x=$((RANDOM % WIDTH)) y=$((RANDOM % HEIGHT))
        # Not on 閉じる (bottom left, below the boxes).
        ((x <= 95 && y >= 285 && y <= 340)) || break
    done
    case $((RANDOM % 10)) in
        0) button=3; x=$((20 + RANDOM % 400)) y=$((30 + RANDOM % 250)) ;;  # context menu of a box
        1) button=2; x=$((20 + RANDOM % 400)) y=$((30 + RANDOM % 250)) ;;  # paste the selection
    esac
    click_main "$button" "$x" "$y"
}

random_clipboard() {
    case $((RANDOM % 4)) in
        0) clipboard_holds UTF8_STRING "$OUT/clip-text" ;;
        1) clipboard_holds UTF8_STRING "$OUT/clip-nul" ;;
        2) clipboard_holds image/png "$OUT/clip.png" ;;
        3) clipboard_holds UTF8_STRING /dev/null ;;
    esac
}

PREV_DIALOG=''

random_step() {
    check_alive "the random run"
    local pop dialog
    pop=$(popups)
    dialog=$(top_dialog)
    if [[ -n $PREV_DIALOG && -z $dialog && -n $pop ]]; then
        # The last key went to a dialog, which has closed since: what is
        # mapped now was the dialog's (a key to a dialog cannot open a menu
        # of the main window), and must go with it.
        log "popup after its dialog closed: $(echo "$pop" | tr '\n' ';')"
        check_no_popup "after the dialog that owned it closed"
        pop=''
    fi
    [[ $dialog != "$PREV_DIALOG" ]] &&
        log "on top: ${dialog:-the main window} ${dialog:+($(window_name "$dialog"))}"
    PREV_DIALOG=$dialog
    if [[ -n $pop ]]; then
        pick RANDOM_POPUP_KEYS
        press "$PICKED"
    elif [[ -n $dialog ]]; then
        send_keys_to_dialog "$dialog"
        if ((RANDOM % 8 == 0)); then
            type_text "${RANDOM_TEXTS[RANDOM % 3]}"
        else
            pick RANDOM_DIALOG_KEYS
            press "$PICKED"
        fi
    else
        [[ $WM == bare ]] && ! keyboard_at "$MAIN" && xdotool mousemove --window "$MAIN" 220 240
        local r=$((RANDOM % 100))
        if ((r < 55)); then
            pick RANDOM_MAIN_KEYS
            press "$PICKED"
        elif ((r < 65)); then
            pick RANDOM_TEXTS
            type_text "$PICKED"
        elif ((r < 90)); then
            random_click
        elif ((r < 95)); then
            random_clipboard
        else
            # The pointer rests on a control: its tooltip may show.
            xdotool mousemove --window "$MAIN" $((RANDOM % 520)) $((20 + RANDOM % 330))
        fi
    fi
}

# What is on the screen besides the main window, as one line.
screen_state() {
    echo "$(top_windows | tr '\n' ' ')/$(popups | tr '\n' ' ')"
}

screen_changed() { [[ $(screen_state) != "$1" ]]; }

# Escape, again and again, closes every popup and dialog.
escape_everything() {
    local round state dialog
    for ((round = 1; round <= 25; round++)); do
        state=$(screen_state)
        [[ $state == "$MAIN /" ]] && return 0
        dialog=$(top_dialog)
        [[ -n $dialog && -z $(popups) ]] && send_keys_to_dialog "$dialog"
        press Escape
        # Either something closes or the next round tries again.
        local deadline=$((${EPOCHREALTIME/./} + 2000000 * XD_SLOW))
        until screen_changed "$state" || ((${EPOCHREALTIME/./} > deadline)); do sleep 0.05; done
    done
    fail "Escape does not close what is open: $(screen_state)"
}

# The last step's dialog can open after the Escapes began (a click's save
# dialog in the sanitizer build, under load): the screen must stay clear for
# a while, and whatever opens meanwhile is closed too.
escape_until_quiet() {
    local round quiet
    for ((round = 1; round <= 5; round++)); do
        escape_everything
        quiet=$((${EPOCHREALTIME/./} + 2000000 * XD_SLOW))
        while [[ $(screen_state) == "$MAIN /" ]]; do
            ((${EPOCHREALTIME/./} > quiet)) && return 0
            sleep 0.1
        done
        log "something opened after the Escapes: $(screen_state)"
    done
    fail "something keeps opening after Escape: $(screen_state)"
}

scenario_random_run() {
    local seconds=${XD_RANDOM_SECONDS:-60}
    local seed=${XD_SEED:-$((${EPOCHREALTIME/./} % 1000000))}
    log "random run of ${seconds}s, seed $seed (XD_SEED=$seed repeats it)"
    RANDOM=$seed
    write_sample
    printf 'クリップ' >"$OUT/clip-text"
    printf 'x\0y' >"$OUT/clip-nul"
    convert -size 8x8 xc:blue "png:$OUT/clip.png" || fail "cannot make a PNG picture"
    XD_TYPED=("${RANDOM_TEXTS[@]}")
    xd_start

    local end=$((${EPOCHREALTIME/./} + seconds * 1000000)) steps=0
    while ((${EPOCHREALTIME/./} < end)); do
        random_step
        steps=$((steps + 1))
    done
    log "$steps random steps done; closing what is open with Escape"
    escape_until_quiet
    check_no_popup "after Escape closed every dialog"

    # The main window still answers keys: Ctrl+S opens the save dialog. (The
    # Escape first takes the keyboard from the menu bar, where a menu closed
    # by Escape can leave it, and where the shortcuts are off.)
    keys_to "$MAIN"
    press Escape ctrl+s
    local again
    wait_window again
    press Escape
    wait_gone "$again"
    quit_program
}
