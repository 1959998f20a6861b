# Scenarios with a real input method: ibus with the mozc engine, Japanese
# mode on from the start. A reading is typed with xdotool, Space converts
# it, Enter commits it.
#
# mozc refuses to run as root, so the input method and the program run as an
# unprivileged user (nobody, when the scenario runs as root) with a folder
# of their own (home, runtime folder, work folder, the X cookie and, when
# that user cannot reach the built one, a copy of the program) and a session
# bus of their own (dbus-run-session). The program logs qt.qpa.input.methods,
# which shows the keys the input method took, into karteva.log.

IME_DIR='' IME_PID='' IME_AS=() IME_ENV=()

# What ibus and mozc need; the scenario is skipped without them.
ime_need() {
    need_tools ibus-daemon ibus dbus-run-session setpriv
    local f
    for f in /usr/lib/ibus-mozc/ibus-engine-mozc /usr/lib/mozc/mozc_server \
        /usr/lib/x86_64-linux-gnu/qt6/plugins/platforminputcontexts/libibusplatforminputcontextplugin.so; do
        [[ -e $f ]] || skip "missing $f (install with scripts/deps.sh --test)"
    done
}

# ime_run COMMAND...: COMMAND as the input method's user, in its session.
ime_run() { "${IME_AS[@]}" env -i "${IME_ENV[@]}" "$@"; }

ime_cleanup() {
    if [[ -n $IME_PID ]]; then
        ime_run ibus exit >/dev/null 2>&1
        local deadline=$((${EPOCHREALTIME/./} + 5000000))
        while kill -0 "$IME_PID" 2>/dev/null && ((${EPOCHREALTIME/./} < deadline)); do sleep 0.05; done
        kill "$IME_PID" 2>/dev/null
        wait "$IME_PID" 2>/dev/null
    fi
    # What the session started and left behind (mozc_server outlives
    # ibus): the processes with this scenario's home.
    if [[ -n $IME_DIR ]]; then
        local p
        for p in $(pgrep -u "$(ime_run id -u)"); do
            { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "HOME=$IME_DIR/home" &&
                kill "$p" 2>/dev/null
        done
    fi
    if [[ -n $IME_DIR ]]; then
        # The work folder and the input method's logs stay with the output.
        cp -r "$IME_DIR/work" "$OUT/ime-work" 2>/dev/null
        rm -rf "$IME_DIR"
    fi
    return 0
}

ibus_answers() { ime_run ibus list-engine >/dev/null 2>&1; }

# (ibus engine NAME fails even when it selects the engine; what it selected
# is asked afterwards.)
select_mozc() {
    ime_run ibus engine mozc-jp >>"$OUT/ibus.log" 2>&1
    [[ $(ime_run ibus engine 2>/dev/null) == mozc-jp ]]
}

# ime_start: after the X server (and the window manager), the session bus,
# ibus and mozc of the unprivileged user; WORK is then its work folder and
# KARTEVA a program it can run.
ime_start() {
    if [[ $(id -u) -eq 0 ]]; then
        IME_AS=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    IME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/karteva-ime.XXXXXX") || fail "no temporary folder"
    chmod 755 "$IME_DIR"
    mkdir -p "$IME_DIR/home/.config/mozc" "$IME_DIR/runtime" "$IME_DIR/work"
    chmod 700 "$IME_DIR/runtime"
    cat >"$IME_DIR/home/.config/mozc/ibus_config.textproto" <<'EOF'
engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
EOF
    # The X cookie, readable by that user.
    cp "$XAUTHORITY" "$IME_DIR/xauthority"
    cp -r "$WORK/." "$IME_DIR/work/"
    if [[ $(id -u) -eq 0 ]]; then
        chown -R nobody:nogroup "$IME_DIR"
    fi
    WORK=$IME_DIR/work
    IME_ENV=(PATH=/usr/bin:/bin HOME="$IME_DIR/home" XDG_CONFIG_HOME="$IME_DIR/home/.config"
        XDG_CACHE_HOME="$IME_DIR/home/.cache" XDG_RUNTIME_DIR="$IME_DIR/runtime"
        DISPLAY="$DISPLAY" XAUTHORITY="$IME_DIR/xauthority" LANG=C.UTF-8 NO_AT_BRIDGE=1)
    if ! "${IME_AS[@]}" test -x "$KARTEVA"; then
        cp "$KARTEVA" "$IME_DIR/karteva"
        KARTEVA=$IME_DIR/karteva
        log "the program copied to $KARTEVA, where its user can run it"
    fi

    # The bus's address goes to a file; ibus-daemon then runs in the session.
    ime_run dbus-run-session -- sh -c \
        'printf "%s\n" "$DBUS_SESSION_BUS_ADDRESS" >"$1.new" && mv "$1.new" "$1" &&
         exec ibus-daemon --panel=disable --emoji-extension=disable' \
        sh "$IME_DIR/runtime/bus" >"$OUT/ibus.log" 2>&1 &
    IME_PID=$!
    trap 'cleanup; ime_cleanup' EXIT
    wait_until "session bus" test -s "$IME_DIR/runtime/bus"
    IME_ENV+=(DBUS_SESSION_BUS_ADDRESS="$(<"$IME_DIR/runtime/bus")")
    wait_until "ibus" ibus_answers
    wait_until "ibus selecting mozc" select_mozc
    log "ibus runs with mozc as $(ime_run id -un)"
}

# ime_xd_start: X, the window manager, the input method, then the program
# with the input method of ibus, as the input method's user.
ime_xd_start() {
    ime_need
    start_x
    start_wm
    ime_start
    start_program "${IME_ENV[@]}" QT_IM_MODULE=ibus QT_LOGGING_RULES=qt.qpa.input.methods=true \
        "${IME_AS[@]}"
    ime_keys_to "$MAIN"
}

# The window with the keyboard is the active one for Qt (which gives only
# that window's focused field to the input method). A window manager makes
# it so; without one, the pointer brings the keys but not the activation,
# and the window is given the input focus itself.
ime_keys_to() {
    keys_to "$1"
    [[ $WM == bare ]] || return 0
    xdotool windowfocus "$1" 2>/dev/null
    wait_until "input focus at window $1" focus_at "$1"
}

focus_at() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }

