/*
 * Loads a game's content from a folder of JSON files into a ContentLibrary and offers its scenes
 * through a SceneSource. The game file comes first, with its materials, clips and config, then the
 * templates in list order, then the scenes; each stage looks names up in what earlier stages
 * stored. An object file becomes a flat ObjectTable whose parent and child links are indices, and
 * whose components hold a make function and settings to apply on a build. References between
 * objects are noted while reading, resolved to indices at the end of the file, and turned into
 * pointers or ids at build time. The first fault ends the load, and Load reports it as one line of
 * text.
 */
#include "runtime/content/library.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "runtime/content/tiled_map.h"
#include "runtime/controls.h"

namespace runtime {

using content::ComponentDesc;
using content::Failure;
using content::Json;
using content::Node;
using content::ObjectDesc;
using content::ObjectTable;

namespace {

// Presents a loaded library to the scene system. It shares ownership of the library, so the
// materials and templates it returns as raw pointers stay valid at least as long as this source
// does. An unknown material or template name gives nullptr.
class LibrarySceneSource final : public SceneSource {
 public:
  explicit LibrarySceneSource(std::shared_ptr<ContentLibrary> lib) : lib_(std::move(lib)) {}
  int Count() const override { return lib_->sceneCount(); }
  std::string NameAt(int position) const override { return lib_->sceneName(position); }
  void Build(World& world, int position) override {
    lib_->sceneTable(position).Build(world, nullptr);
  }
  host::Material* FindMaterial(std::string_view name) override {
    auto it = lib_->assets().materials.find(name);
    return it == lib_->assets().materials.end() ? nullptr : it->second.get();
  }
  const host::Prefab* FindPrefab(std::string_view name) override {
    auto it = lib_->assets().templates.find(name);
    return it == lib_->assets().templates.end() ? nullptr : it->second.get();
  }

 private:
  std::shared_ptr<ContentLibrary> lib_;
};

// A file's failure as the one line the loader reports.
struct FileFailure {
  // Not derived from Failure, so a Guard around an outer file lets it through unchanged. That is
  // how a fault in a map keeps the map's name although the map is read in the middle of an object
  // file.
  std::filesystem::path file;
  Failure failure;
};

// The limits of the content (docs/content-format.md, "Limits"), far above the game's own: its
// biggest file is 67 KB, its objects nest 6 deep, its biggest template makes 35 objects and its
// biggest scene 304.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
// ReadObject tests this before it goes down to the children, so it also bounds that method's
// recursion.
constexpr int kMaxObjectDepth = 100;
// Counted on the template's finished table, so objects copied from other templates and those made
// by maps are included.
constexpr std::size_t kMaxTemplateObjects = 10000;
// Tested by CheckRoom before objects are appended, so a file is refused before its table outgrows
// the limit.
constexpr std::size_t kMaxFileObjects = 100000;

// A regular file's text (a device, a pipe or a folder is not read); a file bigger than the limit
// is refused without being read.
std::string ReadText(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(st)) throw FileFailure{path, {"", "cannot be read"}};
  if (!std::filesystem::is_regular_file(st)) throw FileFailure{path, {"", "is not a regular file"}};
  // Both size checks use this: the one on the size the file system reports and the one on the
  // bytes actually read.
  const auto tooBig = [&path](std::uintmax_t bytes) {
    return FileFailure{path,
                       {"", "is larger than 16 MiB (" + std::to_string(bytes) + " bytes or more)"}};
  };
  // If the size cannot be had, the file is not refused here; the reading loop below applies the
  // same limit by itself.
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes)
    throw tooBig(size);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileFailure{path, {"", "cannot be read"}};
  // Read in pieces up to one byte past the limit: the file may have grown since.
  std::string text;
  char buffer[1 << 16];
  // The last read usually comes up short and sets the stream's fail state, yet its bytes count,
  // hence the gcount test. A file of 70000 bytes gives 65536, then 4464 with a failed read, then a
  // read of 0 that ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Tested after each piece, so the text in memory passes the limit by one buffer at most.
    if (text.size() > kMaxFileBytes) throw tooBig(text.size());
  }
  return text;
}

// How deep an object of a table lies (a root is 1).
int DepthOf(const ObjectTable& table, int index) {
  // Counts the object itself and then each parent up to the root, whose parent is negative. With
  // parents -1, 0, 1 the object at index 2 has depth 3; a negative index gives 0.
  int depth = 0;
  for (; index >= 0; index = table.objects[static_cast<std::size_t>(index)].parent) ++depth;
  return depth;
}

// The depth of a table's deepest object.
int HeightOf(const ObjectTable& table) {
  // One forward pass is enough because a parent stands before its children in the table:
  // ReadObject, CopyTemplate and ReadMap all append below an object that is already there. Parents
  // -1, 0, 1, 0 give the depths 1, 2, 3, 2 and a height of 3. Any new way of adding objects has to
  // keep this order.
  std::vector<int> depth(table.objects.size());
  int height = 0;
  for (std::size_t i = 0; i < table.objects.size(); ++i) {
    const int parent = table.objects[i].parent;
    depth[i] = parent < 0 ? 1 : depth[static_cast<std::size_t>(parent)] + 1;
    height = std::max(height, depth[i]);
  }
  return height;
}

// Shared by the three places that can deepen a table: a plain object, a template copy and a map.
std::string ObjectDepthMessage() {
  return "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels";
}

// Refuses at n one object more, or `more`, past the objects a file may hold.
void CheckRoom(const Node& n, const ObjectTable& table, std::size_t more) {
  // Exactly the limit is allowed. A table of 99990 objects takes 10 more, but a template of 35 is
  // refused there before any of it is appended.
  if (table.objects.size() + more > kMaxFileObjects)
    n.Fail("the file would make more than " + std::to_string(kMaxFileObjects) +
           " objects, templates and maps included");
}

