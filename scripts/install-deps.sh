#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libwxgtk3.2-dev libgtk-3-dev libpugixml-dev libglib2.0-dev libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-liberation iproute2 libx11-dev libxtst-dev
  python3
  desktop-file-utils groff-base
  libglib2.0-dev dbus
  clang libclang-rt-dev llvm
  libmpdclient-dev mpd mpc sox flac
  libxxhash-dev xdotool x11-apps
  libavahi-client-dev libavahi-glib-dev avahi-daemon avahi-utils
  libpng-dev libjpeg-dev playerctl
  libsoup-3.0-dev libjson-glib-dev libgnutls28-dev glib-networking chromium libnss3-tools nodejs
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The browser tests' driver comes from the npm registry; some Node.js builds bring npm along.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
