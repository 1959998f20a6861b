#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators. The
# entry takes one file and is offered under "Open with" for text files,
# decks named *.dat included, without taking the default from the text
# editor; the metainfo names the same types.
set -euo pipefail
dist=$1
entry=$dist/io.github.karteva.Karteva.desktop
metainfo=$dist/io.github.karteva.Karteva.metainfo.xml
desktop-file-validate "$entry"
appstreamcli validate --no-net "$metainfo"
echo "desktop entry and metainfo valid"

fail() { echo "FAIL: $*" >&2; exit 1; }

# The value of KEY in the entry's group (untranslated).
key() { sed -n "s/^$1=//p" "$entry"; }

# One file, as a local path (%f): the program opens one deck and reads it
# from the file system, not from a URL.
[[ $(key Exec) == 'karteva %f' ]] || fail "Exec is '$(key Exec)', not 'karteva %f'"

# Text types only: a deck is text; no type of its own, nothing that every
# file is (application/octet-stream), no URL scheme.
IFS=';' read -ra types <<<"$(key MimeType)"
((${#types[@]} > 0)) || fail "no MimeType"
[[ " ${types[*]} " == *' text/plain '* ]] || fail "MimeType lacks text/plain: ${types[*]}"
for t in "${types[@]}"; do
    [[ $t == text/* ]] || fail "MimeType claims $t, which is not text"
done
# The metainfo tells software centres the same types.
mapfile -t provided < <(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo")
[[ "${provided[*]}" == "${types[*]}" ]] ||
    fail "metainfo provides '${provided[*]}', the entry '${types[*]}'"
# No MIME package, no default association shipped.
for f in "$dist"/*; do
    case $(basename "$f") in
        mimeapps.list | *-mimeapps.list | defaults.list) fail "dist ships $f" ;;
    esac
    if [[ -f $f && $f == *.xml ]] && grep -q '<mime-info' "$f"; then fail "dist ships a MIME package: $f"; fi
done
echo "entry takes one file and offers itself for ${types[*]}"

# As a desktop sees it (GIO, as file managers use it), in a scratch set of
# XDG folders: the system's MIME database, a text editor that the
# distribution's defaults name for text/plain, and the entry installed.
if ! command -v gio >/dev/null || ! command -v update-desktop-database >/dev/null; then
    echo "Open with not checked: gio or update-desktop-database missing"
    exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/share/applications" "$scratch/etc/xdg" "$scratch/home" "$scratch/decks"
# GIO lists an entry only when its program is on the PATH.
for p in karteva editor; do printf '#!/bin/sh\nexit 0\n' >"$scratch/bin/$p"; chmod +x "$scratch/bin/$p"; done
cp "$entry" "$scratch/share/applications/"
printf '%s\n' '[Desktop Entry]' Type=Application Name=Editor 'Exec=editor %F' 'MimeType=text/plain;' \
    >"$scratch/share/applications/editor.desktop"
printf '%s\n' '[Default Applications]' text/plain=editor.desktop >"$scratch/etc/xdg/mimeapps.list"
update-desktop-database "$scratch/share/applications"

desktop() {
    env PATH="$scratch/bin:$PATH" XDG_DATA_HOME="$scratch/home" \
        XDG_DATA_DIRS="$scratch/share:/usr/share" XDG_CONFIG_HOME="$scratch/home" \
        XDG_CONFIG_DIRS="$scratch/etc/xdg" "$@"
}

offers=$(desktop gio mime text/plain)
registered=$(sed -n '/^Registered applications:/,/^[^[:space:]]/p' <<<"$offers")
grep -qx $'\tio.github.karteva.Karteva.desktop' <<<"$registered" ||
    fail "not offered for text/plain:"$'\n'"$offers"
grep -q '^Default application for .*: editor.desktop$' <<<"$offers" ||
    fail "the default for text/plain is not the editor's any more:"$'\n'"$offers"

# A deck is told as text/plain by its name (*.txt) or, for *.dat, by its
# content: Shift-JIS text ("単語 1", two cards).
deck=$'\x92\x50\x8c\xea 1\r\n2\r\n16\r\napple\r\n\x82\xe8\x82\xf1\x82\xb2\r\n\r\nbook\r\n\x96\x7b\r\n\r\n'
printf '%s' "$deck" >"$scratch/decks/lesson.dat"
printf '%s' "$deck" >"$scratch/decks/lesson.txt"
for f in lesson.dat lesson.txt; do
    type=$(desktop gio info -a standard::content-type "$scratch/decks/$f" | sed -n 's/.*content-type: //p')
    [[ " ${types[*]} " == *" $type "* ]] || fail "$f is $type, for which the entry is not offered"
done
echo "offered under Open with for text files and decks, the editor stays the default"
