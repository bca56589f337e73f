// References to objects in scenario scripts: `bus`, `/A/B/C`, `Class`, `Class#Name`, and chains
// of `.field`, `.child[N]` and `[N]` after them (after all but a path).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/bindings.h"
#include "runtime/world.h"

namespace sim {

struct RefStep {
  enum class Kind { Field, Child, Index } kind = Kind::Field;
  std::string name;
  int index = 0;
};

struct RefExpr {
  enum class Root { Bus, Path, Class } root = Root::Class;
  std::string text;  // as written
  std::string path;  // Root::Path
  const host::ClassInfo* cls = nullptr;
  std::string objectName;  // Class#Name
  std::vector<RefStep> steps;

  bool endsInField() const {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->kind == RefStep::Kind::Index) continue;
      return it->kind == RefStep::Kind::Field;
    }
    return false;
  }
};

// Parses a REF, checking class and field names against the registry; throws std::runtime_error
// with the reason for a REF that cannot be read.
RefExpr ParseRef(const std::string& text, const host::ClassRegistry& classes);

// Whether a word looks like a REF rather than a plain name.
bool LooksLikeRef(const std::string& text, const host::ClassRegistry& classes);

// The table of a class by name: a behaviour class, else a built-in component's declaration.
const host::ClassInfo* FindTable(const host::ClassRegistry& classes, std::string_view name);
// The table of a component on an object (nullptr for a component nothing declares).
const host::ClassInfo* TableOf(const host::Component& c);

struct Resolved {
  host::GameObject* object = nullptr;      // the object the REF names (or a field holds)
  host::Behaviour* behaviour = nullptr;    // the behaviour it names, where it names one
  host::Component* component = nullptr;    // or the built-in component a field holds
  host::Component* owner = nullptr;        // for a REF ending in a field: who holds the field
  const host::FieldInfo* field = nullptr;  // that field
  int index = -1;                          // and the list entry, if one
  host::Value value;                       // the field's (or entry's) value
  std::string error;                       // why it did not resolve
  bool ok() const { return error.empty(); }
};

// More than one candidate for a class: a script error.
class AmbiguousRef : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Resolved Resolve(const RefExpr& ref, runtime::World& world);

// The instance a bare class name names: its class-wide instance, else its only live instance.
host::Behaviour* ClassInstance(const host::ClassInfo& cls, runtime::World& world,
                               const std::string& objectName = {});

}  // namespace sim
