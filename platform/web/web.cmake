# The browser build's libraries: built by tools/web-deps.sh into MINIGOLF_WEB_PREFIX and passed by
# path (emscripten reads -lSDL2 as a request for its own ports, which cannot be downloaded here).
# They carry the names the desktop build finds them under, so the rooms link them unchanged.
# Bullet is not among them: both builds compile it from one source (platform/physics/bullet.cmake).
set(MINIGOLF_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "The browser build's libraries (tools/web.sh)")
if(NOT EXISTS "${MINIGOLF_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${MINIGOLF_WEB_PREFIX}: build them with `bash tools/web.sh --build`")
endif()
set(web_inc "${MINIGOLF_WEB_PREFIX}/include")
set(web_lib "${MINIGOLF_WEB_PREFIX}/lib")

# libc++ 13: coroutines and floating-point from_chars (platform/web/compat); native wasm
# exceptions, and the tail calls the coroutines' symmetric transfer compiles to.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/platform/web/compat")
add_compile_options(-fwasm-exceptions -mtail-call -ffp-contract=off -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -mtail-call)

function(web_library name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;DEFINES;LINK_OPTIONS;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l IN LISTS arg_LIBS)
    list(APPEND libs "${web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${libs};${arg_DEPS}"
    INTERFACE_COMPILE_DEFINITIONS "${arg_DEFINES}"
    INTERFACE_LINK_OPTIONS "${arg_LINK_OPTIONS}")
endfunction()

web_library(SQLite::SQLite3 INCLUDES "${web_inc}" LIBS sqlite3)
web_library(fmt::fmt INCLUDES "${web_inc}" DEFINES FMT_HEADER_ONLY)
web_library(spdlog::spdlog INCLUDES "${web_inc}" DEFINES "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL" DEPS fmt::fmt)
web_library(nlohmann_json::nlohmann_json INCLUDES "${web_inc}")
web_library(CLI11::CLI11 INCLUDES "${web_inc}")
web_library(glm::glm INCLUDES "${web_inc}")
web_library(Threads::Threads)  # no threads: see app/web/main.cpp
web_library(SDL2::SDL2 INCLUDES "${web_inc}/SDL2;${web_inc}" LIBS SDL2
  LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
web_library(SDL2_mixer::SDL2_mixer INCLUDES "${web_inc}/SDL2" LIBS SDL2_mixer DEPS SDL2::SDL2)
# The GL entry points come from emscripten's WebGL 2 bindings (platform/web/compat/epoxy).
web_library(PkgConfig::EPOXY)
web_library(PkgConfig::STB INCLUDES "${web_inc}/stb" LIBS stb)
web_library(PkgConfig::IMGUI INCLUDES "${web_inc}/imgui" LIBS imgui)
