# The scenarios, each a function scenario_NAME run by run.sh with the
# helpers of lib.sh. Each starts its own X server and program and ends the
# program with Ctrl+X.

# A deck of three cards to learn and one memorised card.
SAMPLE=('英単語 1' 3 16
    apple りんご '果物|赤または緑'
    book 本 ''
    cat 猫 動物
    dog 犬 覚えたカード)

write_sample() { deck_bytes "$WORK/sample.dat" "${SAMPLE[@]}"; }

# Start-up caption, Load from the start focus, study with Enter alone,
# Memorised confirmed by Enter and by the Yes mnemonic, Save under a new name.
scenario_main_path() {
    write_sample
    cp "$WORK/sample.dat" "$OUT/sample.orig"
    xd_start
    wait_title "$BASE_CAPTION"

    # The focus starts on 読込: Enter opens the open dialog.
    file_dialog Return
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"

    # Title position: Enter shows the answer, the explanation, then card 1.
    keys_to "$MAIN"
    press Return Return Return
    # Memorised on apple; Yes is the default button of the question.
    press alt+q
    confirm 移動 Return
    # book has taken apple's place; this time Yes by its mnemonic.
    keys_to "$MAIN"
    press alt+q
    confirm 移動 alt+y

    save_as result.dat
    deck_bytes "$OUT/expected" '英単語 1' 1 16 \
        cat 猫 動物  dog 犬 覚えたカード  apple りんご '果物|赤または緑'  book 本 ''
    wait_bytes "$WORK/result.dat" "$OUT/expected"
    same_bytes "$WORK/sample.dat" "$OUT/sample.orig" || fail "Save under a new name changed the loaded file"
    quit_program
}

# Paste with Ctrl+V, Shift+Insert and a middle click into box 1 while the
# clipboard and the primary selection hold no text; the text typed around
# the pastes is all that box 1 then holds.
paste_into_box() {
    keys_to "$MAIN"
    press ctrl+e
    type_text a
    press ctrl+v
    type_text b
    press shift+Insert
    type_text c
    click_main 2 300 70
    type_text d
    press ctrl+a
    confirm '追 加' Return
    save_as out.dat
    deck_bytes "$OUT/expected" '' 1 '' abcd '' ''
    wait_bytes "$WORK/out.dat" "$OUT/expected"
    quit_program
}

scenario_paste_no_owner() {
    xd_start
    if clip_owned clipboard || clip_owned primary; then
        fail "a fresh display has a selection owner"
    fi
    paste_into_box
}

scenario_paste_image_only() {
    convert -size 8x8 xc:red "png:$OUT/red.png" || fail "cannot make a PNG picture"
    xd_start
    clipboard_holds image/png "$OUT/red.png"
    paste_into_box
}

scenario_paste_empty_text() {
    xd_start
    clipboard_holds UTF8_STRING /dev/null
    paste_into_box
}

# Load's dialog answered by a typed name and Enter: the name box's
# completion list goes with the dialog, and the next Enter steps the deck.
scenario_load_dialog_leaves_no_popup() {
    write_sample
    xd_start
    file_dialog Return
    type_text sample.dat
    press Return
    wait_gone "$DLG"
    check_no_popup "after Load's dialog was answered by a typed name and Enter"
    wait_title "$BASE_CAPTION - $WORK/sample.dat"

    # Were an Enter lost, Memorised would find the title position and move
    # nothing.
    keys_to "$MAIN"
    press Return Return Return
    press alt+q
    confirm 移動 Return
    save_as result.dat
    deck_bytes "$OUT/expected" '英単語 1' 2 16 \
        book 本 ''  cat 猫 動物  dog 犬 覚えたカード  apple りんご '果物|赤または緑'
    wait_bytes "$WORK/result.dat" "$OUT/expected"
    quit_program
}

# Every form of Enter in a box is a line break, stored as "|".
LINE_BREAKS=(
    # tag key
    p Return
    s shift+Return
    c ctrl+Return
    k KP_Enter
    sk shift+KP_Enter
    ck ctrl+KP_Enter
)

