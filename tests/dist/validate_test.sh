#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators.
set -euo pipefail
dist=$1
desktop-file-validate "$dist/io.github.karteva.Karteva.desktop"
appstreamcli validate --no-net "$dist/io.github.karteva.Karteva.metainfo.xml"
echo "desktop entry and metainfo valid"
