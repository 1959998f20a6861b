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
