// Maps of the editor in the content: an object's "map" becomes its children, each placed, shaped
// and set up as drawn; a bad map is refused with its path and the place in it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "runtime/content/library.h"
#include "runtime/physics/ground_box.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

// Takes one field of each kind that the maps below set: int, float, string, vector, colour, an
// object reference, a component reference and a list of references. The fields start at zero or
// empty, so a value read back in a test can have come from nowhere but the map.
class Pump : public host::BehaviourOf<Pump> {
 public:
  // The part before the dot in a map's property names: "Pump.litres" finds this class by
  // kClassName and then the field bound as "litres". A name that differs from either is refused at
  // load, as the "Pimp.litres" and "Pump.liters" cases check.
  static constexpr std::string_view kClassName = "Pump";
  static void Bind(host::Binder<Pump>& b) {
    b.Field("litres", &Pump::litres);
    b.Field("rate", &Pump::rate);
    b.Field("label", &Pump::label);
    b.Field("spot", &Pump::spot);
    b.Field("tint", &Pump::tint);
    b.Field("nozzle", &Pump::nozzle);
    b.Field("display", &Pump::display);
    b.Field("marks", &Pump::marks);
  }
  int litres = 0;
  float rate = 0;
  std::string label;
  host::Vec3 spot;
  host::Color tint;
  // A reference is written in a map either as an object's id or as its name. The tests set nozzle
  // by id 3 and display by the name "Panel", and marks mixes both in one list.
  host::Ref<host::GameObject> nozzle;
  host::Ref<host::Text> display;
  std::vector<host::Ref<host::GameObject>> marks;
};

// A map file around one object layer's objects; `mapProps` and `extraLayers` as JSON text.
std::string MapText(const std::string& objects, const std::string& mapProps = "[]",
                    const std::string& extraLayers = "") {
  // extraLayers goes in front of the object layer and must bring its own trailing comma, since
  // none is added here. When it is empty the object layer is layer 0, which the "/layers/0/..."
  // places in the error cases count on. The layer's name, "things", also shows up in tests: an
  // object without a name is called by it and its id.
  return R"({"type": "map", "orientation": "orthogonal", "width": 10, "height": 10,
    "tilewidth": 32, "tileheight": 32, "infinite": false, "properties": )" +
         mapProps + R"(, "layers": [)" + extraLayers +
         R"({"type": "objectgroup", "id": 9, "name": "things", "objects": [)" + objects + "]}]}";
}

// Gives each test a content folder of its own on disk. A test writes the game with WriteGame, then
// calls Load to check what the loader says, or Build to get the live objects too.
class MapTest : public ::testing::Test {
 protected:
  MapTest() {
    // Pump has to be registered before Load, which is handed classes_; without it the "Pump."
    // properties would be refused as naming no behaviour class.
    classes_.Add<Pump>();
    // The process id and the test's name together keep tests that run at the same time out of each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-maps-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, then makes the folders,
    // since an ofstream creates a file but not the directory it lies in.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "maps");
  }
  ~MapTest() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary, so the file is flushed and closed by the end of the statement and a
  // Load that follows reads the whole text. A file of the same name is overwritten, which lets a
  // test go through many maps in one folder.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
  }
  // A game whose one scene holds "City" with the map, and a "Panel" with a text beside it.
  void WriteGame(const std::string& map, const std::string& mapKey = "maps/city.tmj") {
    Write("game.json", R"({"scenes": [{"name": "Town", "file": "town.json"}]})");
    // City stands at x 100, so a test must add or take off 100 to compare world x with the map's.
    // Its child "Own" takes index 0, so the map's objects start at child 1.
    Write("town.json", R"({"objects": [
      {"name": "City", "position": [100, 0, 0], "map": ")" +
                           mapKey + R"(", "children": [{"name": "Own"}]},
      {"name": "Panel", "components": [{"type": "Text", "text": "99"}]}]})");
    // The map is written here whatever mapKey says; a test that passes another key leaves the
    // scene pointing at something else on purpose.
    Write("maps/city.tmj", map);
  }
  std::shared_ptr<runtime::ContentLibrary> Load() {
    // Cleared so that a test that loads several times never sees the message of an earlier case.
    error_.clear();
    return runtime::ContentLibrary::Load(dir_, classes_, error_);
  }
  // Loads and builds the scene; the city's root.
  host::GameObject* Build() {
    // Null when the load fails, with the reason in error_; callers assert on the result before
    // using it and print error_. The pointer returned on success belongs to world_, so it must not
    // be kept past the next Build, which replaces that world.
    lib_ = Load();
    if (!lib_) return nullptr;
    world_ =
        std::make_unique<runtime::World>(runtime::WorldConfig{}, lib_->MakeSceneSource(), prefs_);
    world_->logSink = nullptr;
    // Comes after the assignment above, which destroys the world of an earlier Build, and before
    // the scene is loaded, so its objects come to life with this world as the current one.
    world_->MakeCurrent();
    world_->LoadNow(0);
    return world_->Find("City");
  }

  // Members are destroyed in reverse order, so world_ goes first, while the preferences, the
  // library and the class registry it was built from still exist. Keep world_ last.
  host::ClassRegistry classes_;
  std::filesystem::path dir_;
  std::string error_;
  std::shared_ptr<runtime::ContentLibrary> lib_;
  runtime::MemoryPrefs prefs_;
  std::unique_ptr<runtime::World> world_;
};

