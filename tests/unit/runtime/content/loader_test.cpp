// The content loader: good files build the trees they describe, bad files are refused with
// their path and the place in them.
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "game/register_game.h"
#include "host/behaviour.h"
#include "host/components.h"
#include "runtime/content/library.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

// Writes small game folders to a temporary directory, loads them, and compares either the built
// objects or the error text with what the files say. Gauge stands in for a game class, with fields
// of several kinds and two operations that content can name. A test calls WriteGame and then Load;
// good content goes on into a World, whose scene 0 is searched for the results, while bad content
// must give a null library and a message in error_. The built-in components are also tested
// through their own field declarations, and the last test loads the game's real content.
class Gauge : public host::BehaviourOf<Gauge> {
 public:
  // Content uses this word as a component's "type" and as the "component" of a button's onClick.
  static constexpr std::string_view kClassName = "Gauge";
  // What is bound here is what content may name: "levle" is refused as no field, and "Empty" as no
  // operation. The parameter of Set matters too, since an onClick that names Set without an
  // argument is refused. The counter fills is left unbound.
  static void Bind(host::Binder<Gauge>& b) {
    b.Field("level", &Gauge::level);
    b.Field("rate", &Gauge::rate);
    b.Field("label", &Gauge::label);
    b.Field("needle", &Gauge::needle);
    b.Field("display", &Gauge::display);
    b.Field("marks", &Gauge::marks);
    b.Field("beep", &Gauge::beep);
    b.Field("spawn", &Gauge::spawn);
    b.Op("Fill", &Gauge::Fill);
    b.Op("Set", &Gauge::Set);
  }
  void Fill() { ++fills; }
  void Set(int v) { level = v; }
  int level = 0;
  float rate = 0;
  std::string label;
  // Content gives a path from the root object, such as "Dash/Needle".
  host::Ref<host::GameObject> needle;
  // Written as the path of an object, like needle, but it resolves to the Text on that object; an
  // object without a Text is refused.
  host::Ref<host::Text> display;
  // A null in the list keeps its place as an empty reference.
  std::vector<host::Ref<host::GameObject>> marks;
  // Content gives just the clip's name; the length comes from the clips of the game file.
  host::AudioClip beep;
  // Refers to a template by name and owns nothing; null until content sets it.
  const host::Prefab* spawn = nullptr;
  int fills = 0;
};

class ContentTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep the directories of tests that run at the same time
  // apart. The directory is removed first because a run that was killed may have left files there
  // under the same id.
  ContentTest() {
    // A registry of the fixture's own, so Gauge does not get into the one the game's classes use.
    classes_.Add<Gauge>();
    dir_ = std::filesystem::temp_directory_path() /
           ("busgame-content-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // Runs after a failed assertion as well, so a failing test leaves no files behind.
  ~ContentTest() override { std::filesystem::remove_all(dir_); }

  // Creates the folders of a nested name first. The stream is a temporary that closes at the end
  // of the statement, so the text is on disk before Load reads it, and writing a name again
  // replaces the old text, which the loops over cases depend on.
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    std::ofstream(dir_ / name) << text;
  }
  // A game file with one scene, one template and one clip.
  void WriteGame(const std::string& scene,
                 const std::string& tmpl = R"({"objects": [{"name": "Bus"}]})") {
    // City is scene 0. Other tests use the names given here: the clip Beep with length 0.5, the
    // material Sky and the template Bus.
    Write("game.json", R"({"scenes": [{"name": "City", "file": "city.json"}],
      "templates": [{"name": "Bus", "file": "bus.json"}],
      "materials": {"Sky": {"color": "#ff0000"}}, "clips": {"Beep": 0.5}})");
    Write("city.json", scene);
    Write("bus.json", tmpl);
  }
  // Clears the last message first, so that a case in a loop cannot pass on the error of the case
  // before it. Returns null when the content is refused.
  std::shared_ptr<runtime::ContentLibrary> Load() {
    error_.clear();
    return runtime::ContentLibrary::Load(dir_, classes_, error_);
  }

  host::ClassRegistry classes_;
  std::filesystem::path dir_;
  std::string error_;
};

