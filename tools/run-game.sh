#!/usr/bin/env bash
# Installs what is missing, builds the release build and runs the game with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh >&2
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DMINIGOLF_TESTS=OFF >&2
cmake --build --preset release >&2
exec ./build/release/minigolf "$@"
