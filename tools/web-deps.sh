#!/usr/bin/env bash
# Builds the game's C and C++ libraries with emscripten from their Debian sources; called by
# tools/web.sh, which keeps the result until a version changes.
#   web-deps.sh SOURCES_DIR WORK_DIR PREFIX JOBS
set -euo pipefail
src=$1 work=$2 prefix=$3 jobs=$4
mkdir -p "$work" "$prefix/include" "$prefix/lib"
cd "$work"
for dsc in "$src"/*.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
dir_of() { ls -d "$work/$1"-[0-9]*/ | head -1; }

# The same float behaviour as the game's own code: no contraction into fused multiply-adds.
opt=(-O2 -ffp-contract=off)
# Only what the game uses is built; C++ libraries with the game's exception model.
cxx_eh=(-fwasm-exceptions)

# Each library builds in its own background job; SDL's configure alone takes minutes.
sdl_job() {
# SDL2: video (WebGL), events, audio; no tests, no shared library.
sdl=$(dir_of libsdl2)
emcmake cmake -S "$sdl" -B sdl-build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DCMAKE_C_FLAGS="${opt[*]}" >/dev/null
cmake --build sdl-build -j "$jobs" >/dev/null
cmake --install sdl-build >/dev/null
}
sdl_job > sdl.log 2>&1 &
sdl_pid=$!

others_job() {
# SDL2_mixer: plain sample playback and WAV; the game synthesises its sounds.
mix=$(dir_of libsdl2-mixer)
sdl_include=$(dir_of libsdl2)include
mkdir -p mixer-build
objs=()
for c in "$mix"/src/*.c "$mix"/src/codecs/load_aiff.c "$mix"/src/codecs/load_voc.c "$mix"/src/codecs/music_wav.c "$mix"/src/codecs/mp3utils.c; do
  o=mixer-build/$(basename "$c" .c).o
  emcc "${opt[@]}" -DMUSIC_WAV -I"$sdl_include" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" -c "$c" -o "$o"
  objs+=("$o")
done
emar rcs "$prefix/lib/libSDL2_mixer.a" "${objs[@]}"
mkdir -p "$prefix/include/SDL2"
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"

# SQLite: its amalgamation, made by its own build, compiled without threads or extensions.
sq=$(dir_of sqlite3)
mkdir -p sqlite-build
(cd sqlite-build && "$sq/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
emcc "${opt[@]}" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
  -c sqlite-build/sqlite3.c -o sqlite-build/sqlite3.o
emar rcs "$prefix/lib/libsqlite3.a" sqlite-build/sqlite3.o
cp sqlite-build/sqlite3.h sqlite-build/sqlite3ext.h "$prefix/include/"

# Dear ImGui: the core only; the game draws its lists with its own renderer.
im=$(dir_of imgui)
mkdir -p imgui-build "$prefix/include/imgui"
objs=()
for c in imgui imgui_draw imgui_tables imgui_widgets; do
  em++ "${opt[@]}" "${cxx_eh[@]}" -c "$im/$c.cpp" -o "imgui-build/$c.o"
  objs+=("imgui-build/$c.o")
done
emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
cp "$im"/imgui.h "$im"/imconfig.h "$im"/imgui_internal.h "$im"/imstb_*.h "$prefix/include/imgui/"

# The header-only libraries come from the machine's own packages (tools/install-deps.sh), copied
# so that no host include folder reaches the browser build.
for d in fmt spdlog nlohmann CLI glm; do cp -r "/usr/include/$d" "$prefix/include/"; done
mkdir -p "$prefix/include/stb" stb-build
cp /usr/include/stb/stb_image_write.h "$prefix/include/stb/"
printf '#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include "stb_image_write.h"\n' > stb-build/stb_image_write.c
emcc "${opt[@]}" -I"$prefix/include/stb" -c stb-build/stb_image_write.c -o stb-build/stb_image_write.o
emar rcs "$prefix/lib/libstb.a" stb-build/stb_image_write.o
}
others_job > others.log 2>&1 &
others_pid=$!

failed=0
wait "$sdl_pid" || { echo "web-deps: SDL2 did not build:"; tail -30 sdl.log; failed=1; }
wait "$others_pid" || { echo "web-deps: a library did not build:"; tail -30 others.log; failed=1; }
exit "$failed"
