#!/usr/bin/env bash
# Installs what is missing, builds from nothing and runs every test: first the whole suite under
# the address and undefined-behaviour sanitizers, then the debug build, then each fuzz target for
# 20 seconds (clang and libFuzzer; tools/fuzz.sh), then the web build: its headless commands under
# node and the game played as a phone in headless chromium (tools/web-test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

cmake --preset asan -DMINIGOLF_WERROR=ON
cmake --build --preset asan
ctest --preset asan

cmake --preset debug -DMINIGOLF_WERROR=ON
cmake --build --preset debug
ctest --preset debug

bash tools/fuzz.sh 20

bash tools/web-test.sh
