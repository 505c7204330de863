#pragma once
// The web build has no GL loader: WebGL 2 is OpenGL ES 3.0, linked in by emscripten.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
