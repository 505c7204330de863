#!/usr/bin/env bash
# The web build's tests: builds it (tools/web.sh --build), serves it on a free local port and
# plays it as a phone in headless chromium (tools/web-test/play.mjs), then replays the play the
# browser recorded in both builds; screenshots, figures and the recording go to
# build/web/artefacts. Skips, saying so, only when chromium cannot start; any other trouble fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/web.sh --build

artefacts=$root/build/web/artefacts
rm -rf "$artefacts"
mkdir -p "$artefacts"

# The headless commands on the wasm build, under node with the host's files. One physics on both
# builds: each replays the other's recordings to the same trajectory hash.
wasm=(node --no-experimental-fetch build/web/minigolf.js)
"${wasm[@]}" run tests/scenarios/level1_from_list.scn --record "$artefacts/wasm-level1.jsonl"
"${wasm[@]}" replay "$artefacts/wasm-level1.jsonl"
"${wasm[@]}" demo --record "$artefacts/wasm-demo" > "$artefacts/wasm-demo.log" || {
  echo "web-test: the wasm build's demo did not complete every level:"; tail -5 "$artefacts/wasm-demo.log"; exit 1; }
grep '^demo: .* levels completed' "$artefacts/wasm-demo.log" | sed 's/^/web-test: wasm /'
"${wasm[@]}" solve --check > "$artefacts/wasm-solve-check.log" 2>&1 || {
  echo "web-test: the desktop's recorded solutions do not replay in the wasm build:"
  grep -v ': complete\|: replays' "$artefacts/wasm-solve-check.log" | head -20; exit 1; }
echo "web-test: the 20 recorded solutions replay to the desktop's trajectory hash in the wasm build"
# The other way: the wasm build's demo recordings in a desktop build, when one is built.
desktop=
for b in build/debug/minigolf build/release/minigolf build/asan/minigolf; do [ -x "$b" ] && { desktop=$b; break; }; done
if [ -n "$desktop" ]; then
  for f in "$artefacts"/wasm-demo/level-*.jsonl; do "$desktop" replay "$f" > /dev/null || {
    echo "web-test: $f, recorded by the wasm build, does not replay in $desktop"; exit 1; }; done
  echo "web-test: $desktop replays the wasm build's $(ls "$artefacts"/wasm-demo | wc -l) demo recordings to their hash"
else
  echo "web-test: no desktop build here; the wasm demo recordings were not replayed on the desktop"
fi

# puppeteer-core, pinned by the committed lock file, into the git-ignored node_modules.
(cd tools/web-test && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; })

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
MINIGOLF_SERVE_QUIET=1 python3 tools/web-serve.py --dir build/web/site --port "$port" > "$artefacts/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q 'the game is at' "$artefacts/serve.log" && break
  sleep 0.1
done

set +e
node tools/web-test/play.mjs "http://127.0.0.1:$port/" "$artefacts" "$root/assets/levels"
rc=$?
set -e
if [ "$rc" -eq 77 ]; then
  echo "web-test: SKIPPED: headless chromium could not start on this machine (see above); the browser test did not run"
  exit 0
fi
[ "$rc" -eq 0 ] || { echo "web-test: the browser test failed (artefacts in $artefacts)"; exit 1; }

# The play recorded in the browser (its first launch, to level 1 complete) replays as recorded in
# the wasm build under node and in every desktop build there is: one physics everywhere.
rec=$artefacts/browser-play.jsonl
[ -s "$rec" ] || { echo "web-test: the browser test saved no recording at $rec"; exit 1; }
replay_browser_play() {  # NAME COMMAND...
  local name=$1 out rc
  shift
  set +e
  out=$("$@" replay "$rec" 2>&1)
  rc=$?
  set -e
  echo "$out" > "$artefacts/browser-play-$name.log"
  if [ "$rc" -ne 0 ] || grep -q 'recorded by version' <<<"$out"; then
    echo "$out" | tail -5
    echo "web-test: the browser's recording does not replay as recorded in the $name build (exit $rc)"
    exit 1
  fi
  echo "web-test: the browser's recording ($(stat -c %s "$rec") bytes," \
    "$(sed -n 's/^.*: \([0-9]*\) frames, outcome.*/\1/p' <<<"$out") frames) replays as recorded in the $name build," \
    "hash $(sed -n 's/^.*: trajectory hash \([0-9a-f]*\)$/\1/p' <<<"$out")"
}
replay_browser_play wasm "${wasm[@]}"
for b in debug release asan; do
  [ -x "build/$b/minigolf" ] && replay_browser_play "$b" "build/$b/minigolf"
done
echo "web-test: passed (artefacts in $artefacts)"