TEST_F(ContentTest, BuildsObjectsComponentsFieldsAndReferences) {
  WriteGame(R"({"objects": [
    {"name": "Dash", "tag": "HUD", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Gauge", "level": 7, "rate": 0.5, "label": "fuel",
                     "needle": "Dash/Needle", "display": "Dash/Readout",
                     "marks": ["Dash/Needle", null], "beep": "Beep", "spawn": "Bus"}],
     "children": [
       {"name": "Needle", "active": false},
       {"name": "Readout", "components": [{"type": "Text", "text": "42"}]},
       {"name": "Press", "components": [{"type": "Button",
          "onClick": [{"target": "Dash", "component": "Gauge", "operation": "Set", "arg": 9}]}]}
     ]}
  ]})");
  auto lib = Load();
  ASSERT_TRUE(lib) << error_;
  runtime::MemoryPrefs prefs;
  // The prefs are declared before the world that is given them, so they are destroyed after it.
  runtime::World world({}, lib->MakeSceneSource(), prefs);
  world.MakeCurrent();
  world.LoadNow(0);
  host::GameObject* dash = world.Find("Dash");
  ASSERT_TRUE(dash);
  EXPECT_EQ(dash->tag(), "HUD");
  EXPECT_FLOAT_EQ(dash->transform().position().z, 3);
  // The yaw is worked out from the stored rotation, so it is compared with a small tolerance.
  EXPECT_NEAR(dash->transform().rotation().Yaw(), 90, 1e-3);
  auto* g = dash->GetComponent<Gauge>();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->level, 7);
  EXPECT_FLOAT_EQ(g->rate, 0.5f);
  EXPECT_EQ(g->label, "fuel");
  ASSERT_TRUE(g->needle.get());
  EXPECT_EQ(g->needle->name(), "Needle");
  // A reference resolves even though its target starts inactive.
  EXPECT_FALSE(g->needle->activeSelf());
  ASSERT_TRUE(g->display.get());
  EXPECT_EQ(g->display->text(), "42");
  ASSERT_EQ(g->marks.size(), 2u);
  EXPECT_TRUE(g->marks[0].get());
  EXPECT_FALSE(g->marks[1].get());
  EXPECT_EQ(g->beep.name, "Beep");
  EXPECT_DOUBLE_EQ(g->beep.length, 0.5);
  ASSERT_TRUE(g->spawn);
  EXPECT_EQ(g->spawn->name(), "Bus");
  // Children keep the order of the file: Needle is 0, Readout 1 and Press 2.
  auto* button = dash->child(2)->GetComponent<host::Button>();
  ASSERT_TRUE(button);
  ASSERT_EQ(button->onClick.size(), 1u);
  // The path "Dash" in the file has become the id of the built object.
  EXPECT_EQ(button->onClick[0].target, dash->id());
  EXPECT_EQ(button->onClick[0].operation, "Set");
  EXPECT_EQ(button->onClick[0].arg.number, 9);
}

// The template refers to its wheel as "Bus/Wheel", by the template's own root name, while its
// copies are called BusA and BusB. The path must still lead into the copy that holds the
// reference.
TEST_F(ContentTest, TemplateCopiesKeepTheirOwnReferences) {
  WriteGame(
      R"({"objects": [
      {"template": "Bus", "name": "BusA", "position": [5, 0, 0]},
      {"template": "Bus", "name": "BusB"}]})",
      R"({"objects": [{"name": "Bus", "components": [{"type": "Gauge", "needle": "Bus/Wheel"}],
                 "children": [{"name": "Wheel"}]}]})");
  auto lib = Load();
  ASSERT_TRUE(lib) << error_;
  runtime::MemoryPrefs prefs;
  runtime::World world({}, lib->MakeSceneSource(), prefs);
  world.MakeCurrent();
  world.LoadNow(0);
  for (const char* name : {"BusA", "BusB"}) {
    host::GameObject* bus = world.Find(name);
    ASSERT_TRUE(bus) << name;
    auto* g = bus->GetComponent<Gauge>();
    ASSERT_TRUE(g && g->needle.get()) << name;
    // Comparing the parent tells the two wheels apart: both have the same name, and a reference
    // shared between the copies would fail for one of them.
    EXPECT_EQ(g->needle->parent(), bus) << name;
  }
  // The position written beside "template" applies to that copy.
  EXPECT_FLOAT_EQ(world.Find("BusA")->transform().position().x, 5);
}

