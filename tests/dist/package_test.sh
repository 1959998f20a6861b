#!/usr/bin/env bash
# Builds the .deb, checks its dependencies and contents, extracts it into a
# scratch folder and starts the extracted program under the offscreen
# platform: it must come up and keep running until it is stopped.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/karteva_*.deb)

fail() { echo "FAIL: $*" >&2; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6gui6 libqt6core6 fonts-ipafont-gothic; do
  grep -q "\b$p\b" <<<"$depends" || fail "Depends lacks $p: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == karteva ]] || fail "package name"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/karteva \
         ./usr/share/applications/io.github.karteva.Karteva.desktop \
         ./usr/share/metainfo/io.github.karteva.Karteva.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/io.github.karteva.Karteva.svg \
         ./usr/share/icons/hicolor/48x48/apps/io.github.karteva.Karteva.png \
         ./usr/share/icons/hicolor/256x256/apps/io.github.karteva.Karteva.png \
         ./usr/share/doc/karteva/examples/sample.dat \
         ./usr/share/doc/karteva/README.md \
         ./usr/share/doc/karteva/docs/guide-ja.md \
         ./usr/share/doc/karteva/docs/guide-en.md \
         ./usr/share/doc/karteva/docs/main-window.png; do
  grep -qxF "$f" <<<"$contents" || fail "missing $f"
done

# Offered for text files, but no MIME type of its own and no default
# association.
if grep -E '^\./usr/share/mime/|mimeapps\.list$|/defaults\.list$' <<<"$contents"; then
  fail "the package installs a MIME package or a default association"
fi

dpkg-deb -x "$deb" "$scratch/root"
desktop-file-validate "$scratch/root/usr/share/applications/io.github.karteva.Karteva.desktop"

# The packaged program reads its command line: the version of the package.
version=$(cd "$scratch" && LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch" \
  "$scratch/root/usr/bin/karteva" --version 2>/dev/null) || fail "--version ended with status $?"
[[ $version == "Karteva $(dpkg-deb -f "$deb" Version)" ]] || fail "--version says '$version'"

# Start it in an empty folder (no user.txt). `timeout` ends it after 3 s with
# status 124; any other status means it stopped or crashed by itself.
mkdir "$scratch/work"
set +e
(cd "$scratch/work" && QT_QPA_PLATFORM=offscreen timeout -s TERM 3 "$scratch/root/usr/bin/karteva")
status=$?
set -e
[[ $status -eq 124 ]] || fail "extracted program ended with status $status"
echo "package ok: $(basename "$deb")"
