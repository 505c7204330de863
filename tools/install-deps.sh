#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, and Bullet's source (tools/bullet-source.sh:
# the desktop and the browser build the same Bullet). Only what is missing; safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config dpkg-dev
  libsqlite3-dev libfmt-dev libspdlog-dev nlohmann-json3-dev libcli11-dev libglm-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libimgui-dev libstb-dev libepoxy-dev
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri fonts-dejavu-core xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exec bash "$(dirname "$0")/bullet-source.sh"
fi

echo "install-deps: missing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=sudo
  else
    echo "install-deps: not root and no sudo; run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: installed ${#missing[@]} packages"
exec bash "$(dirname "$0")/bullet-source.sh"
