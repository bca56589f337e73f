// An OpenGL shader program made from its vertex and fragment shaders' text, in the context that
// is current.
#pragma once

#include <string>

namespace frontend {

// The program's name, or 0 with the reason in `why` (a shader's compile log, or the link's).
unsigned LinkProgram(const char* vertex, const char* fragment, std::string& why);

}  // namespace frontend
