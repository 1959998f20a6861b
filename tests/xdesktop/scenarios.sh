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
    memorise_first_card_and_save
}

# The sample deck just opened: Enter alone up to card 1, Memorised on it
# (Yes by Enter), Save under a new name; apple goes behind the cards to
# learn. Were an Enter lost, Memorised would find the title position and
# move nothing.
memorise_first_card_and_save() {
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

# A UTF-8 deck with its byte-order mark, opened from the command line: an
# emoji and an accent typed into it are kept in UTF-8 with no warning, and
# the lines not edited are saved byte for byte. A Shift-JIS deck then: the
# accent typed into it brings up the warning naming it; No goes back to the
# box and keeps the deck, Yes stores "?".
UTF8_TYPED=('café 😀')

# utf8_deck_bytes FILE LINE...: the lines in UTF-8 with CR LF, after the
# byte-order mark.
utf8_deck_bytes() {
    local file=$1; shift
    { printf '\xEF\xBB\xBF'; printf '%s\r\n' "$@"; } >"$file"
}

scenario_utf8_deck() {
    utf8_deck_bytes "$WORK/utf8.dat" '英単語 𠮷' 1 16 'ポ|x' りんご ''
    write_sample
    XD_TYPED=("${UTF8_TYPED[@]}")
    XD_ARGS=(utf8.dat)
    xd_start
    wait_title "$BASE_CAPTION - $WORK/utf8.dat"

    keys_to "$MAIN"
    add_card "${UTF8_TYPED[0]}"
    save_as utf8-saved.dat
    utf8_deck_bytes "$OUT/expected" '英単語 𠮷' 2 16 "${UTF8_TYPED[0]}" '' '' 'ポ|x' りんご ''
    wait_bytes "$WORK/utf8-saved.dat" "$OUT/expected"

    file_dialog ctrl+l
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    keys_to "$MAIN"
    press ctrl+e
    type_text "${UTF8_TYPED[0]}"
    press ctrl+a
    local warning
    wait_window warning
    screenshot cannot-hold-warning
    expect_name "$warning" '保存できない文字'
    press alt+n
    wait_gone "$warning"
    keys_to "$MAIN"
    press ctrl+a
    confirm '保存できない文字' alt+y
    confirm '追 加' Return
    save_as sjis.dat
    deck_bytes "$OUT/expected" '英単語 1' 4 16 'caf? ?' '' '' \
        apple りんご '果物|赤または緑'  book 本 ''  cat 猫 動物  dog 犬 覚えたカード
    wait_bytes "$WORK/sjis.dat" "$OUT/expected"
    quit_program
}

# A greeting of a page and more (about 270,000 characters in one line of
# user.txt) shows at once, and keys pressed while box 1 may still be taking
# the whole of it act on the whole: Ctrl+End goes to its very end, and what
# is selected from there back to the start, which the primary selection
# then offers, is the greeting with what was typed after it.
scenario_long_greeting() {
    seq 1 20000 | awk '{printf "あいう word%d ", $1}' >"$OUT/greeting"
    { printf 'Mine\r\n4104\r\n'; cat "$OUT/greeting"; printf '\r\n'; } |
        iconv -f UTF-8 -t CP932 >"$WORK/user.txt" || fail "cannot write user.txt"
    { cat "$OUT/greeting"; printf z; } >"$OUT/expected"
    xd_start
    wait_title Mine
    screenshot long-greeting
    click_main 1 200 60
    press ctrl+End
    type_text z
    press shift+ctrl+Home
    wait_until "the primary selection offering the greeting and z" primary_holds "$OUT/expected"
    screenshot long-greeting-selected
    quit_program
}

primary_holds() { xclip -o -selection primary 2>/dev/null | cmp -s - "$1"; }

# Change typed into box 2, which the card display then hides: the keyboard
# goes on to >>, not to 読込, so the next Enter steps to the next card
# instead of opening the open dialog.
scenario_focus_after_change() {
    write_sample
    xd_start
    file_dialog ctrl+l
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"

    # Card 1, then Enter on 正解表示 (which Load gave the focus) shows box 2.
    keys_to "$MAIN"
    press ctrl+d Return
    # Into box 2 with the mouse; a letter in front of the answer.
    click_main 1 200 160
    press ctrl+Home
    type_text z
    press ctrl+c
    confirm '変 更' Return

    # Box 2 is hidden again. Enter steps to book, so Memorised asks about
    # book; had Enter opened the open dialog, that dialog would be the
    # window that comes up here.
    keys_to "$MAIN"
    press Return
    press alt+q
    confirm 移動 Return

    save_as result.dat
    # Were that Enter lost, Memorised would have moved the changed apple.
    deck_bytes "$OUT/unstepped" '英単語 1' 2 16 \
        book 本 ''  cat 猫 動物  dog 犬 覚えたカード  apple 'zりんご' '果物|赤または緑'
    wait_until "saved result.dat" test -f "$WORK/result.dat"
    same_bytes "$WORK/result.dat" "$OUT/unstepped" &&
        fail "Enter after Change did not step: Memorised moved card 1 (apple)"
    deck_bytes "$OUT/expected" '英単語 1' 2 16 \
        apple 'zりんご' '果物|赤または緑'  cat 猫 動物  dog 犬 覚えたカード  book 本 ''
    wait_bytes "$WORK/result.dat" "$OUT/expected"
    quit_program
}

# question_of WINDOW: a top-level window besides the main window and
# WINDOW (a question that WINDOW has asked); sets NEW.
question_of() { other_window "$MAIN" "$1"; }

# The list's completion of what the name box holds is up.
completion_shown() { [[ -n $(popups) ]]; }

# The save dialog has asked a question or shows a completion.
question_or_completion() { question_of "$DLG" || completion_shown; }

# Memorised on the last card to learn forgets the deck's file name, so Save
# then offers no name: Enter in its dialog takes nothing and asks nothing,
# even though an earlier Save showed the deck's file picked in the list.
# No file in the folder changes until a name is typed.
scenario_save_without_name() {
    deck_bytes "$WORK/deck.dat" 'one to learn' 1 16 q a e
    deck_bytes "$WORK/tango.dat" 'another deck' 1 16 t u v
    cp "$WORK/deck.dat" "$OUT/deck.orig"
    cp "$WORK/tango.dat" "$OUT/tango.orig"
    xd_start
    file_dialog ctrl+l
    answer_file_dialog deck.dat
    wait_title "$BASE_CAPTION - $WORK/deck.dat"
    # Save's dialog shows deck.dat picked; cancelled.
    file_dialog ctrl+s
    press Escape
    wait_gone "$DLG"

    keys_to "$MAIN"
    press ctrl+d alt+q
    confirm 移動 Return
    wait_title "$BASE_CAPTION"

    file_dialog ctrl+s
    press Return
    # "t" in an empty name box brings up tango.dat as its completion; by
    # then the dialog has handled Enter. ("t" answers no question.)
    type_text t
    local NEW=''
    wait_until "completion of \"t\" in the save dialog's name box" question_or_completion
    if question_of "$DLG"; then
        fail "Enter in the save dialog with no name asked \"$(window_name "$NEW")\""
    fi
    same_bytes "$WORK/deck.dat" "$OUT/deck.orig" || fail "Enter with no name wrote deck.dat"
    answer_file_dialog fresh.dat
    wait_title "$BASE_CAPTION - $WORK/fresh.dat"
    deck_bytes "$OUT/expected" 'one to learn' 0 16 q a e
    wait_bytes "$WORK/fresh.dat" "$OUT/expected"
    same_bytes "$WORK/deck.dat" "$OUT/deck.orig" || fail "Save to fresh.dat changed deck.dat"
    same_bytes "$WORK/tango.dat" "$OUT/tango.orig" || fail "Save to fresh.dat changed tango.dat"
    quit_program
}

# The open dialog has been answered: a question (the Retry box) is up, or
# a deck has been loaded.
question_or_load() { question_of "$DLG" || ! title_is "$BASE_CAPTION"; }

# Load of a path whose folder does not exist, while a deck of the same name
# lies in the folder the dialog shows: Retry offers that path again, so
# Enter brings the Retry box back instead of loading the other deck.
scenario_retry_missing_folder() {
    deck_bytes "$WORK/deck.dat" "${SAMPLE[@]}"
    local gone=$WORK/gone/deck.dat box
    xd_start
    file_dialog Return
    answer_file_dialog "$gone"
    wait_window box
    # Load's Retry box is captioned "ok".
    expect_name "$box" ok
    log "Retry box for $gone"
    press Return
    wait_gone "$box"

    # The dialog again, Enter on what it offers.
    wait_window DLG
    press Return
    local NEW=''
    wait_until "Retry box or a deck loaded" question_or_load
    title_is "$BASE_CAPTION" || fail "Retry's dialog loaded a deck: title \"$(window_name "$MAIN")\""
    box=$NEW
    expect_name "$box" ok
    keys_to "$box"
    press Escape
    wait_gone "$box"
    title_is "$BASE_CAPTION" || fail "Cancel changed the title to \"$(window_name "$MAIN")\""

    # The deck of that name in the work folder loads when named.
    file_dialog ctrl+l
    answer_file_dialog deck.dat
    wait_title "$BASE_CAPTION - $WORK/deck.dat"
    quit_program
}

# `karteva NAME` in the deck's folder, NAME with a space and Japanese: the
# deck opens once the window is up, its full path in the title, the focus
# on Miru (Show answer) so that Enter alone studies it.
scenario_open_from_command_line() {
    local name='英単語 1.dat'
    deck_bytes "$WORK/$name" "${SAMPLE[@]}"
    XD_ARGS=("$name")
    xd_start
    wait_title "$BASE_CAPTION - $WORK/$name"
    memorise_first_card_and_save
}

# `karteva gone.dat`, a file that is not there: Load's Retry box comes up
# over the started window, and Retry goes on with Load's dialog, which
# opens the deck picked in it.
scenario_open_missing_from_command_line() {
    write_sample
    XD_ARGS=(gone.dat)
    start_x
    start_wm
    # The Retry box takes the keyboard as it comes up: no keys to the main
    # window before it.
    launch_program
    [[ $(window_name "$MAIN") != ok ]] || fail "the Retry box came up before the main window"
    local box
    wait_window box
    expect_name "$box" ok
    log "Retry box for gone.dat"
    title_is "$BASE_CAPTION" || fail "the title is \"$(window_name "$MAIN")\" behind the Retry box"
    press Return
    wait_gone "$box"

    wait_window DLG
    answer_file_dialog sample.dat
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    quit_program
}

# window_extent WINDOW: the window on the screen, the window manager's
# frame included; sets LEFT TOP RIGHT BOTTOM (RIGHT and BOTTOM one past).
window_extent() {
    local info x y w h
    info=$(xwininfo -id "$1" 2>/dev/null) || return 1
    x=$(awk '/Absolute upper-left X:/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ {print $NF}' <<<"$info")
    w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
    [[ -n $x && -n $y && -n $w && -n $h ]] || return 1
    # _NET_FRAME_EXTENTS: left, right, top, bottom.
    local fl=0 fr=0 ft=0 fb=0 ext
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null)
    if [[ $ext == *' = '* ]]; then
        IFS=', ' read -r fl fr ft fb <<<"${ext#*= }"
    fi
    LEFT=$((x - fl)) TOP=$((y - ft)) RIGHT=$((x + w + fr)) BOTTOM=$((y + h + fb))
}

