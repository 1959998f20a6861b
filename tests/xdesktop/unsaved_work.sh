# Scenarios of unsaved changes kept between runs (sourced by run.sh). The
# program keeps them in $HOME/.local/state/karteva, the scenario's own home.

STATE_FOLDER_OF_HOME=home/.local/state/karteva

kept_journals() { compgen -G "$OUT/$STATE_FOLDER_OF_HOME/unsaved/*.journal"; }

# take_back_and_save DECK NAME: a program that ended with changes to DECK
# it did not save: the next start asks about them once its window is up;
# Yes (the default, by Enter) shows the deck again under its file's name,
# and Ctrl+S saves the changed deck as NAME.
take_back_and_save() {
    launch_program
    local box
    wait_window box
    expect_name "$box" '保存していない変更'
    screenshot kept-question
    press Return
    wait_gone "$box"
    wait_title "$BASE_CAPTION - $WORK/$1"
    save_as "$2"
}

# Load, Memorised twice, Ctrl+X: nothing saved, the deck file as it was;
# a new start, Yes, Ctrl+S: the bytes a Save before Ctrl+X would have
# written; that Save ends what was kept. Then a swap and kill -9: the same
# again, with the swap.
scenario_unsaved_work_kept() {
    write_sample
    cp "$WORK/sample.dat" "$OUT/sample.orig"
    xd_start
    wait_title "$BASE_CAPTION"
    file_dialog ctrl+l
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    keys_to "$MAIN"
    press Return Return Return
    press alt+q
    confirm 移動 Return
    keys_to "$MAIN"
    press alt+q
    confirm 移動 Return
    quit_program
    same_bytes "$WORK/sample.dat" "$OUT/sample.orig" || fail "Ctrl+X wrote the deck file"
    kept_journals >/dev/null || fail "nothing was kept in $OUT/$STATE_FOLDER_OF_HOME"
    [[ $(stat -c %a "$OUT/$STATE_FOLDER_OF_HOME") == 700 ]] || fail "the state folder is not the person's alone"

    take_back_and_save sample.dat result.dat
    deck_bytes "$OUT/expected" '英単語 1' 1 16 \
        cat 猫 動物  dog 犬 覚えたカード  apple りんご '果物|赤または緑'  book 本 ''
    wait_bytes "$WORK/result.dat" "$OUT/expected"
    same_bytes "$WORK/sample.dat" "$OUT/sample.orig" || fail "taking the changes back wrote the deck file"

    # Kept as the command ends: a kill -9 right after the swap's title
    # change loses nothing.
    local journal size
    journal=$(kept_journals) || fail "the deck taken back has no journal"
    size=$(stat -c %s "$journal")
    keys_to "$MAIN"
    press ctrl+w
    wait_until "the swap in the journal" eval '(($(stat -c %s "$journal") > size))'
    kill -9 "$KPID"
    wait "$KPID" 2>/dev/null
    KPID=''
    log "program killed"
    cp "$WORK/result.dat" "$OUT/result.orig"
    take_back_and_save result.dat swapped.dat
    deck_bytes "$OUT/expected" '英単語 1' 1 16 \
        猫 cat 動物  犬 dog 覚えたカード  りんご apple '果物|赤または緑'  本 book ''
    wait_bytes "$WORK/swapped.dat" "$OUT/expected"
    same_bytes "$WORK/result.dat" "$OUT/result.orig" || fail "taking the changes back wrote the deck file"
    quit_program
    # Saved, so nothing is kept for the next start.
    ! kept_journals >/dev/null || fail "a journal outlived the Save: $(kept_journals)"
}