TEST_F(MapTest, ObjectsBecomeChildrenPlacedShapedAndSetUpAsDrawn) {
  // The map is drawn at half a metre per pixel and 650 m up. The tile layer stands first to show
  // that it adds no children, and the group layer to show nested layers and their offsets.
  WriteGame(MapText(
      R"({"id": 1, "name": "Depot", "type": "building", "x": 10, "y": 20, "width": 40,
          "height": 20, "properties": [
            {"name": "solid", "type": "bool", "value": true},
            {"name": "height", "type": "float", "value": 12},
            {"name": "renderShape", "type": "string", "value": "building"},
            {"name": "color", "type": "color", "value": "#80ff0000"}]},
        {"id": 2, "name": "", "class": "PickCut", "x": 0, "y": 0, "width": 8, "height": 8,
         "properties": [{"name": "active", "type": "bool", "value": false}]},
        {"id": 3, "name": "Start", "point": true, "x": 4, "y": 6},
        {"id": 4, "name": "Line", "type": "", "x": 2, "y": 2, "polyline": [
          {"x": 0, "y": 0}, {"x": 0, "y": 20}, {"x": 10, "y": 20}]},
        {"id": 5, "name": "Pump", "point": true, "x": 0, "y": 0, "properties": [
          {"name": "Pump.litres", "type": "int", "value": 5},
          {"name": "Pump.rate", "type": "float", "value": 0.25},
          {"name": "Pump.label", "type": "string", "value": "diesel"},
          {"name": "Pump.spot", "type": "string", "value": "[1, 2, 3]"},
          {"name": "Pump.tint", "type": "color", "value": "#ff00ff00"},
          {"name": "Pump.nozzle", "type": "object", "value": 3},
          {"name": "Pump.display", "type": "string", "value": "Panel"},
          {"name": "Pump.marks", "type": "string", "value": "[4, \"Panel\"]"},
          {"name": "Pump.enabled", "type": "bool", "value": false}]})",
      R"([{"name": "metresPerPixel", "type": "float", "value": 0.5},
          {"name": "elevation", "type": "float", "value": 650}])",
      R"({"type": "tilelayer", "name": "ground", "data": [1, 2]},
         {"type": "group", "name": "props", "offsetx": 20, "offsety": 40, "layers": [
           {"type": "objectgroup", "name": "signs", "offsetx": 2, "objects": [
             {"id": 7, "name": "Sign", "point": true, "x": 0, "y": 0}]}]},)"));
  host::GameObject* city = Build();
  ASSERT_TRUE(city) << error_;
  // The object's own children first, then the map's in layer order, then object order.
  std::vector<std::string> names;
  for (host::GameObject* c : city->children()) names.push_back(c->name());
  // "things 2" is the object with the empty name: its layer's name and its id.
  EXPECT_EQ(names, (std::vector<std::string>{"Own", "Sign", "Depot", "things 2", "Start", "Line",
                                             "Pump"}));
  // Group offsets add up; pixels become metres; the map's owner moves its map.
  host::Vec3 sign = city->child(1)->transform().position();
  // Across, the group's 20 and the layer's 2 make 22 pixels, or 11 m; down, the group's 40 pixels
  // make 20 m, as the layer has no offset that way.
  EXPECT_FLOAT_EQ(sign.x, 100 + 11);
  EXPECT_FLOAT_EQ(sign.y, 650);
  EXPECT_FLOAT_EQ(sign.z, 20);

  host::GameObject* depot = city->child(2);
  EXPECT_EQ(depot->tag(), "building");
  host::Vec3 p = depot->transform().position();
  // A rectangle is drawn from its corner but the object stands at its middle: (10 + 40 / 2) * 0.5
  // = 15 across and (20 + 20 / 2) * 0.5 = 15 down.
  EXPECT_FLOAT_EQ(p.x, 100 + 15);
  EXPECT_FLOAT_EQ(p.z, 15);
  auto* box = depot->GetComponent<host::Collider>();
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->isTrigger);
  // Width and depth are scaled from pixels, 40 to 20 and 20 to 10, but the height property is
  // already in metres and stays 12. The box's centre is raised by half of that, so it stands on
  // the ground.
  EXPECT_EQ(box->size, (host::Vec3{20, 12, 10}));
  EXPECT_EQ(box->center, (host::Vec3{0, 6, 0}));
  auto* look = depot->GetComponent<host::Renderer>();
  ASSERT_TRUE(look);
  EXPECT_EQ(look->shape, "building");
  EXPECT_EQ(look->size, (host::Vec3{20, 12, 10}));
  EXPECT_FLOAT_EQ(look->color.r, 1);
  EXPECT_FLOAT_EQ(look->color.g, 0);
  // The colour is written alpha first: in #80ff0000 the 80 is the alpha, 128 of 255, and ff the
  // red.
  EXPECT_NEAR(look->color.a, 128.0f / 255, 1e-6);

  host::GameObject* stop = city->child(3);
  // The tag comes from "class" here and from "type" on the depot; both keys are read.
  EXPECT_EQ(stop->tag(), "PickCut");
  EXPECT_FALSE(stop->activeSelf());
  ASSERT_TRUE(stop->GetComponent<host::Collider>());
  // Without "solid" a rectangle is a trigger, 3 m high when no height is given, and without
  // "renderShape" it gets no Renderer.
  EXPECT_TRUE(stop->GetComponent<host::Collider>()->isTrigger);
  EXPECT_EQ(stop->GetComponent<host::Collider>()->size, (host::Vec3{4, 3, 4}));
  EXPECT_FALSE(stop->GetComponent<host::Renderer>());

  host::GameObject* start = city->child(4);
  EXPECT_EQ(start->tag(), "Untagged");
  EXPECT_TRUE(start->components().empty());
  EXPECT_FLOAT_EQ(start->transform().position().z, 3);

  auto* route = city->child(5)->GetComponent<host::Route>();
  ASSERT_TRUE(route);
  ASSERT_EQ(route->points.size(), 3u);
  EXPECT_EQ(route->WorldPoint(0), (host::Vec3{101, 650, 1}));
  // The polyline's points are relative to its own x and y: (2 + 10, 2 + 20) pixels is (6, 11) m,
  // and City adds 100 to x.
  EXPECT_EQ(route->WorldPoint(2), (host::Vec3{106, 650, 11}));

  auto* pump = city->child(6)->GetComponent<Pump>();
  ASSERT_TRUE(pump);
  EXPECT_FALSE(pump->enabled());
  EXPECT_EQ(pump->litres, 5);
  EXPECT_FLOAT_EQ(pump->rate, 0.25f);
  EXPECT_EQ(pump->label, "diesel");
  EXPECT_EQ(pump->spot, (host::Vec3{1, 2, 3}));
  EXPECT_EQ(pump->tint, (host::Color{0, 1, 0, 1}));
  EXPECT_EQ(pump->nozzle.get(), start);
  ASSERT_TRUE(pump->display.get());
  EXPECT_EQ(pump->display->text(), "99");
  ASSERT_EQ(pump->marks.size(), 2u);
  // Id 4 is the polyline "Line", which is child 5: ids are the editor's numbers, not places in the
  // list of children.
  EXPECT_EQ(pump->marks[0].get(), city->child(5));
  EXPECT_EQ(pump->marks[1].get(), world_->Find("Panel"));
}

