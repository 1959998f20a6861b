#!/usr/bin/env bash
# Real-desktop scenarios of the message boxes, the About box and the file
# dialog: what the boxes show and offer, and what the dialogs leave behind.
# Sourced by run.sh after lib.sh and scenarios.sh.

# A thousand Hangul syllables, none of which code page 932 holds, pasted into
# box 1 of a Shift-JIS deck: the warning before Add is cut to the screen,
# with its question kept (see the screenshot "warning"). No goes back to the
# typing; Yes goes on to Add's own question.
scenario_loss_warning_keeps_question() {
    write_sample
    XD_ARGS=(sample.dat)
    xd_start
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    local i hex ch text=''
    for ((i = 0; i < 1000; i++)); do
        printf -v hex '%08X' $((0xAC00 + i))
        printf -v ch "\\U$hex"
        text+=$ch
    done
    printf '%s' "$text" >"$OUT/hangul.txt"
    clipboard_holds UTF8_STRING "$OUT/hangul.txt"

    keys_to "$MAIN"
    press ctrl+e ctrl+v ctrl+a
    local box LEFT=? TOP=? RIGHT=? BOTTOM=? SCREEN_W=? SCREEN_H=?
    wait_window box
    expect_name "$box" 保存できない文字
    wait_until "the warning to fit the screen" on_screen "$box"
    log "warning at $LEFT,$TOP to $RIGHT,$BOTTOM, frame included, on the ${SCREEN_W}x${SCREEN_H} screen"
    screenshot warning
    # No, the default, goes back to the typing.
    press Return
    wait_gone "$box"

    keys_to "$MAIN"
    press ctrl+a
    wait_window box
    expect_name "$box" 保存できない文字
    press alt+y
    wait_gone "$box"
    confirm '追 加' Escape
    quit_program
}

# Load through the dialog, then a normal end: the program keeps nothing
# between runs, so its home's configuration folder stays empty (Qt's file
# dialog would keep its history and the deck's folder there).
scenario_no_settings_written() {
    write_sample
    xd_start
    file_dialog ctrl+l
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    quit_program
    local written
    written=$(find "$OUT/home/.config" -mindepth 1 -print)
    [[ -z $written ]] || fail "the program wrote into its configuration folder: $written"
    log "nothing under $OUT/home/.config"
}

# ------------------------------------------------------- accessibility ---

XD_BUS_PID='' XD_A11Y_PID=''
# Debian's own Python, which its python3-pyatspi package serves (a python3
# earlier on the PATH may be another).
XD_PYTHON=/usr/bin/python3
[[ -x $XD_PYTHON ]] || XD_PYTHON=python3

a11y_bus_up() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1
}

