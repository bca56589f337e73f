// What a scene or template file becomes once it has been read and checked: a table of object
// descriptions that builds the same tree into a world as often as it is asked to.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "host/object.h"
#include "runtime/world.h"

namespace runtime::content {

// The objects built from one table so far, in table order: what references resolve against.
// A template copied into a bigger table sees its own objects only: its references stay valid.
struct Built {
  World& world;
  std::span<host::GameObject* const> objects;
};

// Sets one field of a built component once every object of its table exists; returns why it
// could not (which reading the file has ruled out), or an empty string.
using Setter = std::function<std::string(host::Component&, const Built&)>;

struct Setting {
  std::string place;  // in the file, for the log should a setter fail after all
  Setter set;
};

struct ComponentDesc {
  std::string type;
  std::function<std::unique_ptr<host::Component>()> make;
  bool behaviour = false;
  bool enabled = true;  // a behaviour's own switch
  std::vector<Setting> settings;
};

struct ObjectDesc {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  host::Vec3 position;
  host::Quat rotation;
  host::Vec3 scale{1, 1, 1};
  int parent = -1;
  std::vector<int> children;
  std::vector<ComponentDesc> components;
};

// The objects of one file, every parent before its children and children in order.
struct ObjectTable {
  std::filesystem::path file;
  std::vector<ObjectDesc> objects;
  std::vector<int> roots;

  // Builds the tree under parent (nullptr: as roots of the active scene): the objects, then
  // their components, then every field, references included. Nothing wakes. Returns the roots.
  std::vector<host::GameObject*> Build(World& world, host::GameObject* parent) const;
};

// A template of the content: one object tree under a name.
class Template final : public RuntimePrefab {
 public:
  explicit Template(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  host::GameObject* Build(World& world, host::GameObject* parent) const override;

  ObjectTable table;

 private:
  std::string name_;
};

// Everything a file may name besides its own objects and the behaviour classes.
struct ContentAssets {
  std::map<std::string, std::unique_ptr<host::Material>, std::less<>> materials;
  std::map<std::string, host::AudioClip, std::less<>> clips;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
};

}  // namespace runtime::content