screen_size() {
    local info
    info=$(xwininfo -root 2>/dev/null) || return 1
    SCREEN_W=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
    SCREEN_H=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
}

# The window, frame and all, lies inside the screen.
on_screen() {
    window_extent "$1" && screen_size &&
        ((LEFT >= 0 && TOP >= 0 && RIGHT <= SCREEN_W && BOTTOM <= SCREEN_H))
}

# button_row_start WINDOW: where the row of buttons at the foot of WINDOW
# begins, from a picture of the window: the bounding box of what differs
# from the background in its lowest 40 pixels. Sets ROW_X (its left edge)
# and ROW_Y (its middle), in the window's own pixels.
button_row_start() {
    local shot="$OUT/row-$1.png" size found
    import -window "$1" "$shot" 2>/dev/null || return 1
    size=$(identify -format '%w %h' "$shot" 2>/dev/null) || return 1
    local width=${size% *} height=${size#* }
    ((height > 40)) || return 1
    found=$(convert "$shot" -gravity South -crop "${width}x40+0+0" +repage -fuzz 8% \
        -format '%@' info: 2>/dev/null) || return 1
    [[ $found =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]} bx=${BASH_REMATCH[3]} by=${BASH_REMATCH[4]}
    # A row of three buttons is wider than it is high.
    ((bw > 3 * bh && bh >= 10)) || return 1
    ROW_X=$bx ROW_Y=$((height - 40 + by + bh / 2))
}

# A question of sixty lines, too many for the screen: Add's confirmation
# still fits on the screen, its frame included, so that its buttons can be
# clicked; Yes, clicked with the mouse, adds the whole card.
TALL_LINES=60

scenario_tall_confirmation() {
    xd_start
    local i keys=() lines=() LEFT=? TOP=? RIGHT=? BOTTOM=? SCREEN_W=? SCREEN_H=? ROW_X ROW_Y
    for ((i = 1; i <= TALL_LINES; i++)); do
        ((i > 1)) && keys+=(Return)
        # The line's number, digit by digit.
        keys+=($(grep -o . <<<"$i"))
        lines+=("$i")
    done
    keys_to "$MAIN"
    press ctrl+e
    press "${keys[@]}"
    press ctrl+a
    local box
    wait_window box
    expect_name "$box" '追 加'
    # The window manager may still move it once it is up.
    local deadline=$((${EPOCHREALTIME/./} + XD_DEADLINE * 1000000))
    until on_screen "$box"; do
        check_alive "waiting for the question box to fit the screen"
        if ((${EPOCHREALTIME/./} >= deadline)); then
            window_extent "$box"
            fail "the question box, frame included, spans $LEFT,$TOP to $RIGHT,$BOTTOM:" \
                "beyond the ${SCREEN_W}x${SCREEN_H} screen"
        fi
        sleep 0.05
    done
    log "question box at $LEFT,$TOP to $RIGHT,$BOTTOM, frame included, on the ${SCREEN_W}x${SCREEN_H} screen"

    # Yes is the first of the buttons (Yes, No, Cancel) in the box's foot;
    # the click lands 12 pixels inside its left edge.
    wait_until "a row of buttons at the foot of the question box" button_row_start "$box"
    log "click Yes at $((ROW_X + 12)),$ROW_Y of the question box"
    xdotool mousemove --window "$box" $((ROW_X + 12)) "$ROW_Y" click 1
    check_alive "clicking Yes"
    wait_gone "$box"

    save_as tall.dat
    local question
    question=$(IFS='|'; echo "${lines[*]}")
    deck_bytes "$OUT/expected" '' 1 '' "$question" '' ''
    wait_bytes "$WORK/tall.dat" "$OUT/expected"
    quit_program
}

popup_shown() { ! no_popup; }

# Alt+F, Escape: File's menu opens, and Escape closes it and leaves its
# title in the menu bar lit.
light_file_menu_title() {
    keys_to "$MAIN"
    press alt+f
    wait_until "File menu" popup_shown
    press Escape
    wait_until "closing of the File menu" no_popup
}

# Alt+F, Escape, Down, Escape, Escape: Down opens File's menu from its lit
# title again, Escape closes it, and the last Escape leaves the menu bar.
# Ctrl+S then opens the save dialog.
walk_menu_bar_then_save() {
    light_file_menu_title
    press Down
    wait_until "File menu from the menu bar" popup_shown
    press Escape
    wait_until "closing of the File menu" no_popup
    press Escape
    file_dialog ctrl+s
    expect_name "$DLG" 名前を付けて保存
    press Escape
    wait_gone "$DLG"
}

keyboard_elsewhere() { ! keyboard_at "$MAIN"; }

# The window of another program (xmessage); sets OTHER.
other_program_window() {
    OTHER=$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -n 1)
    [[ -n $OTHER ]]
}