// A reference to an object of the table being read, by its path of names from one of the
// table's roots ("Canvas/Panel/Title"), resolved once the whole file has been read.
struct PendingRef {
  std::string path;
  // Where the reference stood in its file, kept because the failure may be found long after that
  // spot was read.
  std::string place;
  std::string refType;         // "GameObject" or the component class the field wants
  std::filesystem::path file;  // a map file the reference was read from; empty: the table's own
};

}  // namespace

// Reads the whole library; every method throws FileFailure on the first fault.
class ContentReader {
 public:
  ContentReader(ContentLibrary& lib, const host::ClassRegistry& classes)
      : lib_(lib), classes_(classes) {}

  // Materials and clips have to be stored before any object file is read, since Clip and Material
  // look names up at once and fail on unknown ones. Both file lists are checked in full before the
  // first template or scene is opened.
  void ReadGame() {
    const std::filesystem::path file = lib_.dir_ / "game.json";
    Json doc = Parse(file);
    Node root(doc, "");
    Guard(file, [&] {
      root.Keys("the game file", {"scenes", "templates", "materials", "clips", "config"});
      if (auto m = root.Find("materials")) ReadMaterials(*m);
      if (auto c = root.Find("clips")) ReadClips(*c);
      if (auto c = root.Find("config")) {
        if (!c->json().is_object()) c->Fail("expected an object");
        lib_.config_ = c->json();
      }
    });
    // Templates in their order (a template may use the ones before it), then the scenes.
    std::vector<std::pair<std::string, std::filesystem::path>> templates;
    std::vector<std::pair<std::string, std::filesystem::path>> scenes;
    Guard(file, [&] {
      if (auto t = root.Find("templates")) templates = ReadFileList(*t, "template");
      scenes = ReadFileList(root.Get("scenes"), "scene");
      if (scenes.empty()) root.Get("scenes").Fail("the game needs at least one scene");
    });
    // A template enters the library only once its own table is complete. One that names itself or
    // a later template therefore finds nothing, so copies cannot form a cycle.
    for (auto& [name, path] : templates) {
      auto t = std::make_unique<content::Template>(name);
      t->table = ReadTable(path);
      // CopyTemplate relies on the single root: it lies at index 0, so the first object of a copy
      // is the copy's root, and the whole copy hangs from one parent.
      if (t->table.roots.size() != 1)
        throw FileFailure{path, {"/objects", "a template has exactly one root object"}};
      if (t->table.objects.size() > kMaxTemplateObjects)
        throw FileFailure{
            path,
            {"/objects/0", "template \"" + name + "\" makes " +
                               std::to_string(t->table.objects.size()) + " objects (at most " +
                               std::to_string(kMaxTemplateObjects) +
                               " from one template, its copies of others included)"}};
      // Kept so that CopyTemplate can test the depth of a copy without walking the template's tree
      // again.
      heights_[name] = HeightOf(t->table);
      // The map holds a pointer to the template, so the address that Prefab fields take from it in
      // ReadValue stays the same while more templates are added.
      lib_.assets_.templates.emplace(name, std::move(t));
    }
    for (auto& [name, path] : scenes) lib_.scenes_.push_back({name, ReadTable(path)});
  }

 private:
  // Runs f and ties a Failure, which knows only a place inside a document, to the file that
  // document came from. Calls can nest: the innermost Guard names the file, because a FileFailure
  // is not caught again.
  template <class F>
  void Guard(const std::filesystem::path& file, F&& f) {
    try {
      f();
    } catch (const Failure& e) {
      throw FileFailure{file, e};
    }
  }

  Json Parse(const std::filesystem::path& file) {
    std::string text = ReadText(file);
    // Counted per reading, before the text is parsed, and map files count too. A map used by two
    // objects is read twice and counts twice.
    ++lib_.files_;
    try {
      return content::ParseJson(text);
    } catch (const Failure& e) {
      throw FileFailure{file, e};
    }
  }

  // Each entry starts as a default material with its name; only the colour and the floats present
  // in the file are set on it.
  void ReadMaterials(const Node& n) {
    for (auto& [name, m] : n.Members()) {
      m.Keys("a material", {"color", "floats"});
      auto mat = std::make_unique<host::Material>(name);
      if (auto c = m.Find("color")) mat->SetColor(c->Color());
      if (auto f = m.Find("floats"))
        for (auto& [prop, v] : f->Members()) mat->SetFloat(prop, v.Float());
      lib_.assets_.materials.emplace(name, std::move(mat));
    }
  }

  // A clip here is a name with a length in the game file; no sound file is opened.
  void ReadClips(const Node& n) {
    for (auto& [name, len] : n.Members())
      lib_.assets_.clips[name] = host::AudioClip{name, len.NonNegative()};
  }

  // [{"name": N, "file": F}, ...] with unique names and files relative to the content folder.
  std::vector<std::pair<std::string, std::filesystem::path>> ReadFileList(const Node& n,
                                                                          std::string_view what) {
    std::vector<std::pair<std::string, std::filesystem::path>> out;
    std::set<std::string> names;
    for (const Node& item : n.Items()) {
      item.Keys(what, {"name", "file"});
      const std::string& name = item.Get("name").String();
      if (name.empty()) item.Get("name").Fail("a name cannot be empty");
      // insert reports false in its second member when the name is already in the set, which is
      // how a repeat is noticed.
      if (!names.insert(name).second) item.Get("name").Fail("\"" + name + "\" is named twice");
      const std::string& rel = item.Get("file").String();
      std::filesystem::path p(rel);
      // Two dots are refused anywhere in the text, not just as a folder step, so a file named
      // "a..b.json" is turned down as well.
      if (p.is_absolute() || rel.find("..") != std::string::npos)
        item.Get("file").Fail("a file is named relative to the content folder, inside it");
      out.emplace_back(name, lib_.dir_ / p);
    }
    return out;
  }

