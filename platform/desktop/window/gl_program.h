#pragma once
// Shader programs. Every shader is written once, in the common ground of GLSL 3.30 and GLSL ES
// 3.00, without a version line; the line for the context in use is put in front at load.
#include "platform/desktop/window/gl_window.h"

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace platform::desktop {

// The source as the context's compiler takes it: its version line, then the body.
std::string shader_source(std::string_view body, GlApi api);

// Compiles and links; 0 with the compiler's or linker's message in *error (naming `name`).
GLuint build_program(std::string_view name, std::string_view vertex_body, std::string_view fragment_body, GlApi api,
                     std::string* error);

// The API of the context that is current now.
GlApi current_api();

}  // namespace platform::desktop
