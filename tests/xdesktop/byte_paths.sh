# Scenarios of decks whose names are not UTF-8, sourced by run.sh.

# `karteva NAME` with a name in code page 932 bytes, as a disk from Windows
# brings it ("bad", 0x83 0x7A, "z.dat"; 0x7A is "z"): the caption shows the
# byte that is no UTF-8 escaped, and Ctrl+S, Enter and Yes replace that very
# file; no other file appears beside it.
scenario_shift_jis_name_saved_in_place() {
    local name=$'bad\x83\x7Az.dat'
    deck_bytes "$WORK/$name" "${SAMPLE[@]}"
    cp "$WORK/$name" "$OUT/sample.orig"
    local before
    before=$(cd "$WORK" && ls -A | od -An -c)
    XD_ARGS=("$name")
    xd_start
    wait_title "$BASE_CAPTION - $WORK/bad\\x83zz.dat"

    # Apple memorised: the saved deck differs from the one opened.
    keys_to "$MAIN"
    press Return Return Return
    press alt+q
    confirm 移動 Return

    file_dialog ctrl+s
    press Return
    local question
    wait_window question "$DLG"
    log "replace question: $(window_name "$question")"
    press alt+y
    wait_gone "$question"
    wait_gone "$DLG"
    check_no_popup "after the replace question"
    wait_title "$BASE_CAPTION - $WORK/bad\\x83zz.dat"
    deck_bytes "$OUT/expected" '英単語 1' 2 16 \
        book 本 ''  cat 猫 動物  dog 犬 覚えたカード  apple りんご '果物|赤または緑'
    wait_bytes "$WORK/$name" "$OUT/expected"
    local after
    after=$(cd "$WORK" && ls -A | od -An -c)
    [[ $after == "$before" ]] || fail "the folder held $before and now holds $after"
    quit_program
}
