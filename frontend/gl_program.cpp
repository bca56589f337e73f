/*
 * Compiles the vertex shader, then the fragment shader, and links them; the first step to fail
 * deletes what was made before it and returns 0 with the driver's log in `why`.
 */
#include "frontend/gl_program.h"

// Needed before the GL headers: glext.h declares functions such as glCreateShader only when this
// is set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace frontend {

namespace {

// The caller owns the returned shader; on success `why` is left untouched.
GLuint Compile(GLenum kind, const char* text, std::string& why) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string("a shader does not compile: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned LinkProgram(const char* vertex, const char* fragment, std::string& why) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, why);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, why);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here and go with the program, so neither link
  // outcome has to free them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    std::array<char, 1024> log{};
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string("the shaders do not link: ") + log.data();
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace frontend