  // ------------------------------------------------------------------ object files

  ObjectTable ReadTable(const std::filesystem::path& file) {
    Json doc = Parse(file);
    ObjectTable table;
    table.file = file;
    Guard(file, [&] {
      Node root(doc, "");
      root.Keys("an object file", {"objects"});
      // ReadObject, ReadMap, CopyTemplate and Ref work on this table through the member, so it has
      // to be set before the first object is read. Pending references hold paths within one table,
      // hence the fresh list for each file.
      table_ = &table;
      pending_.clear();
      for (const Node& o : root.Get("objects").Items()) table.roots.push_back(ReadObject(o, -1));
      // Has to wait for the last object: a reference may name an object, or want a component, that
      // comes later in the file.
      ResolveRefs();
      table_ = nullptr;
    });
    return table;
  }

  // Appends the object with everything below it and returns its index, with parent -1 for a root.
  // The order within it is fixed: the object itself or its template copy, then its own values, its
  // components, its children and last its map.
  int ReadObject(const Node& n, int parent) {
    static const std::vector<std::string_view> kKeys = {
        "name",  "tag",        "active",   "position", "rotation",
        "scale", "components", "children", "template", "map"};
    n.Keys("an object", kKeys);
    // Taken before anything is appended. The new object, or the root of the template copy, lands
    // exactly here.
    const int index = static_cast<int>(table_->objects.size());
    const int depth = (parent < 0 ? 0 : DepthOf(*table_, parent)) + 1;
    if (depth > kMaxObjectDepth) n.Fail(ObjectDepthMessage());
    if (auto t = n.Find("template")) {
      CopyTemplate(*t, parent, depth);
    } else {
      CheckRoom(n, *table_, 1);
      table_->objects.emplace_back();
      table_->objects.back().name = n.Get("name").String();
      table_->objects.back().parent = parent;
    }
    // CopyTemplate sets the parent link of the copy's root but not the parent's list of children,
    // so this one line serves both cases.
    if (parent >= 0) table_->objects[static_cast<std::size_t>(parent)].children.push_back(index);
    {
      // The reference lives in this small block only. Reading children or a map appends to the
      // vector and may move its storage, which would leave d dangling.
      ObjectDesc& d = table_->objects[static_cast<std::size_t>(index)];
      // For a template copy, the values present here replace those of the copied root and the
      // absent ones keep the template's. Position, rotation and scale are replaced whole, not
      // combined with the template's.
      if (auto v = n.Find("name")) d.name = v->String();
      if (d.name.empty()) n.Get("name").Fail("an object's name cannot be empty");
      if (auto v = n.Find("tag")) d.tag = v->String();
      if (auto v = n.Find("active")) d.active = v->Bool();
      if (auto v = n.Find("position")) d.position = v->Vec3();
      if (auto v = n.Find("rotation")) d.rotation = host::Quat::Euler(v->Vec3());
      if (auto v = n.Find("scale")) d.scale = v->Vec3();
    }
    if (auto cs = n.Find("components"))
      for (const Node& c : cs->Items()) {
        ComponentDesc desc = ReadComponent(c, index);
        // Appended, so on a template copy the components written here come after the ones the
        // template's root brought along.
        table_->objects[static_cast<std::size_t>(index)].components.push_back(std::move(desc));
      }
    if (auto ch = n.Find("children"))
      for (const Node& c : ch->Items()) ReadObject(c, index);
    if (auto m = n.Find("map")) ReadMap(*m, index);
    return index;
  }

  // ------------------------------------------------------------------ maps

  // A map of the editor: its objects become children of the owner, after the owner's own.
  void ReadMap(const Node& n, int owner) {
    const std::string& rel = n.String();
    std::filesystem::path p(rel);
    // This failure and the two below belong to the object file that names the map, so they are
    // raised on n; faults inside the map go through a Guard with the map's file.
    if (rel.empty() || p.is_absolute() || rel.find("..") != std::string::npos)
      n.Fail("a map is named relative to the content folder, inside it");
    const std::filesystem::path file = lib_.dir_ / p;
    Json doc = Parse(file);
    content::TiledMap map;
    Guard(file, [&] { map = content::ReadTiledMap(doc); });
    if (!map.objects.empty()) {
      CheckRoom(n, *table_, map.objects.size());
      // Map objects all become direct children of the owner, so one level is all they can add. An
      // owner at depth 100 can still name an empty map.
      if (DepthOf(*table_, owner) + 1 > kMaxObjectDepth) n.Fail(ObjectDepthMessage());
    }
    // From the ids used in the map to indices in the table, which differ because the table already
    // holds other objects.
    std::map<int, int> byId;
    std::vector<int> indices;
    // All objects are made before any component is read, so a property can refer by id to an
    // object that comes later in the map.
    for (const content::MapObject& m : map.objects) {
      const int index = static_cast<int>(table_->objects.size());
      ObjectDesc d;
      d.name = m.name;
      d.tag = m.tag;
      d.active = m.active;
      d.position = m.position;
      d.rotation = host::Quat::Euler(0, m.yaw, 0);
      d.parent = owner;
      table_->objects.push_back(std::move(d));
      // The owner is looked up by index on each turn because the push_back above may have moved
      // the objects.
      table_->objects[static_cast<std::size_t>(owner)].children.push_back(index);
      byId[m.id] = index;
      indices.push_back(index);
    }
    Guard(file, [&] {
      // While this is set, ReadValue takes a whole number in an object field as a map id. refFile_
      // likewise makes Ref mark path references with the map file, so that ResolveRefs blames the
      // right file.
      mapIds_ = &byId;
      refFile_ = file;
      idChecks_.clear();
      // MapComponents gets a reference into the table, which holds because nothing it calls
      // appends objects.
      for (std::size_t i = 0; i < map.objects.size(); ++i)
        MapComponents(map.objects[i], table_->objects[static_cast<std::size_t>(indices[i])]);
      mapIds_ = nullptr;
      refFile_.clear();
      // The component a reference wants can be tested only now that each object of the map has its
      // components. Path references from the map are not in this list; they wait for ResolveRefs.
      for (const auto& [target, refType, place] : idChecks_) {
        if (refType == "GameObject") continue;
        bool has = false;
        for (const ComponentDesc& c : table_->objects[static_cast<std::size_t>(target)].components)
          has = has || c.type == refType;
        if (!has)
          throw Failure{place, "object \"" +
                                   table_->objects[static_cast<std::size_t>(target)].name +
                                   "\" has no " + refType};
      }
    });
  }

