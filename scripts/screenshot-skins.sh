#!/usr/bin/env bash
# Regenerates the shipped skins, builds, and takes the README's screenshots of the real program
# against the stand-in server (scripts/screenshot.sh): for each skin the main screen while
# playing with shuffle on, the playlists screen and the playlist maker, at 1x and 2x, into
# docs/screenshots/<skin>-<screen>.png and <skin>-<screen>@2x.png, and docs/screenshots/main.png.
set -euo pipefail
cd "$(dirname "$0")/.."

python3 scripts/make_skins.py
bash scripts/build.sh
# Long enough for the title to scroll well into the banner.
export SCREENSHOT_DELAY_MS="${SCREENSHOT_DELAY_MS:-7000}"

shots=docs/screenshots
mkdir -p "$shots"
for skin in Default_Skin Sunrise; do
  for screen in main playlists maker; do
    for scale in 1 2; do
      suffix=""
      [ "$scale" = 2 ] && suffix="@2x"
      bash scripts/screenshot.sh --skin "$skin" --screen "$screen" --scale "$scale" --shuffle \
        --out "$shots/$skin-$screen$suffix.png"
    done
  done
done
bash scripts/screenshot.sh --shuffle --out "$shots/main.png"