scenario_line_breaks_in_box() {
    xd_start
    local i tag key cards=()
    for ((i = 0; i < ${#LINE_BREAKS[@]}; i += 2)); do
        tag=${LINE_BREAKS[i]} key=${LINE_BREAKS[i + 1]}
        keys_to "$MAIN"
        press ctrl+e
        click_main 1 200 60
        type_text "${tag}1"
        press "$key"
        type_text "${tag}2"
        press ctrl+a
        confirm '追 加' Return
        # Add puts each card in front of the ones before.
        cards=("${tag}1|${tag}2" '' '' "${cards[@]}")
    done
    save_as out.dat
    deck_bytes "$OUT/expected" '' $((${#LINE_BREAKS[@]} / 2)) '' "${cards[@]}"
    wait_bytes "$WORK/out.dat" "$OUT/expected"
    quit_program
}

file_holds_nul() { ! tr -d '\000' <"$1" | cmp -s - "$1"; }

# "x", NUL, "y" pasted between two typed cards: no NUL reaches the file, and
# the cards after it survive a save and a reload.
scenario_nul_from_clipboard() {
    printf 'x\0y' >"$OUT/nul.txt"
    xd_start
    clipboard_holds UTF8_STRING "$OUT/nul.txt"
    local text
    for text in c3 '' c1; do
        keys_to "$MAIN"
        press ctrl+e
        if [[ -n $text ]]; then type_text "$text"; else press ctrl+v; fi
        press ctrl+a
        confirm '追 加' Return
    done
    save_as out.dat
    local out=$WORK/out.dat
    wait_until "saved out.dat" test -f "$out"
    file_holds_nul "$out" && { od -A d -c "$out" | head; fail "the saved deck holds a NUL byte"; }
    local pasted
    pasted=$(LC_ALL=C sed -n '7p' "$out")
    [[ $pasted =~ ^x[^$'\r']{0,4}y$'\r'$ ]] ||
        fail "card 2's question is $(printf '%q' "$pasted"), not x and y"
    {
        deck_bytes "$OUT/head" '' 3 '' c1 '' ''
        deck_bytes "$OUT/tail" '' '' c3 '' ''
        cat "$OUT/head"
        LC_ALL=C sed -n '7p' "$out"
        cat "$OUT/tail"
    } >"$OUT/expected"
    wait_bytes "$out" "$OUT/expected"

    # Load offers the saved file; the reloaded deck saves to the same bytes.
    file_dialog ctrl+l
    press Return
    wait_gone "$DLG"
    check_no_popup "after the reload"
    save_as again.dat
    wait_bytes "$WORK/again.dat" "$out"
    quit_program
}

# Save over an existing file, the dialog's own replace question answered
# Yes: the keyboard is back at the main window afterwards, and its keys work.
# Several rounds, since the keyboard has been seen lost only now and then.
OVERWRITE_ROUNDS=6

scenario_keys_after_overwrite() {
    xd_start
    add_card one
    save_as deck.dat
    local round question cards=(one '' '')
    for ((round = 1; round <= OVERWRITE_ROUNDS; round++)); do
        keys_to "$MAIN"
        add_card "w$round"
        cards=("w$round" '' '' "${cards[@]}")
        # The dialog offers deck.dat; Enter on it asks whether to replace it.
        file_dialog ctrl+s
        press Return
        wait_window question "$DLG"
        press alt+y
        wait_gone "$question"
        wait_gone "$DLG"
        check_no_popup "after the replace question"
        deck_bytes "$OUT/expected" '' $((round + 1)) '' "${cards[@]}"
        wait_bytes "$WORK/deck.dat" "$OUT/expected"
    done

    keys_to "$MAIN"
    press ctrl+s
    local again
    wait_window again
    press Escape
    wait_gone "$again"
    quit_program
}

# Japanese typed into box 1 (xdotool types characters that the keyboard map
# lacks through a spare key), stored in code page 932.
JAPANESE=('りんご' '漢字とカナ、ｶﾀｶﾅ')

scenario_japanese_typed() {
    XD_TYPED=("${JAPANESE[@]}")
    xd_start
    local text cards=()
    for text in "${JAPANESE[@]}"; do
        keys_to "$MAIN"
        add_card "$text"
        cards=("$text" '' '' "${cards[@]}")
    done
    save_as ja.dat
    deck_bytes "$OUT/expected" '' ${#JAPANESE[@]} '' "${cards[@]}"
    wait_bytes "$WORK/ja.dat" "$OUT/expected"
    quit_program
}