// The editor turns a rectangle clockwise about its top-left corner on a screen whose y runs down;
// the box covers the same ground.
TEST_F(MapTest, ATurnedRectangleCoversTheGroundItWasDrawnOn) {
  struct Case {
    float rotation;
    float minX, maxX, minZ, maxZ;
  };
  // At 90 degrees the corner (10, 0) goes to (0, 10) and (0, 4) to (-4, 0), so the ground covered
  // is x from -4 to 0 and z from 0 to 10. The sides differ in length so that a turn the wrong way,
  // or about the middle, gives other bounds.
  const Case cases[] = {
      {0, 0, 10, 0, 4},
      {90, -4, 0, 0, 10},
      {180, -10, 0, -4, 0},
      {-90, 0, 4, -10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    WriteGame(MapText(R"({"id": 1, "name": "Road", "x": 0, "y": 0, "width": 10, "height": 4,
                         "rotation": )" +
                      std::to_string(c.rotation) + "}"));
    host::GameObject* city = Build();
    ASSERT_TRUE(city) << error_;
    auto* col = city->child(1)->GetComponent<host::Collider>();
    ASSERT_TRUE(col);
    runtime::physics::GroundBox b = runtime::physics::BoxOf(*col);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // Goes through the box's four corners, a half extent to either side along its right and
    // forward axes, and keeps the bounds around them.
    for (float sr : {-1.0f, 1.0f})
      for (float sf : {-1.0f, 1.0f}) {
        float x = b.center.x + b.right.x * b.halfRight * sr + b.forward.x * b.halfForward * sf;
        float z = b.center.z + b.right.z * b.halfRight * sr + b.forward.z * b.halfForward * sf;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
      }
    EXPECT_NEAR(minX - 100, c.minX, 1e-3);
    EXPECT_NEAR(maxX - 100, c.maxX, 1e-3);
    EXPECT_NEAR(minZ, c.minZ, 1e-3);
    EXPECT_NEAR(maxZ, c.maxZ, 1e-3);
  }
}