  // Wraps a configured component as a prototype. The closure shares ownership of it, so copies of
  // the description in other tables use the same prototype, and each build gets a fresh component
  // copied from it.
  template <class C>
  static ComponentDesc MapBuiltin(std::shared_ptr<C> proto) {
    ComponentDesc d;
    d.type = std::string(C::kClassName);
    d.make = [proto] { return std::make_unique<C>(*proto); };
    return d;
  }

  void MapComponents(const content::MapObject& m, ObjectDesc& d) {
    const bool rectangle = m.shape == content::MapShape::Rectangle;
    if (rectangle && m.collider) {
      auto c = std::make_shared<host::Collider>();
      // Lifts the box by half its height so that it stands on the object's position. With a height
      // of 2 the centre lies at 1 and the box reaches from 0 to 2.
      c->center = {0, m.size.y * 0.5f, 0};
      c->size = m.size;
      c->isTrigger = !m.solid;
      d.components.push_back(MapBuiltin(c));
    }
    // Either a shape or a colour is enough to get a renderer; whatever is not given keeps the
    // renderer's default.
    if (!m.renderShape.empty() || m.color) {
      auto r = std::make_shared<host::Renderer>();
      if (!m.renderShape.empty()) r->shape = m.renderShape;
      if (m.color) r->color = *m.color;
      if (rectangle) r->size = m.size;
      d.components.push_back(MapBuiltin(r));
    }
    if (m.shape == content::MapShape::Polyline) {
      auto r = std::make_shared<host::Route>();
      r->points = m.points;
      d.components.push_back(MapBuiltin(r));
    }
    for (const content::MapField& f : m.fields) {
      const host::ClassInfo* info = classes_.Find(f.className);
      if (!info) throw Failure{f.place, "no behaviour class \"" + f.className + "\""};
      // Several properties can belong to one class, and they all go to one component: the first
      // makes it and the later ones find it by type. The pointer is looked up anew for each
      // property, since adding a component may move the others.
      ComponentDesc* desc = nullptr;
      for (ComponentDesc& c : d.components)
        if (c.type == f.className) desc = &c;
      if (!desc) {
        ComponentDesc made;
        made.type = f.className;
        made.behaviour = true;
        made.make = [info] { return std::unique_ptr<host::Component>(info->make().release()); };
        d.components.push_back(std::move(made));
        desc = &d.components.back();
      }
      // Not a field of the class but the switch of the component itself, so it is handled before
      // the field lookup, as ReadBehaviour does.
      if (f.field == "enabled") {
        Node v(f.value, f.place);
        desc->enabled = v.Bool();
        continue;
      }
      const host::FieldInfo* field = info->FindField(f.field);
      if (!field) throw Failure{f.place, f.className + " has no field \"" + f.field + "\""};
      Json value = f.value;
      if (f.type == "object" && (field->kind != host::ValueKind::Object || field->list))
        throw Failure{f.place, "an object property sets a field that holds one object"};
      // The parsed text then takes the same way as a value in an object file. For a list of
      // objects the text "[4, 7]" gives two whole numbers, which ReadValue looks up as ids of this
      // map.
      if (f.type == "string" && f.value.is_string() &&
          (field->list || field->kind == host::ValueKind::Vec3)) {
        // Lists and vectors are written as JSON text: "[1, 2, 3]".
        try {
          value = content::ParseJson(f.value.get<std::string>());
        } catch (const Failure& e) {
          throw Failure{f.place, "a list or vector is written as JSON text (" + e.place + ": " +
                                     e.message + ")"};
        }
      }
      Node v(value, f.place);
      // FieldSetter takes all it needs out of v before it returns, so the setting does not depend
      // on the local value.
      desc->settings.push_back({f.place, FieldSetter(*field, v)});
    }
  }

  // A copy of a template's tree inside this table; its own references keep pointing into the
  // copy.
  // `depth` is the depth of the copy's root.
  void CopyTemplate(const Node& n, int parent, int depth) {
    const std::string& name = n.String();
    auto it = lib_.assets_.templates.find(name);
    if (it == lib_.assets_.templates.end())
      n.Fail("no template \"" + name + "\" (a template can use only the ones listed before it)");
    const ObjectTable& src = it->second->table;
    // The copy's root already counts in both numbers, hence the minus one. A template 3 deep fits
    // at depth 98, since 97 + 3 is 100, but not at depth 99.
    if (depth - 1 + heights_[name] > kMaxObjectDepth)
      n.Fail(ObjectDepthMessage() + " with this copy of template \"" + name + "\" (" +
             std::to_string(heights_[name]) + " deep)");
    CheckRoom(n, *table_, src.objects.size());
    // Index i of the template becomes offset + i here. With an offset of 7, a child link 2 becomes
    // 9 and a parent 0 becomes 7, while the template's root gets the parent passed in.
    const int offset = static_cast<int>(table_->objects.size());
    const std::size_t count = src.objects.size();
    for (const ObjectDesc& o : src.objects) {
      ObjectDesc copy = o;
      copy.parent = o.parent < 0 ? parent : o.parent + offset;
      for (int& c : copy.children) c += offset;
      for (ComponentDesc& c : copy.components)
        for (content::Setting& s : c.settings) {
          // The slots of a template's references hold indices into the template's own table and
          // are shared by all its copies, so the indices are left alone and the setter is shown
          // just the copy's part of the built objects. This nests: if B holds A at offset 3 and a
          // scene holds B at offset 10, the setter from A sees the objects from 13 on. Renaming a
          // copy's root breaks nothing, as paths are not resolved again.
          content::Setter inner = std::move(s.set);
          s.set = [inner = std::move(inner), offset, count](host::Component& comp,
                                                            const content::Built& b) {
            content::Built own{b.world, b.objects.subspan(static_cast<std::size_t>(offset), count)};
            return inner(comp, own);
          };
        }
      table_->objects.push_back(std::move(copy));
    }
  }

