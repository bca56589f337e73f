/*
 * Locates the game's content folder, relative to the executable path that SetProgramPath records
 * and ContentDir later reads.
 */
#include "cli/content_dir.h"

#include <system_error>

namespace cli {

namespace {
std::filesystem::path& ProgramPath() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

void SetProgramPath(const char* argv0) {
  std::error_code ec;
  // The running executable, wherever it was started from.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, argv0 is resolved against the current directory instead.
  ProgramPath() = ec ? std::filesystem::absolute(argv0 ? argv0 : "", ec) : self;
}

std::filesystem::path ContentDir(const std::string& override) {
  // An explicit folder is returned without checking for game.json.
  if (!override.empty()) return override;
  std::error_code ec;
  auto dir = ProgramPath().parent_path();
  for (auto candidate : {dir / "content", dir / ".." / "share" / "busgame" / "content"})
    if (std::filesystem::is_regular_file(candidate / "game.json", ec)) return candidate;
  return BUSGAME_SOURCE_CONTENT;
}

}  // namespace cli
