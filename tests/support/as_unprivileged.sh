#!/usr/bin/env bash
# as_unprivileged.sh PROGRAM ARGS...: a test program run as the user
# "nobody" when the tests run as root (as the test command does), for the
# cases that only permission bits decide: root reads every file whatever
# its bits. It gets a home, a runtime folder and a temporary folder of its
# own. Every case it runs must pass; a skipped case fails the run, since
# the run exists so that those cases never go untried.
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime" "$scratch/tmp"
chmod 700 "$scratch/runtime"
as_user=()
if (($(id -u) == 0)); then
    chmod 755 "$scratch"
    chown -R nobody:nogroup "$scratch/home" "$scratch/runtime" "$scratch/tmp"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp" "$@" 2>&1 | tee "$scratch/out"
rc=${PIPESTATUS[0]}
((rc == 0)) || exit "$rc"
if grep -q '^\[  SKIPPED \]' "$scratch/out"; then
    echo "FAIL: a case was skipped"
    exit 1
fi
grep -q '^\[  PASSED  \] [1-9]' "$scratch/out" || { echo "FAIL: no case ran"; exit 1; }