TEST_F(MapTest, ABadMapIsRefusedWithItsPathAndPlace) {
  struct Case {
    std::string name;
    std::string map;
    // Compared as a prefix, so a case may stop early, as "expected " does, and leave the rest of
    // the message free.
    std::string error;  // what follows the map's path
  };
  // Left without its closing brace so that a case can append more keys before closing the object.
  const std::string rect = R"({"id": 1, "x": 0, "y": 0, "width": 4, "height": 4)";
  // Each place is a path of keys and zero-based indexes into the map; text that does not parse has
  // line and column instead, where 1:13 is the stray brace after the open bracket.
  const std::vector<Case> cases = {
      {"syntax", "{\"layers\": [}", ": 1:13: "},
      {"isometric", R"({"orientation": "isometric", "layers": []})",
       ": /orientation: only orthogonal maps are read"},
      {"ellipse", MapText(rect + R"(, "ellipse": true})"),
       ": /layers/0/objects/0/ellipse: a map object is a rectangle, a point or a polyline"},
      {"polygon", MapText(R"({"id": 1, "x": 0, "y": 0, "polygon": [{"x": 0, "y": 0}]})"),
       ": /layers/0/objects/0/polygon: "},
      {"tile", MapText(rect + R"(, "gid": 12})"), ": /layers/0/objects/0/gid: "},
      {"flat rectangle", MapText(R"({"id": 1, "x": 0, "y": 0, "width": 4, "height": 0})"),
       ": /layers/0/objects/0: a rectangle needs a width and a height"},
      {"short polyline", MapText(R"({"id": 1, "x": 0, "y": 0, "polyline": [{"x": 0, "y": 0}]})"),
       ": /layers/0/objects/0/polyline: a polyline has at least two points"},
      {"unknown property",
       MapText(rect + R"(, "properties": [{"name": "soild", "type": "bool", "value": true}]})"),
       ": /layers/0/objects/0/properties/0/name: unknown property \"soild\""},
      {"solid point",
       MapText(
           R"({"id": 1, "x": 0, "y": 0, "point": true, "properties": [{"name": "solid", "type": "bool", "value": true}]})"),
       ": /layers/0/objects/0/properties/0/name: only a rectangle has \"solid\""},
      {"wrong type",
       MapText(rect + R"(, "properties": [{"name": "solid", "type": "string", "value": "yes"}]})"),
       ": /layers/0/objects/0/properties/0/value: expected "},
      {"unknown class",
       MapText(rect + R"(, "properties": [{"name": "Pimp.litres", "type": "int", "value": 1}]})"),
       ": /layers/0/objects/0/properties/0/value: no behaviour class \"Pimp\""},
      {"unknown field",
       MapText(rect + R"(, "properties": [{"name": "Pump.liters", "type": "int", "value": 1}]})"),
       ": /layers/0/objects/0/properties/0/value: Pump has no field \"liters\""},
      {"field of another kind",
       MapText(rect +
               R"(, "properties": [{"name": "Pump.litres", "type": "string", "value": "x"}]})"),
       ": /layers/0/objects/0/properties/0/value: expected "},
      {"missing id",
       MapText(rect +
               R"(, "properties": [{"name": "Pump.nozzle", "type": "object", "value": 8}]})"),
       ": /layers/0/objects/0/properties/0/value: no object with id 8 in this map"},
      {"id of an object without the component",
       MapText(rect +
               R"(, "properties": [{"name": "Pump.display", "type": "object", "value": 1}]})"),
       ": /layers/0/objects/0/properties/0/value: object \"things 1\" has no Text"},
      {"missing path",
       MapText(
           rect +
           R"(, "properties": [{"name": "Pump.nozzle", "type": "string", "value": "Nowhere"}]})"),
       ": /layers/0/objects/0/properties/0/value: no object \"Nowhere\""},
      {"set twice",
       MapText(rect + R"(, "properties": [{"name": "active", "type": "bool", "value": true},
                                         {"name": "active", "type": "bool", "value": false}]})"),
       ": /layers/0/objects/0/properties/1/name: \"active\" is set twice"},
      {"twice the same id", MapText(rect + "}," + rect + "}"),
       ": /layers/0/objects/1/id: object id 1 twice"},
      {"no scale", MapText("", R"([{"name": "metresPerPixel", "type": "float", "value": 0}])"),
       ": /properties/0/value: metresPerPixel must be above 0"},
      {"layer properties",
       R"({"layers": [{"type": "objectgroup", "properties": [{"name": "solid", "type": "bool", "value": true}], "objects": []}]})",
       ": /layers/0/properties: layer properties are not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteGame(c.map);
    // Loading alone must refuse the map, before any world is built, and that includes references
    // to ids and names that do not exist.
    EXPECT_FALSE(Load());
    const std::string path = (dir_ / "maps/city.tmj").string();
    EXPECT_EQ(error_.rfind(path + c.error, 0), 0u) << error_;
  }
}

TEST_F(MapTest, AMapOutsideTheContentFolderOrMissingIsRefused) {
  const std::string scene = (dir_ / "town.json").string();
  WriteGame(MapText(""), "../city.tmj");
  EXPECT_FALSE(Load());
  // The map key is at fault here, so the message names the scene file and the place of the key in
  // it; for a file that cannot be read, below, it names the map's own path.
  EXPECT_EQ(error_, scene +
                        ": /objects/0/map: a map is named relative to the content folder, "
                        "inside it");
  WriteGame(MapText(""), "maps/none.tmj");
  EXPECT_FALSE(Load());
  EXPECT_EQ(error_, (dir_ / "maps/none.tmj").string() + ": cannot be read");
}

}  // namespace