  // Registers a reference to be resolved at the end of the file; returns its slot, which the
  // setter reads once the table is built.
  std::shared_ptr<int> Ref(const Node& n, std::string refType) {
    // Shared between the pending list, which fills it in, and the setter, which reads it. It stays
    // -1 until ResolveRefs has run.
    auto slot = std::make_shared<int>(-1);
    pending_.push_back({{n.String(), n.place(), std::move(refType), refFile_}, slot});
    return slot;
  }

  void ResolveRefs() {
    for (auto& pending : pending_) {
      const PendingRef& ref = pending.first;
      const std::shared_ptr<int>& slot = pending.second;
      int found = FindPath(ref.path);
      // Throws in either case, so the code after a call to it runs only when the check has passed.
      // A reference from a map names the map file itself; the others leave the file to the Guard
      // in ReadTable.
      auto fail = [&ref](std::string message) {
        if (!ref.file.empty()) throw FileFailure{ref.file, {ref.place, std::move(message)}};
        throw Failure{ref.place, std::move(message)};
      };
      if (found < 0)
        fail("no object \"" + ref.path + "\" in " +
             (ref.file.empty() ? std::string("this file") : table_->file.string()));
      // A field that wants the object itself has no component to look for; any other field needs
      // one of exactly that type name on the target.
      if (ref.refType != "GameObject") {
        bool has = false;
        for (const ComponentDesc& c : table_->objects[static_cast<std::size_t>(found)].components)
          has = has || c.type == ref.refType;
        if (!has) fail("object \"" + ref.path + "\" has no " + ref.refType);
      }
      *slot = found;
    }
  }

