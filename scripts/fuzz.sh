#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ with clang's libFuzzer and AddressSanitizer and runs each
# for a while. Not part of the test command.
#   scripts/fuzz.sh [SECONDS]   (default 60 per target)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
bash scripts/install-deps.sh
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang)" >&2; exit 1; }
out=build/fuzz
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -I. $(wx-config --cxxflags))
codec=(link/codec/CMsg.cpp link/codec/CMsgReader.cpp link/codec/StringCodec.cpp base/Cp1252.cpp)
media=(media/*.cpp base/MessageBox.cpp)
skin=(skin/CSkinFile.cpp skin/SkinElement.cpp skin/SkinLimits.cpp skin/SkinPaths.cpp skin/PixelBuffer.cpp
      skin/PixelRaster.cpp skin/SkinGeometry.cpp skin/DisplayGeometry.cpp base/MessageBox.cpp
      base/ProgramFiles.cpp base/Cp1252.cpp)
clang++ "${flags[@]}" fuzz/FuzzMsgReader.cpp "${codec[@]}" $(wx-config --libs base) -o "$out/fuzz-msg-reader"
clang++ "${flags[@]}" fuzz/FuzzMediaLibrary.cpp "${media[@]}" \
  $(wx-config --libs core,base) -lpugixml -o "$out/fuzz-media-library"
clang++ "${flags[@]}" fuzz/FuzzSkinFile.cpp "${skin[@]}" \
  $(wx-config --libs core,base) -lpugixml -o "$out/fuzz-skin-file"
# The skin target starts from the shipped skins (first byte 0) and a few of their bitmaps (1).
seeds="$out/corpus-fuzz-skin-file"
if [ ! -d "$seeds" ]; then
  mkdir -p "$seeds"
  for f in data/Skins/*.ski; do { printf '\0'; cat "$f"; } >"$seeds/$(basename "$f")"; done
  for f in data/Skins/Default/{play_btn,band_track,band_thumb,main_bg}.bmp; do
    { printf '\1'; cat "$f"; } >"$seeds/$(basename "$f")"
  done
fi
for target in fuzz-msg-reader fuzz-media-library fuzz-skin-file; do
  mkdir -p "$out/corpus-$target"
  echo "== $target for $seconds s"
  "$out/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 "$out/corpus-$target"
done
