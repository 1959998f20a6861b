#!/usr/bin/env bash
# The built program started from a terminal, under the offscreen platform:
# --help and --version print to stdout and end with 0, in Japanese or English
# by the locale; a command line that cannot be understood is told on stderr
# and ends with 2; Qt's own options are taken before ours, and only before "--".
# None of it needs a display: with no display, as over ssh or in a script,
# and the X11 platform, they do the same (Qt would abort).
#
# run_test.sh PROGRAM VERSION
set -uo pipefail
program=$(realpath "$1") version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch
failures=0

# run VARS ARGS...: the program with the variables VARS (such as
# LANG=ja_JP.UTF-8, or LC_ALL=C.UTF-8,LANG=ja_JP.UTF-8), no other locale
# variables and no display; sets RC, OUT and ERR.
run() {
    local vars=()
    IFS=, read -ra vars <<<"$1"
    shift
    # The timeout only ends a program that wrongly started its window.
    (cd "$scratch" && timeout 60 env -u LC_ALL -u LC_MESSAGES -u LANG \
        -u DISPLAY -u WAYLAND_DISPLAY "${vars[@]}" "$program" "$@") \
        >"$scratch/out" 2>"$scratch/err"
    RC=$?
    OUT=$(<"$scratch/out")
    ERR=$(<"$scratch/err")
}

fail() {
    echo "FAIL: $*"
    echo "  exit status $RC"
    echo "  stdout: $(printf '%q' "$OUT")"
    echo "  stderr: $(printf '%q' "$ERR")"
    failures=$((failures + 1))
}

# expect NAME STATUS STREAM TEXT VARS ARGS...: the exit status is STATUS,
# STREAM (out or err) holds TEXT (bytes, compared as they are) and the
# other stream holds nothing of ours.
expect() {
    local name=$1 status=$2 stream=$3 text=$4; shift 4
    run "$@"
    local held=$OUT other=$ERR
    [[ $stream == err ]] && { held=$ERR; other=$OUT; }
    if ((RC != status)); then
        fail "$name: exit status $RC, not $status"
    elif [[ $held != *"$text"* ]]; then
        fail "$name: std$stream lacks $(printf '%q' "$text")"
    elif [[ $other == *karteva* || $other == *Karteva* ]]; then
        fail "$name: the other stream holds the message too"
    else
        echo "ok: $name"
    fi
}

# name                    status stream text                                 variables                       arguments
expect help               0 out "Usage: karteva [OPTION]... [FILE]"           LANG=en_US.UTF-8                --help
expect short_help         0 out "Usage: karteva [OPTION]... [FILE]"           LANG=C.UTF-8                    -h
expect help_japanese      0 out "使い方: karteva [オプション]... [ファイル]"  LANG=ja_JP.UTF-8                --help
expect version            0 out "Karteva $version"                            LANG=en_US.UTF-8                --version
expect version_japanese   0 out "Karteva バージョン $version"                 LANG=ja_JP.UTF-8                --version
expect messages_japanese  0 out "Karteva バージョン $version"                 LC_MESSAGES=ja_JP.UTF-8,LANG=C  --version
expect lc_all_first       0 out "Karteva $version"                            LC_ALL=C.UTF-8,LANG=ja_JP.UTF-8 --version
expect qt_option_first    0 out "Karteva $version"                            LANG=C.UTF-8                    -platform offscreen --version
expect qt_option_joined   0 out "Usage: karteva"                              LANG=C.UTF-8                    -style=fusion --help
expect unknown_option     2 err "karteva: unknown option '--bogus'"           LANG=en_US.UTF-8                --bogus
expect unknown_japanese   2 err "karteva: 不明なオプションです: '--bogus'"    LANG=ja_JP.UTF-8                --bogus
expect unknown_short      2 err "unknown option '-q'"                         LANG=C.UTF-8                    -q deck.dat
expect option_bytes       2 err $'unknown option \'--\xe9\''                  LANG=C.UTF-8                    $'--\xe9'
expect two_files          2 err "'b.dat' is one too many"                     LANG=en_US.UTF-8                a.dat b.dat
expect two_files_japanese 2 err "余分なファイル: 'b.dat'"                     LANG=ja_JP.UTF-8                a.dat b.dat
expect two_after_options  2 err "'-b.dat' is one too many"                    LANG=C.UTF-8                    -- a.dat -b.dat
expect qt_option_as_file  2 err "'b.dat' is one too many"                    LANG=C.UTF-8                    -- -reverse b.dat
expect see_help           2 err "Try 'karteva --help' for more information."  LANG=C.UTF-8                    --bogus
X11=LANG=C.UTF-8,QT_QPA_PLATFORM=xcb
expect help_no_display    0 out "Usage: karteva [OPTION]... [FILE]"           "$X11"                          --help
expect version_no_display 0 out "Karteva $version"                            "$X11"                          --version
expect x11_option_no_display 0 out "Karteva $version"                         LANG=C.UTF-8                    -platform xcb -display :1 --version
expect bogus_no_display   2 err "karteva: unknown option '--bogus'"           "$X11"                          --bogus
expect two_files_no_display 2 err "'b.dat' is one too many"                   "$X11"                          a.dat b.dat

((failures == 0)) || { echo "$failures failed"; exit 1; }
echo "all passed"