# Places in the main window's client area: the design's places below the
# menu bar.
IME_MENU_BAR=19
ime_click() { click_main 1 "$1" $(($2 + IME_MENU_BAR)); }

# A picture of the number of the card shown (Label4), as a hash: it
# changes when the shown card does. (The boxes have a blinking caret.)
card_number_picture() {
    import -window "$MAIN" -crop 60x18+446+$((3 + IME_MENU_BAR)) +repage rgb:- 2>/dev/null | md5sum
}

card_number_changed() { [[ $(card_number_picture) != "$1" ]]; }

# Keys the input method took so far (qt.qpa.input.methods logs each key it
# filtered, "true" when the input method took it). A key whose answer is
# awaited is logged as "filterEventFinished return"; one whose answer had
# already come when Qt asked, as "filterEvent return".
keys_taken() { grep -cE 'filterEvent(Finished)? return .* true$' "$OUT/karteva.log"; }

taken_at_least() { (($(keys_taken) >= $1)); }

# ime_type READING: the reading typed with the input method on, once the
# input method has taken every key of it; it shows underlined in the box
# until it is committed.
ime_type() {
    local before
    before=$(keys_taken)
    type_text "$1"
    wait_until "the input method taking the keys of $1" taken_at_least $((before + ${#1}))
}

# Save over the deck opened: its name offered, Enter, and Yes to replacing
# it. (Nothing is typed into the dialog, where mozc would compose it.)
replace_deck() {
    ime_keys_to "$MAIN"
    file_dialog ctrl+s
    press Return
    local question
    wait_window question "$DLG"
    press alt+y
    wait_gone "$question"
    wait_gone "$DLG"
}

# A deck of two cards to learn, opened from the command line.
IME_DECK=('日本語 1' 2 16 apple りんご 果物 book 本 '')

# Edit, a reading typed into box 1, Space converts it, Enter commits it
# without a line break and without pressing any button; a second reading
# committed by Enter alone; Add stores both; Save replaces the deck, in its
# own code page.
ime_add_and_save() {
    local bytes=$1
    XD_ARGS=(deck.dat)
    ime_xd_start
    wait_title "$BASE_CAPTION - $WORK/deck.dat"
    press ctrl+e
    ime_type sakana
    screenshot composition-underlined
    press space
    press Return
    # Then a reading committed as it is, by Enter alone.
    ime_type inu
    press Return
    screenshot committed
    press ctrl+a
    confirm '追 加' Return
    replace_deck
    "$bytes" "$OUT/expected" '日本語 1' 3 16 魚いぬ '' '' apple りんご 果物 book 本 ''
    wait_bytes "$WORK/deck.dat" "$OUT/expected"
    quit_program
}

scenario_ime_typed_cp932() {
    deck_bytes "$WORK/deck.dat" "${IME_DECK[@]}"
    ime_add_and_save deck_bytes
}

scenario_ime_typed_utf8() {
    utf8_deck_bytes "$WORK/deck.dat" "${IME_DECK[@]}"
    ime_add_and_save utf8_deck_bytes
}

# The seconds box takes 8 typed with the input method on as "8", and
# auto-advance steps. A reading open in box 1 when the next card comes is
# ended: neither ibus (which commits the reading of a reset mozc itself) nor
# Space and Enter afterwards put anything of it into the next card, and
# Change stores that card with the keys alone.
scenario_ime_next_card() {
    deck_bytes "$WORK/deck.dat" "${IME_DECK[@]}"
    XD_ARGS=(deck.dat)
    ime_xd_start
    wait_title "$BASE_CAPTION - $WORK/deck.dat"
    # Card 1.
    press Return Return Return
    # The seconds box: its "5" replaced by 8.
    ime_click 490 105
    press End BackSpace
    type_text 8
    screenshot seconds-typed
    # Timer on: the step comes eight seconds on, long after the reading is
    # typed into box 1.
    ime_click 484 133
    ime_click 200 40
    local before
    before=$(card_number_picture)
    ime_type sakanainu
    screenshot reading-open
    [[ $(card_number_picture) == "$before" ]] || fail "the step came before the reading was typed"
    wait_until "a step of auto-advance while the reading is open" card_number_changed "$before"
    screenshot next-card
    press space
    press Return
    screenshot after-commit
    # Timer off, then Change and Save.
    ime_click 484 133
    press ctrl+c
    confirm '変 更' Return
    replace_deck
    # Card 2 holds the keys typed after it came, as they go in with nothing
    # composed: mozc's full-width space, then Enter's line break, both at
    # the start of the box.
    deck_bytes "$OUT/expected" '日本語 1' 2 16 apple りんご 果物 '　|book' 本 ''
    wait_bytes "$WORK/deck.dat" "$OUT/expected"
    quit_program
}
