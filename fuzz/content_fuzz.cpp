// Fuzzes the content loader with one object file (a scene or a template) per input.
//
// The loader reads a content folder, so the input is written into two folders of our own, made
// once per process under the temporary folder:
//   scene/     the input is the one scene of the game
//   template/  the input is the last template, and the one scene places it twice
// Both game files carry the game's own materials, clips and configuration, and every template
// name of the game (each a small template of two objects), so that the seeds' names resolve;
// maps/ is the game's own. The scenarios' content folders add their materials and clips. The loader
// must either accept the folder or refuse it with its message: anything else (a crash, a sanitizer
// report, an exception leaving Load) is a finding.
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

#include "game/register_game.h"
#include "host/bindings.h"
#include "runtime/content/library.h"

namespace {

namespace fs = std::filesystem;
using runtime::content::Json;

fs::path root;
fs::path sceneDir;
fs::path templateDir;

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

// A content folder whose game file is `game`: the stand-in template, the game's maps.
void MakeFolder(const fs::path& dir, const Json& game) {
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  fs::create_directory_symlink(fs::path(BUSGAME_SOURCE_TREE) / "content" / "maps", dir / "maps");
  WriteAll(dir / "templates" / "stand_in.json",
           R"({"objects": [{"name": "Stand-in", "children": [{"name": "Part"}]}]})");
  WriteAll(dir / "game.json", game.dump(1));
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
  std::string pattern = (fs::temp_directory_path() / "busgame-fuzz-XXXXXX").string();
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
  Json base = Json::object();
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
  Json templates = Json::array();
  for (const Json& t : real.at("templates"))
    templates.push_back(Entry(t.at("name").get<std::string>(), "templates/stand_in.json"));

  Json asScene = base;
  asScene["templates"] = templates;
  asScene["scenes"] = Json::array({Entry("Fuzz", "scenes/input.json")});
  MakeFolder(sceneDir, asScene);

  Json asTemplate = base;
  asTemplate["templates"] = templates;
  asTemplate["templates"].push_back(Entry("Input", "templates/input.json"));
  asTemplate["scenes"] = Json::array({Entry("Uses", "scenes/uses.json")});
  MakeFolder(templateDir, asTemplate);
  WriteAll(templateDir / "scenes" / "uses.json",
           R"({"objects": [{"template": "Input"}, {"name": "Holder", "children": [)"
           R"({"template": "Input", "name": "Copy"}]}]})");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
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