// Each bad scene is refused with the file and the place in it.
TEST_F(ContentTest, RefusesBadFilesWithTheirPlace) {
  struct Case {
    const char* scene;
    // The file and the place in it, as they stand in the error: line and column for a syntax
    // error, a path of keys and indexes for the rest.
    const char* place;
    const char* message;
  };
  // Most cases change one thing in an otherwise good scene, so the message can be tied to it. In
  // the first, the comma is column 26 and the brace that may not follow it is column 27. The level
  // 3000000000 is whole but beyond 2147483647, the largest 32-bit int, so it gets a message other
  // than the one for 1.5.
  const Case cases[] = {
      {R"({"objects": [{"name": "A",}]})", "city.json: 1:27", "syntax error"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "city.json: /objects/0", "colour"},
      {R"({"objects": [{"tag": "x"}]})", "city.json: /objects/0", "missing key \"name\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gage"}]}]})",
       "city.json: /objects/0/components/0/type", "Gage"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "levle": 1}]}]})",
       "city.json: /objects/0/components/0/levle", "no field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": 1.5}]}]})",
       "city.json: /objects/0/components/0/level", "whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "level": 3000000000}]}]})",
       "city.json: /objects/0/components/0/level", "int range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "needle": "A/Nope"}]}]})",
       "city.json: /objects/0/components/0/needle", "no object \"A/Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "display": "A"}]}]})",
       "city.json: /objects/0/components/0/display", "has no Text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "beep": "Boop"}]}]})",
       "city.json: /objects/0/components/0/beep", "no clip"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gauge", "spawn": "Car"}]}]})",
       "city.json: /objects/0/components/0/spawn", "no template"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick":
         [{"component": "Gauge", "operation": "Empty"}]}]}]})",
       "city.json: /objects/0/components/0/onClick/0/operation", "no operation \"Empty\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick":
         [{"component": "Gauge", "operation": "Set"}]}]}]})",
       "city.json: /objects/0/components/0/onClick/0", "takes a whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick":
         [{"component": "GameObject", "operation": "Destroy"}]}]}]})",
       "city.json: /objects/0/components/0/onClick/0/operation", "only the operation"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick":
         [{"component": "GameObject", "operation": "SetActive", "arg": 2}]}]}]})",
       "city.json: /objects/0/components/0/onClick/0", "1 (show) or 0 (hide)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Image", "fill": 2}]}]})",
       "city.json: /objects/0/components/0/fill", "between 0 and 1"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Animator", "states":
         [{"name": "Idle", "length": 1, "events": [{"time": 0.5, "operation": "Explode"}]}]}]}]})",
       "city.json: /objects/0/components/0/states/0/events/0", "Explode"},
      {R"({"objects": [{"template": "Truck"}]})", "city.json: /objects/0/template", "no template"},
      // Built-in components, read by their declarations.
      {R"({"objects": [{"name": "A", "components": [{"type": "Collider", "radius": 1}]}]})",
       "city.json: /objects/0/components/0/radius",
       "unknown key \"radius\" (a Collider has type, center, size, isTrigger, enabled)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Image", "size": 1}]}]})",
       "city.json: /objects/0/components/0/size", "(an Image has type, rect,"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Collider", "isTrigger": 1}]}]})",
       "city.json: /objects/0/components/0/isTrigger", "expected true or false, got a number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 1.5}]}]})",
       "city.json: /objects/0/components/0/fontSize", "whole number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Text", "rect": {"x": 1}}]}]})",
       "city.json: /objects/0/components/0/rect", "missing key \"y\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "RigidBody",
         "constraints": "frozen"}]}]})",
       "city.json: /objects/0/components/0/constraints",
       "\"frozen\" is not one of none, position, rotation, all"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Canvas", "mode": 1}]}]})",
       "city.json: /objects/0/components/0/mode", "expected a string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "volume": -1}]}]})",
       "city.json: /objects/0/components/0/volume", "must not be negative"},
      {R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "Boop"}]}]})",
       "city.json: /objects/0/components/0/clip", "no clip \"Boop\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Renderer", "material": "Rust"}]}]})",
       "city.json: /objects/0/components/0/material", "no material \"Rust\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Slider", "minValue": 2,
         "maxValue": 1}]}]})",
       "city.json: /objects/0/components/0", "maxValue is below minValue"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Animator",
         "states": [{"name": "Idle"}], "transitions": [{"trigger": "go", "to": "Run"}]}]}]})",
       "city.json: /objects/0/components/0", "unknown state \"Run\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Animator",
         "transitions": [{"to": "Idle"}]}]}]})",
       "city.json: /objects/0/components/0/transitions/0", "either a trigger or a bool"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Route", "points": [[1, 2]]}]}]})",
       "city.json: /objects/0/components/0/points/0", "[x, y, z]"},
  };
  // The checks are not fatal, so one wrong message does not hide the cases after it.
  for (const Case& c : cases) {
    WriteGame(c.scene);
    EXPECT_FALSE(Load()) << c.scene;
    // Joining the directory and the place gives the start of the expected error, full path
    // included. It is searched for, not compared whole, so "/objects/0" would also match a place
    // deeper in that object.
    EXPECT_NE(error_.find((dir_ / c.place).string()), std::string::npos)
        << c.scene << "\n  error: " << error_;
    EXPECT_NE(error_.find(c.message), std::string::npos) << c.scene << "\n  error: " << error_;
  }
}

