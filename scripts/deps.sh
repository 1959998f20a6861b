#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing. Needs root (apt-get) when anything is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n libgl-dev
  qt6-base-private-dev
  libfontconfig-dev
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev
)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth desktop-file-utils appstream
             xdotool xclip openbox x11-utils x11-xserver-utils imagemagick valgrind)
  packages+=(sway wtype qt6-wayland jq dbus-daemon dbus-x11)
  packages+=(ibus ibus-mozc mozc-server mozc-data dbus)
  packages+=(dbus-bin at-spi2-core python3-pyatspi)
  packages+=(acl attr)
fi
# The performance report (bench/report.sh): the desktop runs' X tools, the
# paint watcher's libraries, and the peers the program is measured beside.
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(xvfb xauth xdotool openbox x11-utils dbus-x11 python3 libx11-dev libxdamage-dev)
  packages+=(kwordquiz parley mnemosyne)
fi
# Fuzzing builds with clang and its libFuzzer.
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing packages needs root: run this again as root (there is no sudo here)." >&2
      exit 1
    fi
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
