#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs the game: in a window
# (`minigolf play`, any arguments passed on to it) when there is a display, else the headless
# demo. Arguments that start with a subcommand (prefs, run, bench, ...) go to `minigolf` as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DMINIGOLF_TESTS=OFF >&2
cmake --build --preset release >&2
game=./build/release/minigolf

case "${1:-}" in
  headless | prefs | bench | run | demo | solve | play) exec "$game" "$@" ;;
esac

# `play` exits with 3 when no window can open (no display, or none that SDL can use).
code=0
"$game" play "$@" || code=$?
if [ "$code" -eq 3 ]; then
  echo "run-game.sh: no display for a window; playing the headless demo instead" >&2
  exec "$game" demo
fi
exit "$code"
