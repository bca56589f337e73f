// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/prefs/sqlite_prefs.h"

namespace prefs_test {

// Owns one folder for its lifetime: the constructor creates it or throws. Declare it before
// anything that keeps files open inside it, since locals are destroyed in reverse order.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "busgame-prefs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::filesystem::filesystem_error("mkdtemp", {});
    path_ = pattern;
  }
  ~TempDir() {
    // Failures go into ec, because an exception leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened reads as an empty string, just like an empty one.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A store opened with its reports collected.
struct Opened {
  std::unique_ptr<runtime::SqlitePrefs> store;
  std::vector<std::string> reports;
};

inline Opened OpenCollecting(const std::filesystem::path& path) {
  Opened opened;
  opened.store = runtime::SqlitePrefs::Open(
      path, [&reports = opened.reports](std::string_view line) { reports.emplace_back(line); });
  return opened;
}

}  // namespace prefs_test
