// Fuzzes the content loader with one object file (a scene or a template) per input.
//
// The loader reads a content folder, so the input is written into two folders of our own, made
// once per process under /dev/shm (or $TMPDIR):
//   scene/     the input is the one scene of the game
//   template/  the input is the last template, and the one scene places it twice
// Both game files carry the game's own materials, clips and configuration (with the scenarios'
// content folders' materials and clips), and every template name of the game that the input
// mentions, each a small template of two objects, so that the seeds' names resolve; maps/ is the
// game's own. The loader must either accept the folder or refuse it with its message: anything
// else (a crash, a sanitizer report, an exception leaving Load) is a finding.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/content/library.h"

namespace {

namespace fs = std::filesystem;
using runtime::content::Json;

fs::path root;
fs::path sceneDir;
fs::path templateDir;
Json base;                           // the game file without its templates and scenes
std::vector<std::string> gameNames;  // the game's template names, in its order

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::fprintf(stderr, "content_fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

Json Entry(const std::string& name, const std::string& file) {
  return Json{{"name", name}, {"file", file}};
}

// A content folder with the stand-in template and the game's maps.
void MakeFolder(const fs::path& dir) {
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  fs::create_directory_symlink(fs::path(BUSGAME_SOURCE_TREE) / "content" / "maps", dir / "maps");
  WriteAll(dir / "templates" / "stand_in.json",
           R"({"objects": [{"name": "Stand-in", "children": [{"name": "Part"}]}]})");
}

// A refusal always says why. With BUSGAME_FUZZ_SHOW set (running the target on chosen files),
// each outcome is printed.
void Refused(bool loaded, const char* role, const std::string& error) {
  if (std::getenv("BUSGAME_FUZZ_SHOW"))
    std::fprintf(stderr, "%s: %s\n", role, loaded ? "loaded" : error.c_str());
  if (!loaded && error.empty()) std::abort();
}

void RemoveRoot() {
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::RegisterGameClasses();
  // Memory-backed where there is such a folder: the folders are rewritten for every input.
  fs::path tmp = fs::temp_directory_path();
  if (!std::getenv("TMPDIR") && fs::is_directory("/dev/shm")) tmp = "/dev/shm";
  std::string pattern = (tmp / "busgame-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("content_fuzz: mkdtemp");
    std::abort();
  }
  root = pattern;
  std::atexit(RemoveRoot);
  sceneDir = root / "scene";
  templateDir = root / "template";

  const fs::path source(BUSGAME_SOURCE_TREE);
  const Json real = Json::parse(ReadAll(source / "content" / "game.json"));
  base = Json::object();
  for (const char* key : {"materials", "clips", "config"})
    if (real.contains(key)) base[key] = real[key];
  // The scenarios' own content folders name materials and clips of their own.
  for (const fs::directory_entry& e : fs::directory_iterator(source / "tests" / "scenarios")) {
    const fs::path file = e.path() / "content" / "game.json";
    if (!fs::exists(file)) continue;
    const Json fixture = Json::parse(ReadAll(file));
    for (const char* key : {"materials", "clips"})
      if (fixture.contains(key))
        for (const auto& [name, value] : fixture[key].items()) base[key][name] = value;
  }
  for (const Json& t : real.at("templates")) gameNames.push_back(t.at("name").get<std::string>());

  MakeFolder(sceneDir);
  MakeFolder(templateDir);
  WriteAll(templateDir / "scenes" / "uses.json",
           R"({"objects": [{"template": "Input"}, {"name": "Holder", "children": [)"
           R"({"template": "Input", "name": "Copy"}]}]})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The stand-ins for the game's templates the input names (reading all of them for every input
  // would slow the loader's runs several times over).
  Json templates = Json::array();
  for (const std::string& name : gameNames)
    if (text.find('"' + name + '"') != std::string_view::npos)
      templates.push_back(Entry(name, "templates/stand_in.json"));

  Json game = base;
  game["templates"] = templates;
  game["scenes"] = Json::array({Entry("Fuzz", "scenes/input.json")});
  WriteAll(sceneDir / "game.json", game.dump());
  game["templates"].push_back(Entry("Input", "templates/input.json"));
  game["scenes"] = Json::array({Entry("Uses", "scenes/uses.json")});
  WriteAll(templateDir / "game.json", game.dump());

  std::string error;
  WriteAll(sceneDir / "scenes" / "input.json", text);
  auto lib = runtime::ContentLibrary::Load(sceneDir, host::Classes(), error);
  Refused(lib != nullptr, "as a scene", error);
  WriteAll(templateDir / "templates" / "input.json", text);
  error.clear();
  lib = runtime::ContentLibrary::Load(templateDir, host::Classes(), error);
  Refused(lib != nullptr, "as a template", error);
  return 0;
}
