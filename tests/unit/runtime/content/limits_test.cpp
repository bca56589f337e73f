// The loader's limits: content nested too deep, templates that expand into too many objects and
// files too big (or no files at all) are refused with the file and the place, never read until
// the stack or the memory runs out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "host/bindings.h"
#include "runtime/content/library.h"
#include "runtime/content/tiled_map.h"

namespace {

class LimitsTest : public ::testing::Test {
 protected:
  LimitsTest() {
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-limits-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~LimitsTest() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << text;
  }
  // A game file with the scene city.json and the templates T0 .. T(n-1) in templates/.
  void WriteGame(int templates = 0) {
    std::string list;
    for (int i = 0; i < templates; ++i)
      list += std::string(i ? ", " : "") + R"({"name": "T)" + std::to_string(i) +
              R"(", "file": "templates/t)" + std::to_string(i) + R"(.json"})";
    Write("game.json",
          R"({"scenes": [{"name": "City", "file": "city.json"}], "templates": [)" + list + "]}");
  }
  bool Load() {
    error_.clear();
    return runtime::ContentLibrary::Load(dir_, classes_, error_) != nullptr;
  }
  // The error names the file and starts the place with `place`, and says `message`.
  void ExpectRefused(const std::string& file, const std::string& place,
                     const std::string& message) {
    EXPECT_FALSE(Load());
    EXPECT_EQ(error_.rfind((dir_ / file).string() + ": " + place, 0), 0u) << error_.substr(0, 300);
    EXPECT_NE(error_.find(message), std::string::npos) << error_.substr(0, 300);
  }

  host::ClassRegistry classes_;
  std::filesystem::path dir_;
  std::string error_;
};

// An object `depth` levels deep: {"name": "N", "children": [{... inner ...}]}.
std::string Nested(int depth, const std::string& inner = R"({"name": "Leaf"})") {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return open + inner + close;
}

TEST_F(LimitsTest, DeeplyNestedChildrenAreRefusedAtTheirPlace) {
  WriteGame();
  // Far past any stack the loader could recurse on.
  Write("city.json", R"({"objects": [)" + Nested(50000) + "]}");
  ExpectRefused("city.json", "/objects/0/children/0/children/0", "nested deeper than");

  // Shallower than the file's nesting limit but deeper than objects may nest.
  Write("city.json", R"({"objects": [)" + Nested(120) + "]}");
  ExpectRefused("city.json", "/objects/0/children/0", "objects nest deeper than 100 levels");

  // The game's own depth is far below the limit.
  Write("city.json", R"({"objects": [)" + Nested(99) + "]}");
  EXPECT_TRUE(Load()) << error_;
}

TEST_F(LimitsTest, TemplateCopiesCountTowardTheDepth) {
  WriteGame(2);
  Write("templates/t0.json", R"({"objects": [)" + Nested(60) + "]}");
  Write("templates/t1.json", R"({"objects": [)" + Nested(60, R"({"template": "T0"})") + "]}");
  Write("city.json", R"({"objects": [{"name": "A"}]})");
  ExpectRefused("templates/t1.json", "/objects/0/children/0", "objects nest deeper than 100");
}

TEST_F(LimitsTest, ATemplateChainThatDoublesIsRefusedBeforeItExhaustsMemory) {
  // Each template holds two copies of the one before it: T19 would be a million objects.
  const int n = 20;
  WriteGame(n);
  Write("templates/t0.json", R"({"objects": [{"name": "Seed"}]})");
  for (int i = 1; i < n; ++i) {
    const std::string prev = "T" + std::to_string(i - 1);
    Write("templates/t" + std::to_string(i) + ".json",
          R"({"objects": [{"name": "Pair", "children": [{"template": ")" + prev +
              R"("}, {"template": ")" + prev + R"("}]}]})");
  }
  Write("city.json", R"({"objects": [{"template": "T19"}]})");
  // T13 makes 16383 objects: more than one template may make.
  ExpectRefused("templates/t13.json", "/objects/0",
                "template \"T13\" makes 16383 objects (at most 10000 from one template");
}

TEST_F(LimitsTest, AFileWithTooManyObjectsIsRefused) {
  WriteGame(1);
  std::string many;
  for (int i = 0; i < 9999; ++i) many += std::string(i ? ", " : "") + R"({"name": "x"})";
  Write("templates/t0.json", R"({"objects": [{"name": "Crowd", "children": [)" + many + "]}]}");
  std::string copies;
  for (int i = 0; i < 11; ++i) copies += std::string(i ? ", " : "") + R"({"template": "T0"})";
  Write("city.json", R"({"objects": [)" + copies + "]}");
  ExpectRefused("city.json", "/objects/10/template", "more than 100000 objects");
}

TEST_F(LimitsTest, HugeFilesAndFilesThatAreNoFilesAreNotRead) {
  WriteGame();
  Write("city.json", R"({"objects": []})");
  // A sparse file: as big as it says, and nothing written.
  std::filesystem::resize_file(dir_ / "city.json", (16u << 20) + 1);
  ExpectRefused("city.json", "", "is larger than 16 MiB");

  std::filesystem::remove(dir_ / "city.json");
  std::filesystem::create_symlink("/dev/zero", dir_ / "city.json");
  ExpectRefused("city.json", "", "is not a regular file");

  std::filesystem::remove(dir_ / "city.json");
  std::filesystem::create_directory(dir_ / "city.json");
  ExpectRefused("city.json", "", "is not a regular file");
}

// Group layers inside group layers, `depth` deep, around one object layer.
std::string NestedGroups(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"type": "group", "layers": [)";
    close += "]}";
  }
  return R"({"type": "map", "layers": [)" + open +
         R"({"type": "objectgroup", "objects": [{"id": 1, "point": true, "x": 0, "y": 0}]})" +
         close + "]}";
}

TEST_F(LimitsTest, DeeplyNestedGroupLayersAreRefused) {
  WriteGame();
  Write("city.json", R"({"objects": [{"name": "City", "map": "maps/city.tmj"}]})");
  Write("maps/city.tmj", NestedGroups(50000));
  ExpectRefused("maps/city.tmj", "/layers/0/layers/0/layers/0", "nested deeper than");

  // The map reader on its own, given a parsed document.
  for (int depth : {100, 50000}) {
    const runtime::content::Json doc = runtime::content::Json::parse(NestedGroups(depth));
    try {
      runtime::content::ReadTiledMap(doc);
      ADD_FAILURE() << depth << " groups were read";
    } catch (const runtime::content::Failure& f) {
      EXPECT_EQ(f.place.rfind("/layers/0/layers/0/layers/0", 0), 0u) << f.place.substr(0, 100);
      EXPECT_NE(f.message.find(depth == 100 ? "group layers nest deeper than 64" : "nested deeper"),
                std::string::npos)
          << f.message;
    }
  }
  EXPECT_EQ(runtime::content::ReadTiledMap(runtime::content::Json::parse(NestedGroups(64)))
                .objects.size(),
            1u);
}

}  // namespace
