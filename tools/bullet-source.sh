#!/usr/bin/env bash
# Fetches Bullet's Debian source (the machine's own suite) and unpacks it with the game's float
# functions (tools/bullet-stable-math.sh) into build/deps/bullet, where CMake builds it for the
# desktop; the browser build compiles the same source (tools/web-deps.sh). Again only when the
# version or this preparation changes. Called by tools/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deps=$root/build/deps
mkdir -p "$deps/src"
if ! ls "$deps/src"/bullet_*.dsc >/dev/null 2>&1; then
  bash tools/deb-src.sh
  (cd "$deps/src" && apt-get source --download-only bullet >/dev/null)
fi
dsc=$(ls "$deps/src"/bullet_*.dsc | tail -1)
stamp="$(basename "$dsc") $(cat tools/bullet-stable-math.sh | sha1sum | cut -c1-12)"
out=$deps/bullet
[ "$(cat "$out/.stamp" 2>/dev/null)" = "$stamp" ] && exit 0
rm -rf "$out" "$deps/unpack"
mkdir -p "$deps/unpack"
(cd "$deps/unpack" && dpkg-source --no-check -x "$dsc" >/dev/null)
mv "$deps/unpack"/bullet-*/ "$out"
rm -rf "$deps/unpack"
bash tools/bullet-stable-math.sh "$out"
echo "$stamp" > "$out/.stamp"
echo "bullet-source: $(basename "$dsc" .dsc) unpacked into $out"
