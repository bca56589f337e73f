// Where the game's content is: --content DIR, else beside the executable, else the source tree
// the program was built from.
#pragma once

#include <filesystem>
#include <string>

namespace cli {

// Remembers argv[0] for the search.
void SetProgramPath(const char* argv0);
// The content folder; an empty override means search.
std::filesystem::path ContentDir(const std::string& override);

}  // namespace cli