# The menu bar walked and left with the keys, once as the window came up,
# once after another program took the keyboard while File's title was lit
# (Alt+F, Escape) and gave it back: either time Ctrl+S opens the save
# dialog. (Activated again, the window hands its focus to the menu bar, with
# nothing lit; the program gives it to the control that had it.)
scenario_menu_bar_keys() {
    need_tools xmessage
    write_sample
    XD_ARGS=(sample.dat)
    xd_start
    wait_title "$BASE_CAPTION - $WORK/sample.dat"
    # Without a window manager nothing activates the main window at start,
    # and the menu bar's letters (Alt+F) act in the active window only: the
    # window is given the keyboard, as a program of that desktop would.
    [[ $WM == bare ]] && xdotool windowfocus "$MAIN"
    walk_menu_bar_then_save

    light_file_menu_title
    xmessage -geometry +600+450 'another program' >/dev/null 2>&1 &
    local other_pid=$! OTHER=''
    wait_until "another program's window" other_program_window
    # Openbox gives a new window the keyboard; without a window manager the
    # other program takes it.
    [[ $WM == bare ]] && xdotool windowfocus "$OTHER" mousemove --window "$OTHER" 10 10
    wait_until "keyboard away from the main window" keyboard_elsewhere
    log "the other program ($(keyboard_window)) has the keyboard"
    kill "$other_pid"
    wait "$other_pid" 2>/dev/null
    wait_gone "$OTHER"
    # Back to the main window: openbox hands it the keyboard, without a
    # window manager the main window is given it.
    [[ $WM == bare ]] && xdotool windowfocus "$MAIN"
    walk_menu_bar_then_save
    quit_program
}
