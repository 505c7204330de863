#!/usr/bin/env bash
# The game for a phone's browser: installs what is missing (emscripten, chromium, the libraries'
# Debian sources), builds the libraries once with emscripten into a cache folder (again only when
# a version changes), builds the game (`cmake --preset web`) and serves it on 127.0.0.1.
#
#   bash tools/web.sh [--port N] [--host ADDR]   build, then serve (default port 8080)
#   bash tools/web.sh --build                    build only
#
# To play on a phone, serve on the local network (--host 0.0.0.0) and open the printed address
# with the machine's own address in place of 0.0.0.0.
# MINIGOLF_WEB_DEPS names the cache folder (default build/web-deps).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

port=8080
host=127.0.0.1
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) serve=0 ;;
    --port)
      [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
      port=$2; shift ;;
    --host)
      [ $# -ge 2 ] || { echo "web.sh: --host needs an address" >&2; exit 2; }
      host=$2; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument \"$1\" (--build, --port N, --host ADDR)" >&2; exit 2 ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "web.sh: --port \"$port\" is not a port number (1 to 65535)" >&2
  exit 2
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
deps=${MINIGOLF_WEB_DEPS:-$root/build/web-deps}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "web.sh: not root and no sudo; run as root: $*" >&2; exit 1
  fi
}

# ---------------------------------------------------------------- packages
bash tools/install-deps.sh
web_packages=(emscripten chromium dpkg-dev python3 python3-fonttools brotli)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm may come from elsewhere than Debian (a newer release); any will do.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The libraries' sources come from the machine's own suite, so the browser build uses the same
# versions as the desktop one (Bullet's comes with tools/install-deps.sh, for both builds).
bash tools/deb-src.sh

# ---------------------------------------------------------------- emscripten's environment
# Debian's emscripten ships its system libraries prebuilt (native wasm exceptions among them) in a
# frozen cache; its own tools need Debian's node modules.
em_version=$(dpkg-query -W -f='${Version}' emscripten)
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# ---------------------------------------------------------------- the libraries, once
sources=(libsdl2 libsdl2-mixer sqlite3 imgui)
src=$deps/src
mkdir -p "$src"
for s in "${sources[@]}"; do
  if ! ls "$src/${s}_"*.dsc >/dev/null 2>&1; then
    (cd "$src" && apt-get source --download-only "$s" >/dev/null)
  fi
done
version_of() { ls "$src/${1}_"*.dsc | sed 's|.*/||; s|\.dsc$||' | tail -1; }
stamp="emscripten $em_version"
for s in "${sources[@]}"; do stamp+=" $(version_of "$s")"; done
for p in libfmt-dev libspdlog-dev nlohmann-json3-dev libcli11-dev libglm-dev libstb-dev; do
  stamp+=" $p=$(dpkg-query -W -f='${Version}' "$p")"
done
stamp+=" $(sha1sum tools/web-deps.sh | cut -c1-12)"
prefix=$deps/prefix
if [ "$(cat "$prefix/.stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "web.sh: building the libraries for the browser into $prefix"
  t0=$(date +%s)
  rm -rf "$prefix" "$deps/work"
  bash tools/web-deps.sh "$src" "$deps/work" "$prefix" "$jobs"
  echo "$stamp" > "$prefix/.stamp"
  echo "web.sh: libraries built in $(( $(date +%s) - t0 )) s"
fi

# ---------------------------------------------------------------- the game
export MINIGOLF_WEB_PREFIX=$prefix
t0=$(date +%s)
cmake --preset web -DMINIGOLF_WEB_PREFIX="$prefix"
cmake --build --preset web -j "$jobs"
site=$root/build/web/site
# Served compressed: each file's .br and .gz next to it (tools/web-serve.py picks one).
for f in "$site"/*.{js,wasm,data,html,webmanifest}; do
  [ "$f.gz" -nt "$f" ] || gzip -9 -k -f -n "$f"
  [ "$f.br" -nt "$f" ] || brotli -q 11 -k -f "$f"
done
echo "web.sh: game built in $(( $(date +%s) - t0 )) s: $site"
for f in minigolf.wasm minigolf.data minigolf.js; do
  printf 'web.sh:   %-14s %8d bytes, %8d gzip, %8d brotli\n' "$f" "$(stat -c %s "$site/$f")" \
    "$(stat -c %s "$site/$f.gz")" "$(stat -c %s "$site/$f.br")"
done

[ "$serve" -eq 1 ] || exit 0
exec python3 tools/web-serve.py --dir "$site" --host "$host" --port "$port"
