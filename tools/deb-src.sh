#!/usr/bin/env bash
# Adds a deb-src entry for the machine's own Debian suite when apt has none, so `apt-get source`
# fetches the same versions of the libraries as the installed packages. Safe to run again.
set -euo pipefail
grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && exit 0
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || { echo "deb-src: cannot tell the machine's Debian suite from /etc/os-release" >&2; exit 1; }
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "deb-src: not root and no sudo; run as root: $*" >&2; exit 1
  fi
}
echo "deb-src: adding a deb-src entry for $suite"
as_root tee /etc/apt/sources.list.d/minigolf-web-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
as_root apt-get update -qq