  // "A/B/C": a root named A, its child B, its child C.
  int FindPath(std::string_view path) const {
    // Follows one name per turn, with -1 meaning that the search is still among the roots. For
    // "Canvas/Panel" the steps start at 0 and 7, and the next start of 13 is past the size of 12,
    // which ends the loop. The test is <= so that a trailing slash still gives a last, empty step
    // to look up instead of being ignored.
    int current = -1;
    std::size_t start = 0;
    while (start <= path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string_view::npos) end = path.size();
      std::string_view step = path.substr(start, end - start);
      const std::vector<int>& candidates =
          current < 0 ? table_->roots : table_->objects[static_cast<std::size_t>(current)].children;
      int next = -1;
      for (int c : candidates)
        if (table_->objects[static_cast<std::size_t>(c)].name == step) {
          // Of siblings with the same name the first one wins. A name that contains a slash cannot
          // be reached by a path, since each step ends at one.
          next = c;
          break;
        }
      // A root that is still being read is not in the roots list yet.
      if (next < 0 && current < 0)
        for (std::size_t i = 0; i < table_->objects.size(); ++i)
          if (table_->objects[i].parent < 0 && table_->objects[i].name == step) {
            next = static_cast<int>(i);
            break;
          }
      if (next < 0) return -1;
      current = next;
      start = end + 1;
    }
    return current;
  }

  // ------------------------------------------------------------------ components

  ComponentDesc ReadComponent(const Node& n, int owner) {
    const std::string& type = n.Get("type").String();
    ComponentDesc d;
    d.type = type;
    // The game's own behaviour classes are asked first, so one that shares its name with a
    // built-in component takes precedence.
    if (const host::ClassInfo* info = classes_.Find(type)) {
      ReadBehaviour(n, *info, d, owner);
      return d;
    }
    if (const host::ClassInfo* info = host::Components().Find(type)) {
      ReadBuiltin(n, *info, d, owner);
      return d;
    }
    n.Get("type").Fail("no component or behaviour class \"" + type + "\"");
  }

  // A built-in component, read by its declaration: a prototype configured once at load time
  // (every build makes a copy of it), and its bindings to operations, which name objects of the
  // table, set once the table is built.
  void ReadBuiltin(const Node& n, const host::ClassInfo& info, ComponentDesc& d, int owner) {
    // The allowed keys come from the class's declaration, so a field added there can be set from
    // content without a change here, provided ReadValue knows its kind.
    std::vector<std::string_view> keys = {"type"};
    for (const host::FieldInfo& f : info.fields) keys.push_back(f.name);
    const bool vowel = std::string_view("AEIOU").find(info.name[0]) != std::string_view::npos;
    n.Keys((vowel ? "an " : "a ") + info.name, keys);
    std::shared_ptr<host::Component> proto = info.create();
    // Goes by the declaration and not by the file, so fields are set in declared order however the
    // content lists them. A field that is absent keeps the prototype's default.
    for (const host::FieldInfo& f : info.fields) {
      std::optional<Node> v = n.Find(f.name);
      if (!v) continue;
      if (f.kind == host::ValueKind::Bindings) {
        // The names are checked now, but the ids of the target objects exist only after a build,
        // so this one kind of field becomes a setting instead of going into the prototype.
        auto bindings = ReadBindings(v, owner);
        const host::FieldInfo* field = &f;
        d.settings.push_back(
            {v->place(), [bindings, field](host::Component& comp, const content::Built& b) {
               host::Value value;
               value.kind = host::ValueKind::Bindings;
               value.data = Bind(bindings, b, comp);
               return field->set(comp, value);
             }});
        continue;
      }
      std::vector<std::shared_ptr<int>> refs;
      host::Value value;
      if (f.list) {
        value.kind = f.kind;
        value.isList = true;
        for (const Node& item : v->Items())
          value.items.push_back(ReadValue(f, item, refs, true, owner));
      } else {
        value = ReadValue(f, *v, refs, true, owner);
      }
      // The prototype is filled before any object exists, so there is nothing an object reference
      // could point to at this point.
      if (!refs.empty()) v->Fail("a built-in component holds no object references");
      std::string err = f.set(*proto, value);
      if (!err.empty()) v->Fail(err);
    }
    // Runs after all fields are set, so it can judge values that depend on one another.
    if (info.check) {
      std::string err = info.check(*proto);
      if (!err.empty()) n.Fail(err);
    }
    // Keeps the prototype alive but only refers to the class description, which therefore has to
    // outlive the library. The same goes for the field and class pointers held by the other
    // setters and make functions.
    d.make = [proto, &info] { return info.copy(*proto); };
  }

  host::AudioClip Clip(const Node& n) {
    const std::string& name = n.String();
    // An empty name is a valid way to say no clip, unlike in Material, which looks up whatever
    // text it is given.
    if (name.empty()) return {};
    auto it = lib_.assets_.clips.find(name);
    if (it == lib_.assets_.clips.end()) n.Fail("no clip \"" + name + "\" in the game file");
    return it->second;
  }

  host::Material* Material(const Node& n) {
    auto it = lib_.assets_.materials.find(n.String());
    if (it == lib_.assets_.materials.end())
      n.Fail("no material \"" + n.String() + "\" in the game file");
    // The library keeps ownership, and all components that name this material get the same
    // instance.
    return it->second.get();
  }

  static bool HasState(const std::vector<host::AnimationState>& states, const std::string& s) {
    for (const auto& st : states)
      if (st.name == s) return true;
    return false;
  }

  std::vector<host::AnimationState> ReadStates(const Node& n, int owner) {
    std::vector<host::AnimationState> out;
    for (const Node& s : n.Items()) {
      s.Keys("an animation state", {"name", "length", "loop", "next", "events"});
      host::AnimationState st;
      st.name = s.Get("name").String();
      // out holds just the states before this one, so the second use of a name is the one
      // reported.
      if (HasState(out, st.name)) s.Get("name").Fail("\"" + st.name + "\" is named twice");
      // Read before the events, because each event's time is compared with it. In a state of
      // length 0.5 an event at 0.5 is accepted and one at 0.6 is not.
      if (auto v = s.Find("length")) st.length = v->NonNegative();
      if (auto v = s.Find("loop")) st.loop = v->Bool();
      if (auto v = s.Find("next")) st.next = v->String();
      if (auto v = s.Find("events"))
        for (const Node& e : v->Items()) {
          e.Keys("an animation event", {"time", "operation", "arg"});
          host::AnimationEvent ev;
          ev.time = e.Get("time").NonNegative();
          if (ev.time > st.length) e.Get("time").Fail("an event lies after the end of its clip");
          ev.operation = e.Get("operation").String();
          ev.arg = ReadArg(e.Find("arg"));
          pendingEvents_.push_back({owner, ev.operation, ev.arg.kind, e.place()});
          st.events.push_back(std::move(ev));
        }
      out.push_back(std::move(st));
    }
    // Checked after the loop so that a state can be followed by one listed later, or by itself.
    for (const auto& st : out)
      if (!st.next.empty() && !HasState(out, st.next))
        n.Fail("a state is followed by the unknown state \"" + st.next + "\"");
    CheckEvents();
    return out;
  }

  std::vector<host::AnimatorTransition> ReadTransitions(const Node& n) {
    std::vector<host::AnimatorTransition> out;
    for (const Node& t : n.Items()) {
      t.Keys("a transition", {"from", "trigger", "bool", "value", "to"});
      host::AnimatorTransition tr;
      if (auto f = t.Find("from")) tr.from = f->String();
      if (auto f = t.Find("trigger")) tr.trigger = f->String();
      if (auto f = t.Find("bool")) tr.boolName = f->String();
      if (auto f = t.Find("value")) tr.boolValue = f->Bool();
      tr.to = t.Get("to").String();
      // The two sides are equal when both names are missing or both are given, so this one test
      // refuses both cases.
      if (tr.trigger.empty() == tr.boolName.empty())
        t.Fail("a transition has either a trigger or a bool");
      out.push_back(std::move(tr));
    }
    return out;
  }

  // Without a node the argument keeps its default kind. Text gives a String argument; anything
  // else has to be readable as an Int.
  static host::OpArg ReadArg(const std::optional<Node>& n) {
    host::OpArg a;
    if (!n) return a;
    if (n->IsString()) {
      a.kind = host::ArgKind::String;
      a.text = n->String();
    } else {
      a.kind = host::ArgKind::Int;
      a.number = n->Int();
    }
    return a;
  }

  // An animation event calls an operation on the behaviours of its own object: one of them
  // must have it, taking the argument given.
  void CheckEvents() {
    // The events are checked once the object's components are all read (see ReadObject's end);
    // here only the operation's existence in some class is checked, so that a misspelling is
    // caught at once.
    for (const auto& e : pendingEvents_) {
      bool known = false;
      for (const auto& [name, info] : classes_.all()) {
        // Name and argument kind have to match on the same class: an operation of the right name
        // that takes something else does not count.
        const host::OpInfo* op = info->FindOp(e.operation);
        known = known || (op && op->arg == e.arg);
      }
      if (!known)
        throw Failure{e.place, "no behaviour class has an operation \"" + e.operation +
                                   "\" taking " + ArgName(e.arg)};
    }
    // Emptied after each set of states, so an event is checked once and the next animator starts
    // with an empty list.
    pendingEvents_.clear();
  }

  static std::string ArgName(host::ArgKind k) {
    switch (k) {
      case host::ArgKind::None:
        return "no argument";
      case host::ArgKind::Int:
        return "a whole number";
      case host::ArgKind::String:
        return "a text";
    }
    return "?";
  }

  // A binding as read from content. It becomes a host::OperationBinding in Bind, once per build,
  // when the target has an id.
  struct BindingDesc {
    std::shared_ptr<int> target;  // -1: the control's own object
    std::string component;
    std::string operation;
    host::OpArg arg;
  };

  std::vector<BindingDesc> ReadBindings(const std::optional<Node>& n, int) {
    std::vector<BindingDesc> out;
    if (!n) return out;
    for (const Node& b : n->Items()) {
      b.Keys("an operation binding", {"target", "component", "operation", "arg"});
      BindingDesc d;
      d.component = b.Get("component").String();
      d.operation = b.Get("operation").String();
      d.arg = ReadArg(b.Find("arg"));
      // This special name stands for the object itself and not for a class, so it must be handled
      // before the class lookup below, and its target needs no particular component.
      if (d.component == kObjectBinding) {
        // The object's own switch: SetActive with 1 (show) or 0 (hide).
        if (d.operation != "SetActive")
          b.Get("operation").Fail("an object binding has only the operation \"SetActive\"");
        if (d.arg.kind != host::ArgKind::Int || (d.arg.number != 0 && d.arg.number != 1))
          b.Fail("SetActive takes 1 (show) or 0 (hide)");
        d.target =
            b.Find("target") ? Ref(*b.Find("target"), "GameObject") : std::make_shared<int>(-1);
        out.push_back(std::move(d));
        continue;
      }
      const host::ClassInfo* info = classes_.Find(d.component);
      if (!info) b.Get("component").Fail("no behaviour class \"" + d.component + "\"");
      const host::OpInfo* op = info->FindOp(d.operation);
      if (!op) b.Get("operation").Fail(d.component + " has no operation \"" + d.operation + "\"");
      // The argument's kind comes from how the content writes it, so a number given to an
      // operation that takes a text is refused at load time, not when the control is used.
      if (op->arg != d.arg.kind)
        b.Fail(d.component + "." + d.operation + " takes " + ArgName(op->arg));
      if (auto t = b.Find("target"))
        d.target = Ref(*t, d.component);
      else
        d.target = std::make_shared<int>(-1);
      out.push_back(std::move(d));
    }
    return out;
  }

  static std::vector<host::OperationBinding> Bind(const std::vector<BindingDesc>& descs,
                                                  const content::Built& b,
                                                  const host::Component& control) {
    std::vector<host::OperationBinding> out;
    for (const BindingDesc& d : descs) {
      // The index counts within b.objects, which CopyTemplate narrows to the copy, so a control in
      // a template reaches the objects of its own copy. A slot of -1 needs no index and takes the
      // object the control sits on.
      const host::GameObject* target =
          *d.target < 0 ? &control.gameObject() : b.objects[static_cast<std::size_t>(*d.target)];
      out.push_back({target->id(), d.component, d.operation, d.arg});
    }
    return out;
  }

  // ------------------------------------------------------------------ behaviours

  void ReadBehaviour(const Node& n, const host::ClassInfo& info, ComponentDesc& d, int) {
    d.behaviour = true;
    // The make function creates a plain instance; the values from content are applied to it by the
    // settings.
    d.make = [&info] { return std::unique_ptr<host::Component>(info.make().release()); };
    // Any key other than "type" and "enabled" has to be a field of the class, so a misspelt one
    // stops the load.
    for (auto& [key, v] : n.Members()) {
      if (key == "type") continue;
      if (key == "enabled") {
        d.enabled = v.Bool();
        continue;
      }
      const host::FieldInfo* f = info.FindField(key);
      if (!f) v.Fail(info.name + " has no field \"" + key + "\"");
      d.settings.push_back({v.place(), FieldSetter(*f, v)});
    }
  }

  // The value of one field, read now; references resolve when the table is built.
  content::Setter FieldSetter(const host::FieldInfo& f, const Node& v) {
    // One slot for each object value, in the order the values are read. ReadValue adds a slot for
    // null too: the list ["A", null, "B"] gives three slots, which keeps slots and items in step
    // when the setter pairs them up.
    std::vector<std::shared_ptr<int>> refs;
    host::Value value;
    if (f.list) {
      value.kind = f.kind;
      value.isList = true;
      for (const Node& item : v.Items()) value.items.push_back(ReadValue(f, item, refs));
    } else {
      value = ReadValue(f, v, refs);
    }
    const host::FieldInfo* field = &f;
    return [field, value, refs](host::Component& c, const content::Built& b) mutable {
      // Starts at the first slot on each call, because the same setter runs again for each build.
      std::size_t next = 0;
      auto fill = [&](host::Value& x) {
        if (x.kind == host::ValueKind::Object && next < refs.size()) {
          int i = *refs[next++];
          x.object = i < 0 ? nullptr : b.objects[static_cast<std::size_t>(i)];
        }
      };
      // Works on a copy, so the pointers of one build are not left behind in the value that the
      // next build starts from.
      host::Value filled = value;
      if (filled.isList)
        for (auto& item : filled.items) fill(item);
      else
        fill(filled);
      // The cast holds because both callers, ReadBehaviour and MapComponents, pass fields of
      // classes from the behaviour registry. Built-in components set their fields in ReadBuiltin.
      return field->set(static_cast<host::Behaviour&>(c), filled);
    };
  }

  // One value of a field by its kind; for a built-in component's field, owner is the object
  // being read.
  host::Value ReadValue(const host::FieldInfo& f, const Node& n,
                        std::vector<std::shared_ptr<int>>& refs, bool builtin = false,
                        int owner = -1) {
    // Values are checked here, at load time, so a wrong type or an unknown name is reported with
    // its place in the file. Only object references are left open, as slots added to refs.
    host::Value v;
    v.kind = f.kind;
    switch (f.kind) {
      case host::ValueKind::Int: {
        double x = n.WholeNumber();
        // The number arrives as a double, so the range is tested before it is ever used as an int:
        // 2147483647 passes and 2147483648 is refused.
        if (x < -2147483648.0 || x > 2147483647.0) n.Fail("out of the int range");
        v.number = x;
        break;
      }
      case host::ValueKind::Float:
        // A behaviour's float is any number; a built-in component's one holds a float.
        v.number = builtin ? n.Float() : n.Number();
        break;
      case host::ValueKind::Bool:
        v.flag = n.Bool();
        break;
      case host::ValueKind::String:
        v.text = n.String();
        break;
      case host::ValueKind::Vec3:
        v.vec = n.Vec3();
        break;
      case host::ValueKind::Color:
        v.color = n.Color();
        break;
      case host::ValueKind::Sprite:
        v.text = n.String();
        break;
      case host::ValueKind::Clip: {
        host::AudioClip c = Clip(n);
        v.text = c.name;
        v.clipLength = c.length;
        break;
      }
      case host::ValueKind::Material:
        v.material = Material(n);
        break;
      case host::ValueKind::Prefab: {
        // Templates are stored one by one as they are read, so a template can name only earlier
        // ones, while a scene can name them all.
        auto it = lib_.assets_.templates.find(n.String());
        if (it == lib_.assets_.templates.end())
          n.Fail("no template \"" + n.String() + "\" (listed before this file)");
        v.prefab = it->second.get();
        break;
      }
      case host::ValueKind::Object:
        // An object file has no ids, so there a number falls through to Ref, which reads the value
        // as text. Inside a map both forms work: a number is an id and a text is a path in the
        // whole table.
        if (mapIds_ && n.json().is_number_integer()) {
          // A map's object property: the id of another object of the same map (0: none).
          const int id = n.Int();
          auto it = mapIds_->find(id);
          if (id != 0 && it == mapIds_->end())
            n.Fail("no object with id " + std::to_string(id) + " in this map");
          // The id gives a table index at once, as all the map's objects are already made; just
          // the component check is put off until ReadMap has given them their components. For id 0
          // the iterator is not touched, since 0 need not be in the map.
          refs.push_back(std::make_shared<int>(id == 0 ? -1 : it->second));
          if (id != 0) idChecks_.push_back({it->second, f.refType, n.place()});
        } else if (n.IsNull()) {
          refs.push_back(std::make_shared<int>(-1));
        } else {
          refs.push_back(Ref(n, f.refType));
        }
        break;
      case host::ValueKind::Rect:
        v.rect = n.Rect();
        break;
      case host::ValueKind::Word:
        v.text = n.String();
        break;
      case host::ValueKind::States:
        v.data = ReadStates(n, owner);
        break;
      case host::ValueKind::Transitions:
        v.data = ReadTransitions(n);
        break;
      case host::ValueKind::Bindings:
      // ReadBuiltin deals with bindings before it calls ReadValue, so this is reached when a
      // behaviour declares such a field.
      case host::ValueKind::None:
        n.Fail("this field cannot be set from content");
    }
    return v;
  }

  struct PendingEvent {
    int owner;
    std::string operation;
    host::ArgKind arg;
    std::string place;
  };

  ContentLibrary& lib_;
  const host::ClassRegistry& classes_;
  std::map<std::string, int> heights_;  // of each template read so far
  // The table being filled, set by ReadTable around its work and null between files.
  ObjectTable* table_ = nullptr;
  // Each reference with the slot its setter will read; the list covers one object file together
  // with the maps it names.
  std::vector<std::pair<PendingRef, std::shared_ptr<int>>> pending_;
  std::vector<PendingEvent> pendingEvents_;
  // While a map's objects are read: its object ids, the file, and the objects its id references
  // point at with the component each wants.
  const std::map<int, int>* mapIds_ = nullptr;
  // Empty outside a map, which is how a PendingRef tells the table's own references from a map's.
  std::filesystem::path refFile_;
  struct IdCheck {
    // An index into the table, already translated from the map's id.
    int target;
    std::string refType;
    std::string place;
  };
  std::vector<IdCheck> idChecks_;
};