// Every plain field a built-in component declares is a content key: a value written under it
// is what the declaration reads back from the built component (and differs from the default).
TEST_F(ContentTest, EveryDeclaredBuiltInFieldIsReadFromItsKey) {
  // Builds one scene with an object for each built-in class, choosing a value for each plain field
  // by its kind. A field added to a declaration is thus covered without a change here, as long as
  // its kind is handled in both switches.
  std::string components;
  std::map<std::string, std::map<std::string, std::string>> written;  // class, field: JSON
  for (const auto& [name, info] : host::Components().all()) {
    // A new component shows the defaults, so that a value can be picked that differs from them.
    std::unique_ptr<host::Component> fresh = info->create();
    std::string keys;
    for (const host::FieldInfo& f : info->fields) {
      const host::Value was = f.get(*fresh);
      std::string json;
      switch (f.kind) {
        case host::ValueKind::Int:
          json = f.list ? "[3]" : "3";
          break;
        case host::ValueKind::Float:
          // A default of 0.25 would hide a key that was not read, so 0.5 is written then. Both are
          // exact in binary, which makes the plain comparison sound.
          json = was.number == 0.25 ? "0.5" : "0.25";
          break;
        case host::ValueKind::Bool:
          // The opposite of the default, so a flag that was not read is noticed.
          json = was.flag ? "false" : "true";
          break;
        case host::ValueKind::String:
        case host::ValueKind::Sprite:
          json = "\"probe\"";
          break;
        case host::ValueKind::Word:
          // The last word of the list; the check after loading also demands that it is not the
          // default.
          json = "\"" + f.words.back() + "\"";
          break;
        case host::ValueKind::Vec3:
          json = f.list ? "[[1, 2, 3]]" : "[1, 2, 3]";
          break;
        case host::ValueKind::Color:
          json = "\"#ff0000\"";
          break;
        case host::ValueKind::Rect:
          json = R"({"x": 1, "y": 2, "w": 3, "h": 4})";
          break;
        case host::ValueKind::Clip:
          json = "\"Beep\"";
          break;
        case host::ValueKind::Material:
          json = "\"Sky\"";
          break;
        default:
          // Goes on with the next field of the outer loop, so neither a key nor an entry in
          // written is made.
          continue;  // bindings, states and transitions have tests of their own
      }
      keys += ", \"" + f.name + "\": " + json;
      written[name][f.name] = json;
    }
    // The object is named after its class, so that it can be found by that name in the world.
    components += std::string(components.empty() ? "" : ",\n") + R"({"name": ")" + name +
                  R"(", "components": [{"type": ")" + name + "\"" + keys + "}]}";
  }
  // An entry appears with the first plain field of a class, so this fails if a class has none and
  // would otherwise go untested without notice.
  ASSERT_EQ(written.size(), host::Components().all().size());
  WriteGame(R"({"objects": [)" + components + "]}");
  auto lib = Load();
  ASSERT_TRUE(lib) << error_;
  runtime::MemoryPrefs prefs;
  runtime::World world({}, lib->MakeSceneSource(), prefs);
  world.MakeCurrent();
  world.LoadNow(0);
  for (const auto& [name, fields] : written) {
    const host::ClassInfo* info = host::Components().Find(name);
    host::GameObject* o = world.Find(name);
    ASSERT_TRUE(o) << name;
    host::Component* c = nullptr;
    // The class is known here just as a string, so the component is found by its type name and not
    // through GetComponent.
    for (auto& own : o->components())
      if (own->TypeName() == name) c = own.get();
    ASSERT_TRUE(c) << name;
    std::unique_ptr<host::Component> fresh = info->create();
    for (const auto& [field, json] : fields) {
      const host::FieldInfo* f = info->FindField(field);
      const host::Value have = f->get(*c);
      const host::Value was = f->get(*fresh);
      // Names the class, the field and the written JSON, since a failure inside these loops would
      // not tell which one it was.
      const std::string where = name + "." + field + " = " + json;
      switch (f->kind) {
        case host::ValueKind::Int:
          if (f->list) {
            ASSERT_EQ(have.items.size(), 1u) << where;
            EXPECT_EQ(have.items[0].number, 3) << where;
          } else {
            EXPECT_EQ(have.number, 3) << where;
          }
          break;
        case host::ValueKind::Float:
          EXPECT_NE(have.number, was.number) << where;
          // The same choice as when the key was written: 0.5 if the default is 0.25, otherwise
          // 0.25.
          EXPECT_FLOAT_EQ(static_cast<float>(have.number), was.number == 0.25 ? 0.5f : 0.25f)
              << where;
          break;
        case host::ValueKind::Bool:
          // The file holds the opposite of the default, so differing from the default means it was
          // read.
          EXPECT_NE(have.flag, was.flag) << where;
          break;
        case host::ValueKind::String:
        case host::ValueKind::Sprite:
          EXPECT_EQ(have.text, "probe") << where;
          break;
        case host::ValueKind::Word:
          EXPECT_EQ(have.text, f->words.back()) << where;
          EXPECT_NE(was.text, f->words.back()) << where;
          break;
        case host::ValueKind::Vec3:
          if (f->list) {
            ASSERT_EQ(have.items.size(), 1u) << where;
            // One item of [[1, 2, 3]]; its z is the third number.
            EXPECT_FLOAT_EQ(have.items[0].vec.z, 3) << where;
          } else {
            EXPECT_FLOAT_EQ(have.vec.y, 2) << where;
          }
          break;
        case host::ValueKind::Color:
          // "#ff0000" is full red and no green, on a scale from 0 to 1.
          EXPECT_FLOAT_EQ(have.color.r, 1) << where;
          EXPECT_FLOAT_EQ(have.color.g, 0) << where;
          break;
        case host::ValueKind::Rect:
          EXPECT_EQ(have.rect, (host::Rect{1, 2, 3, 4})) << where;
          break;
        case host::ValueKind::Clip:
          EXPECT_EQ(have.text, "Beep") << where;
          // The length is not in the scene; it shows that the name was looked up among the game
          // file's clips.
          EXPECT_DOUBLE_EQ(have.clipLength, 0.5) << where;
          break;
        case host::ValueKind::Material:
          ASSERT_TRUE(have.material) << where;
          EXPECT_EQ(have.material->name(), "Sky") << where;
          break;
        default:
          break;
      }
    }
  }
}

// A declared field reads and writes the component itself, and refuses what content refuses.
TEST(BuiltInDeclarations, SetAndGetRoundTripThroughTheComponent) {
  host::Slider slider;
  const host::ClassInfo& info = host::ClassInfoOf<host::Slider>();
  host::Value v;
  v.kind = host::ValueKind::Float;
  v.number = 0.75;
  // A set that works returns an empty string; a refusal returns the message.
  ASSERT_EQ(info.FindField("value")->set(slider, v), "");
  EXPECT_FLOAT_EQ(slider.value(), 0.75f);
  EXPECT_DOUBLE_EQ(info.FindField("value")->get(slider).number, 0.75);
  // A rule between two fields belongs to check, which looks at the whole component: the range is
  // now upside down though the field was assigned directly.
  slider.maxValue = -1;
  EXPECT_NE(info.check(slider), "");

  host::RigidBody body;
  const host::FieldInfo* constraints =
      host::ClassInfoOf<host::RigidBody>().FindField("constraints");
  host::Value word;
  word.kind = host::ValueKind::Word;
  word.text = "rotation";
  ASSERT_EQ(constraints->set(body, word), "");
  // The word is turned into the enum value on the way in and back into the same word on the way
  // out.
  EXPECT_EQ(body.constraints, host::Constraints::FreezeRotation);
  EXPECT_EQ(constraints->get(body).text, "rotation");
  word.text = "frozen";
  EXPECT_NE(constraints->set(body, word), "");
  // A refused word leaves the constraint that was set before.
  EXPECT_EQ(body.constraints, host::Constraints::FreezeRotation);
  // The value is reused and its kind is still Float, so just the number changes.
  v.number = -1;
  EXPECT_EQ(host::ClassInfoOf<host::RigidBody>().FindField("drag")->set(body, v),
            "must not be negative");
  EXPECT_FLOAT_EQ(body.drag, 0);

  host::Image image;
  v.number = 1.5;
  EXPECT_NE(host::ClassInfoOf<host::Image>().FindField("fill")->set(image, v), "");
  // The refused 1.5 has not changed the fill amount, which is still 1.
  EXPECT_FLOAT_EQ(image.fillAmount(), 1);
}

// The faults here lie in game.json itself or in the files it lists, so a whole game file is
// written for each case.
TEST_F(ContentTest, RefusesABadGameFile) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"scenes": []})", "at least one scene"},
      {R"({"scenes": [{"name": "A", "file": "../outside.json"}]})", "inside it"},
      {R"({"scenes": [{"name": "A", "file": "missing.json"}]})", "missing.json: cannot be read"},
      {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "a.json"}]})",
       "named twice"},
  };
  for (const auto& [game, message] : cases) {
    Write("game.json", game);
    // The duplicate case lists a.json twice; with a good file there, the repeated name is what is
    // left to refuse.
    Write("a.json", R"({"objects": []})");
    EXPECT_FALSE(Load()) << game;
    EXPECT_NE(error_.find(message), std::string::npos) << game << "\n  error: " << error_;
  }
}

TEST(Content, TheGamesOwnContentLoads) {
  // Comes before the load, which looks up component types in the registry passed to it.
  game::RegisterGameClasses();
  std::string error;
  auto lib = runtime::ContentLibrary::Load(BUSGAME_SOURCE_CONTENT, host::Classes(), error);
  ASSERT_TRUE(lib) << error;
  // Fatal, because the next line asks for scene 1.
  ASSERT_GE(lib->sceneCount(), 2);
  EXPECT_EQ(lib->sceneName(1), "MainMenu");
}

}  // namespace
