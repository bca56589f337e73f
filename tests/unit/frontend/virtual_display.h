// What the window's picture tests share: running a command with its output caught, a virtual X
// display with Mesa's software rasteriser for the OpenGL window, and a saved picture read back.
#pragma once

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace frontend_test {

struct CommandRun {
  int code;
  std::string output;
};

// Runs `env command args` (env: a prefix such as "env SDL_VIDEODRIVER=dummy"), its standard
// output and error caught.
inline CommandRun RunCommand(const std::string& env, const std::string& command,
                             const std::string& args) {
  const auto out = std::filesystem::temp_directory_path() /
                   ("busgame_run_" + std::to_string(::getpid()) + ".txt");
  const std::string cmd = env + " " + command + " " + args + " >" + out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  std::filesystem::remove(out);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// The game's command line.
inline CommandRun Busgame(const std::string& env, const std::string& args) {
  return RunCommand(env, BUSGAME_BINARY, args);
}

// On a virtual X display, GL from Mesa's software rasteriser.
constexpr const char* kVirtualDisplay =
    "LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 xvfb-run -a -s '-screen 0 1280x720x24'";

// The sanitizer builds leave the virtual display out: the leak checker would report the
// system's OpenGL driver, not the game.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

inline bool HaveXvfb() {
  return !kSanitized && std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// A saved picture's pixels as 0xrrggbb.
struct Picture {
  explicit Picture(const std::filesystem::path& file)
      : pixels(stbi_load(file.c_str(), &w, &h, &n, 3), stbi_image_free) {}
  int at(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<std::size_t>(y) * w + x) * 3;
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }
  int w = 0, h = 0, n = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels;
};

// How far apart two colours are: the sum of their channels' differences.
inline int Difference(int a, int b) {
  auto part = [](int c, int shift) { return (c >> shift) & 0xff; };
  return std::abs(part(a, 16) - part(b, 16)) + std::abs(part(a, 8) - part(b, 8)) +
         std::abs(part(a, 0) - part(b, 0));
}

}  // namespace frontend_test