// Returns the finished library, or nullptr with error set; a partly read library is not handed
// out. On success error is left as it was. A message reads as file, place and reason, such as
// "game.json: /scenes: the game needs at least one scene" after the folder, and an empty place is
// left out.
std::shared_ptr<ContentLibrary> ContentLibrary::Load(const std::filesystem::path& dir,
                                                     const host::ClassRegistry& classes,
                                                     std::string& error) {
  auto lib = std::make_shared<ContentLibrary>();
  lib->dir_ = dir;
  try {
    ContentReader reader(*lib, classes);
    reader.ReadGame();
  } catch (const FileFailure& f) {
    error = f.file.string();
    if (!f.failure.place.empty()) error += ": " + f.failure.place;
    error += ": " + f.failure.message;
    return nullptr;
  } catch (const Failure& f) {
    // A Failure that arrives here carries no file, so it is reported against the game file.
    error = (dir / "game.json").string() + ": " + f.place + ": " + f.message;
    return nullptr;
  }
  return lib;
}

std::unique_ptr<SceneSource> ContentLibrary::MakeSceneSource() {
  // shared_from_this needs the library to be owned by a shared_ptr already, which holds for one
  // returned by Load.
  return std::make_unique<LibrarySceneSource>(shared_from_this());
}

}  // namespace runtime
