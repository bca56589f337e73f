// The save store's files beside the database: whether one is there, and its side names
// ("prefs.sqlite-frames", "prefs.sqlite.damaged-1").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace runtime::store_paths {

// Something (a file, a folder, a dangling link) stands at the path.
inline bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() !=
             std::filesystem::file_type::not_found &&
         !ec;
}

inline std::filesystem::path WithSuffix(const std::filesystem::path& path,
                                        std::string_view suffix) {
  std::filesystem::path result = path;
  result += std::string(suffix);
  return result;
}

}  // namespace runtime::store_paths
