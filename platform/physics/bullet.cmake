# Bullet for the desktop, built from the same Debian source as the browser's (tools/bullet-source.sh
# unpacks it with the game's float functions), so both step the same physics to the bit.
set(MINIGOLF_BULLET_SOURCE "${CMAKE_SOURCE_DIR}/build/deps/bullet" CACHE PATH
    "Bullet's unpacked source, prepared by tools/bullet-source.sh")
set(bullet_src "${MINIGOLF_BULLET_SOURCE}/src")
if(NOT EXISTS "${bullet_src}/btBulletDynamicsAll.cpp"
   OR NOT EXISTS "${MINIGOLF_BULLET_SOURCE}/.stamp")
  message(FATAL_ERROR "Bullet's source is not prepared in ${MINIGOLF_BULLET_SOURCE}: "
                      "run bash tools/install-deps.sh (or tools/bullet-source.sh)")
endif()
add_library(bullet STATIC
  ${bullet_src}/btLinearMathAll.cpp ${bullet_src}/btBulletCollisionAll.cpp ${bullet_src}/btBulletDynamicsAll.cpp)
target_include_directories(bullet SYSTEM PUBLIC ${bullet_src})
target_include_directories(bullet PRIVATE ${CMAKE_SOURCE_DIR})
# Optimised in every build type (the debug suites step thousands of shots); not the game's warnings,
# nor the sanitizers, which are there for the game's own code.
target_compile_options(bullet PRIVATE -O2 -w -fno-sanitize=all)