# A session bus of the scenario's own with the accessibility bus on it, as a
# desktop session has; both end with the scenario.
start_accessibility_bus() {
    need_tools dbus-daemon dbus-send "$XD_PYTHON"
    [[ -x /usr/libexec/at-spi-bus-launcher ]] ||
        skip "no at-spi-bus-launcher (install at-spi2-core with scripts/deps.sh --test)"
    "$XD_PYTHON" -c 'import pyatspi' 2>/dev/null ||
        skip "no pyatspi (install python3-pyatspi with scripts/deps.sh --test)"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$OUT/runtime/bus"
    XD_BUS_PID=$(HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" XDG_RUNTIME_DIR="$OUT/runtime" \
        dbus-daemon --session --address="$DBUS_SESSION_BUS_ADDRESS" --fork --print-pid=1 \
        2>"$OUT/dbus.log") || fail "no session bus: $(cat "$OUT/dbus.log")"
    HOME="$OUT/home" XDG_CONFIG_HOME="$OUT/home/.config" XDG_RUNTIME_DIR="$OUT/runtime" \
        /usr/libexec/at-spi-bus-launcher --launch-immediately >"$OUT/at-spi.log" 2>&1 &
    XD_A11Y_PID=$!
    trap 'stop_accessibility_bus; cleanup' EXIT
    wait_until "accessibility bus" a11y_bus_up
    log "session bus $XD_BUS_PID, accessibility bus launcher $XD_A11Y_PID"
}

stop_accessibility_bus() {
    local p
    for p in "$XD_A11Y_PID" "$XD_BUS_PID"; do [[ -n $p ]] && kill "$p" 2>/dev/null; done
    [[ -n $XD_A11Y_PID ]] && wait "$XD_A11Y_PID" 2>/dev/null
    return 0
}

# Every menu item, as a screen reader reads it: named by its text (without
# the "&" of its mnemonic and without the key the menu shows after it), with
# the key that runs it as its key binding. 表示切替 shows Ctrl+A, which runs
# Add, and so has no key binding.
scenario_menu_items_read_out() {
    start_x
    start_accessibility_bus
    start_wm
    start_program QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    cat >"$OUT/expected-items" <<'ITEMS'
["ファイル (F)", "Load", "Ctrl+L"]
["ファイル (F)", "Save", "Ctrl+S"]
["ファイル (F)", "終了", "Ctrl+X"]
["編集 (E)", "Edit", "Ctrl+E"]
["編集 (E)", "Add", "Ctrl+A"]
["編集 (E)", "Change", "Ctrl+C"]
["操 作 (P) ", "戻る", "Ctrl+R"]
["操 作 (P) ", "進む", "Ctrl+D"]
["操 作 (P) ", "表示切替", ""]
["操 作 (P) ", "英和／和英切替え", "Ctrl+W"]
["操 作 (P) ", "問題の最初へ", "Ctrl+G"]
["操 作 (P) ", "タイマー始動", ""]
["操 作 (P) ", "タイマー解除", ""]
["操 作 (P) ", "ランダム表示", ""]
["フォント", "ボックス １", ""]
["フォント", "ボックス ２", ""]
["フォント", "ボックス ３", ""]
["お知らせ", "バージョン情報", ""]
ITEMS
    HOME="$OUT/home" XDG_RUNTIME_DIR="$OUT/runtime" \
        "$XD_PYTHON" "$XD_HERE/menu_items.py" "$KPID" "$XD_DEADLINE" >"$OUT/items" 2>"$OUT/items.log" ||
        fail "the menu items could not be read: $(cat "$OUT/items.log")"
    if ! diff -u "$OUT/expected-items" "$OUT/items"; then
        fail "the menu items read out are not as expected (above: - expected, + read)"
    fi
    log "$(wc -l <"$OUT/items") menu items read out by their texts and the keys that run them"
    quit_program
}

# What a dialog asks of the window manager for its title bar: the Motif
# hints' functions and decorations offer neither minimise nor maximise (nor
# "all"), and a window manager that lists its allowed actions lists no
# maximise and no resize. Openbox keeps minimise in that list whatever a
# window asks (it lets no hint take a button away; only a menu's or a
# toolbar's type would, which a dialog is not), so minimise is logged, not
# failed.
MWM_FUNC_ALL=1 MWM_FUNC_MINIMIZE=8 MWM_FUNC_MAXIMIZE=16
MWM_DECOR_ALL=1 MWM_DECOR_MINIMIZE=32 MWM_DECOR_MAXIMIZE=64

expect_close_button_only() {
    local w=$1 what=$2 hints flags functions decorations actions
    hints=$(xprop -id "$w" _MOTIF_WM_HINTS 2>/dev/null)
    [[ $hints =~ =\ ([0-9a-fx]+),\ ([0-9a-fx]+),\ ([0-9a-fx]+) ]] ||
        fail "$what asks nothing of the title bar (no _MOTIF_WM_HINTS): $hints"
    flags=$((BASH_REMATCH[1])) functions=$((BASH_REMATCH[2])) decorations=$((BASH_REMATCH[3]))
    log "$what: Motif hints flags=$flags functions=$functions decorations=$decorations"
    ((flags & 1)) || fail "$what leaves the window manager every function: $hints"
    ((functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE))) &&
        fail "$what asks for minimise or maximise: $hints"
    if ((flags & 2)); then
        ((decorations & (MWM_DECOR_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE))) &&
            fail "$what asks for a minimise or maximise button: $hints"
    fi
    [[ $WM == openbox ]] || return 0
    actions=$(xprop -id "$w" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
    log "$what: $actions"
    [[ $actions == *_NET_WM_ACTION_CLOSE* ]] || fail "$what cannot be closed: $actions"
    [[ $actions == *MAXIMIZE* || $actions == *_NET_WM_ACTION_RESIZE* ]] &&
        fail "$what may be maximised or resized: $actions"
    [[ $actions == *MINIMIZE* ]] && log "$what: openbox keeps its minimise action"
    return 0
}

scenario_title_bars() {
    xd_start
    keys_to "$MAIN"
    press ctrl+e a ctrl+a
    local box about
    wait_window box
    expect_name "$box" '追 加'
    expect_close_button_only "$box" "the question box"
    press Escape
    wait_gone "$box"

    # お知らせ is the last menu: Left from the first one's, then its one item.
    keys_to "$MAIN"
    press alt+f Left Return
    wait_window about
    expect_name "$about" 'ﾊﾞｰｼﾞｮﾝ情報'
    screenshot about-box
    expect_close_button_only "$about" "the About box"
    # Ctrl+X reaches the main window's menu from the About box too.
    XD_EXPECT_EXIT=1
    press ctrl+x
    wait_until "end of the program after Ctrl+X" program_gone
}
