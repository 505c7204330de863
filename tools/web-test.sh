#!/usr/bin/env bash
# The web build's tests: builds it (tools/web.sh --build), serves it on a free local port and
# plays it as a phone in headless chromium (tools/web-test/play.mjs); screenshots and figures go
# to build/web/artefacts. Skips, saying so, only when chromium cannot start; any other trouble
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash tools/web.sh --build

artefacts=$root/build/web/artefacts
rm -rf "$artefacts"
mkdir -p "$artefacts"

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
echo "web-test: passed (artefacts in $artefacts)"
