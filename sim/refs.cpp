/*
 * Parses a textual reference into a root and a chain of steps, then follows that chain through the
 * live world. ParseRef needs only the class tables, so it can reject unknown classes and fields
 * before anything runs. Resolve starts from the bus, a path or a class instance and applies the
 * steps in order, each replacing the current object, holder and value with what it reached.
 * Ordinary failures come back as text in the result's error, while parse errors and an ambiguous
 * class are thrown. FindTable and TableOf let both halves treat behaviours and built-in components
 * alike.
 */
#include "sim/refs.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "host/scene.h"
#include "host/vehicle.h"

namespace sim {

namespace {

// The cast matters: isalnum is undefined for negative values, which a plain char can have outside
// ASCII.
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ';
}

// Whether any registered class or built-in component has a field of this name.
bool AnyClassHasField(const host::ClassRegistry& classes, const std::string& name) {
  // Used when the class at this point is unknown. A match shows that the name exists somewhere,
  // not that the object reached at run time has it; Resolve checks that later.
  for (const host::ClassRegistry* tables : {&classes, &host::Components()})
    for (auto& [n, info] : tables->all())
      if (info->FindField(name)) return true;
  return false;
}

// The component on an object that a field of this reference type holds: a behaviour or a
// built-in component.
void NameHeld(Resolved& r, const std::string& refType) {
  // Cleared first so that the holder from the step before does not linger. If no component has the
  // type, both stay null and the next field is searched for on the whole object.
  r.behaviour = nullptr;
  r.component = nullptr;
  if (!r.object) return;
  // There is no early exit, so of several components of this type the last one is kept.
  for (auto& c : r.object->components())
    if (c->TypeName() == refType) {
      if (auto* hb = dynamic_cast<host::Behaviour*>(c.get()))
        r.behaviour = hb;
      else
        r.component = c.get();
    }
}

}  // namespace

// Registered classes come first, so one that shares a name with a built-in component hides it.
const host::ClassInfo* FindTable(const host::ClassRegistry& classes, std::string_view name) {
  if (const host::ClassInfo* info = classes.Find(name)) return info;
  return host::Components().Find(name);
}

// A behaviour knows its own class, while a built-in component is looked up by type name. The
// result can be null, so callers must test it.
const host::ClassInfo* TableOf(const host::Component& c) {
  if (auto* b = dynamic_cast<const host::Behaviour*>(&c)) return &b->Class();
  return host::Components().Find(c.TypeName());
}

// A cheap test that does not check the whole reference. "bus" counts only alone or before a dot,
// so "business" is treated as a possible class name.
bool LooksLikeRef(const std::string& text, const host::ClassRegistry& classes) {
  if (text == "bus" || text.starts_with("bus.") || (!text.empty() && text[0] == '/')) return true;
  // Cuts the text at the first mark, so "Door#Left.open" is tested as "Door". Without a mark, end
  // is npos and substr takes the whole text.
  std::size_t end = text.find_first_of(".#[");
  return classes.Find(text.substr(0, end)) != nullptr;
}

namespace {

// The whole number between [ and ] at text[open] (its `what` for messages), as an int.
int ReadIndex(const std::string& text, std::size_t open, std::size_t& close, const char* what) {
  // Handed back to the caller, which goes on reading at close + 1.
  close = text.find(']', open);
  if (close == std::string::npos) throw std::runtime_error("unclosed [ in " + text);
  std::string n = text.substr(open + 1, close - open - 1);
  // Digits only: this rules out "[]", "[-1]" and "[ 1]", so an index that gets through is zero or
  // more.
  if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
    throw std::runtime_error(std::string(what) + " needs a whole number in " + text);
  int index = 0;
  // Digits alone may still be too large for an int; from_chars reports 99999999999 as an error
  // instead of wrapping.
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), index);
  if (ec != std::errc() || end != n.data() + n.size())
    throw std::runtime_error("index " + n + " is out of range in " + text);
  return index;
}

// The chain of .field, .child[N] and [N] from text[i] on; `cls` is the class the REF's root
// names (none: any class's fields may follow).
void ParseSteps(RefExpr& r, std::size_t i, const host::ClassInfo* cls,
                const host::ClassRegistry& classes) {
  const std::string& text = r.text;
  // The class whose fields the next .name is checked against (none: any class).
  const host::ClassInfo* current = cls;
  // The field just read, if its declaration is known. Null means unknown, and then the list test
  // below is left to Resolve.
  const host::FieldInfo* lastField = nullptr;
  while (i < text.size()) {
    if (text[i] == '.') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '.' && text[j] != '[') ++j;
      std::string name = text.substr(i + 1, j - i - 1);
      if (name.empty()) throw std::runtime_error("a name must follow a dot in " + text);
      // The name child is special only when a bracket follows at once; otherwise it is treated
      // like any other field name.
      if (name == "child" && j < text.size() && text[j] == '[') {
        std::size_t close = 0;
        const int index = ReadIndex(text, j, close, "child[N]");
        r.steps.push_back({RefStep::Kind::Child, {}, index});
        // The class of a child cannot be known here, so the next name is checked against all
        // classes.
        current = nullptr;
        lastField = nullptr;
        i = close + 1;
        continue;
      }
      for (char c : name)
        if (!IsNameChar(c)) throw std::runtime_error("bad name \"" + name + "\" in " + text);
      if (current) {
        // With a known class a missing field is an error at once, even if another component on the
        // same object would have it.
        lastField = current->FindField(name);
        if (!lastField) throw std::runtime_error(current->name + " has no field " + name);
      } else if (!AnyClassHasField(classes, name)) {
        throw std::runtime_error("no class has a field " + name + " (in " + text + ")");
      } else {
        lastField = nullptr;
      }
      r.steps.push_back({RefStep::Kind::Field, name, 0});
      // Follows the type along the chain. In A.target.speed, after target this is the class target
      // refers to, so speed is checked against that class. After a field that holds no object it
      // is null.
      current = lastField && lastField->kind == host::ValueKind::Object
                    ? FindTable(classes, lastField->refType)
                    : nullptr;
      i = j;
    } else if (text[i] == '[') {
      std::size_t close = 0;
      const int index = ReadIndex(text, i, close, "[N]");
      // One index at most, directly after a field: "list[0][1]" fails because the last step is
      // then an index. The index leaves the current class alone, so a field after list[0] is
      // checked against the class of the entries.
      if (r.steps.empty() || r.steps.back().kind != RefStep::Kind::Field)
        throw std::runtime_error("[N] must follow a list field in " + text);
      if (lastField && !lastField->list)
        throw std::runtime_error(lastField->name + " is not a list (in " + text + ")");
      r.steps.push_back({RefStep::Kind::Index, {}, index});
      i = close + 1;
    } else {
      throw std::runtime_error("unexpected '" + std::string(1, text[i]) + "' in " + text);
    }
  }
}

}  // namespace

// The bus and path forms are tried before the class form, so a class named "bus" could not be
// reached through a reference.
RefExpr ParseRef(const std::string& text, const host::ClassRegistry& classes) {
  RefExpr r;
  r.text = text;
  if (text == "bus" || text.starts_with("bus.")) {
    r.root = RefExpr::Root::Bus;
    // Reading starts at 3, the length of "bus": either the end of the text or the dot.
    ParseSteps(r, 3, nullptr, classes);
    return r;
  }
  if (!text.empty() && text[0] == '/') {
    r.root = RefExpr::Root::Path;
    // The whole text is the path, dots and brackets included, so a path cannot be followed by
    // steps.
    r.path = text;
    return r;
  }
  std::size_t i = 0;
  while (i < text.size() && text[i] != '.' && text[i] != '#' && text[i] != '[') ++i;
  std::string className = text.substr(0, i);
  if (className.empty()) throw std::runtime_error("a reference must start with a class name");
  // Only registered classes can start a reference; built-in components are reached through a field
  // on an object.
  r.cls = classes.Find(className);
  if (!r.cls) throw std::runtime_error("unknown class " + className);
  if (i < text.size() && text[i] == '#') {
    std::size_t j = i + 1;
    while (j < text.size() && text[j] != '.' && text[j] != '[') ++j;
    // The name runs to the next dot or bracket and may contain spaces: "Door#Left Wing.open" gives
    // "Left Wing", and the steps start at the dot.
    r.objectName = text.substr(i + 1, j - i - 1);
    if (r.objectName.empty()) throw std::runtime_error("an object name must follow #");
    i = j;
  }
  ParseSteps(r, i, r.cls, classes);
  return r;
}

host::Behaviour* ClassInstance(const host::ClassInfo& cls, runtime::World& world,
                               const std::string& objectName) {
  // The class's own instance function is asked first, but only when no object is named, since its
  // answer may sit on a different object. If it gives null, the search below still runs.
  if (objectName.empty() && cls.instance)
    if (host::Behaviour* b = cls.instance()) return b;
  host::Behaviour* found = nullptr;
  int count = 0;
  for (host::Behaviour* b : world.behaviours()) {
    // Destroyed objects may still be in the list and are passed over. The class name must be
    // equal, so a derived class does not count as its base.
    if (!b || b->gameObject().destroyed() || b->Class().name != cls.name) continue;
    if (!objectName.empty() && b->gameObject().name() != objectName) continue;
    found = b;
    ++count;
  }
  // Two matches throw rather than letting list order decide, while no match returns null for the
  // caller to report. This is why the loop counts on after the first find.
  if (count > 1)
    throw AmbiguousRef("more than one " + cls.name +
                       (objectName.empty() ? "" : " on an object named " + objectName) +
                       " is live; name one with " + cls.name + "#Name");
  return found;
}

// A result without an error may still hold a null object, when the last step reads an empty object
// field. Callers that need an object must test for it as well.
Resolved Resolve(const RefExpr& ref, runtime::World& world) {
  Resolved r;
  switch (ref.root) {
    case RefExpr::Root::Bus: {
      // The active player vehicle is preferred; any other vehicle is a fallback for when none is
      // active.
      host::VehicleController* v = host::vehicles::ActivePlayerVehicle();
      if (!v) v = host::vehicles::FindVehicle();
      if (!v) {
        r.error = "there is no player vehicle";
        return r;
      }
      r.object = &v->gameObject();
      break;
    }
    case RefExpr::Root::Path: {
      // A path of names from a root, active or not: the active scene first, then kept objects.
      std::string p = ref.path.substr(1);
      std::vector<std::string> parts;
      std::size_t s = 0;
      // The test includes p.size() so that an empty last part is kept. "/A/B" gives "A" and "B";
      // "/A/" gives "A" and an empty name; "/" gives one empty name, so parts[0] always exists.
      while (s <= p.size()) {
        std::size_t e = p.find('/', s);
        if (e == std::string::npos) e = p.size();
        parts.push_back(p.substr(s, e - s));
        s = e + 1;
      }
      auto walk = [&](const std::vector<host::GameObject*>& roots) -> host::GameObject* {
        // Roots that share a name are each tried until one leads all the way down. Below a root
        // the first child with the right name is taken, with no return to its siblings if the path
        // fails deeper down.
        for (host::GameObject* root : roots) {
          if (root->name() != parts[0]) continue;
          host::GameObject* cur = root;
          for (std::size_t k = 1; k < parts.size() && cur; ++k) {
            host::GameObject* next = nullptr;
            for (host::GameObject* c : cur->children())
              if (c->name() == parts[k]) {
                next = c;
                break;
              }
            cur = next;
          }
          if (cur) return cur;
        }
        return nullptr;
      };
      r.object = walk(world.sceneRoots());
      if (!r.object) r.object = walk(world.keptRoots());
      if (!r.object) r.error = "no object at " + ref.path;
      return r;
    }
    case RefExpr::Root::Class: {
      host::Behaviour* b = ClassInstance(*ref.cls, world, ref.objectName);
      if (!b) {
        r.error = "no live " + ref.cls->name +
                  (ref.objectName.empty() ? "" : " on an object named " + ref.objectName);
        return r;
      }
      // Both are set: the next field is looked for on this behaviour first, and the object is
      // there for child steps and for fields of its other components.
      r.behaviour = b;
      r.object = &b->gameObject();
      break;
    }
  }
  for (std::size_t k = 0; k < ref.steps.size(); ++k) {
    const RefStep& step = ref.steps[k];
    const std::string where = ref.text;
    switch (step.kind) {
      case RefStep::Kind::Field: {
        // The behaviour or built-in component the REF names, else whatever on its object has
        // the field: its behaviours first, then its built-in components.
        host::Component* holder = r.behaviour;
        if (!holder) holder = r.component;
        const host::ClassInfo* table = holder ? TableOf(*holder) : nullptr;
        const host::FieldInfo* f = table ? table->FindField(step.name) : nullptr;
        // Also runs when the named holder exists but lacks the field, so a reference can reach a
        // neighbouring component on the same object.
        if (!f && r.object) {
          for (bool builtin : {false, true}) {
            for (auto& c : r.object->components()) {
              // The first pass skips built-in components and the second skips behaviours, so a
              // behaviour's field wins whatever the order of the components.
              if ((dynamic_cast<host::Behaviour*>(c.get()) == nullptr) != builtin) continue;
              const host::ClassInfo* t = TableOf(*c);
              if (t && (f = t->FindField(step.name))) {
                holder = c.get();
                break;
              }
            }
            if (f) break;
          }
        }
        if (!f) {
          r.error = "nothing on \"" + (r.object ? r.object->name() : std::string("?")) +
                    "\" has a field " + step.name;
          return r;
        }
        // Owner, field and index together record where the value was read from; -1 stands for the
        // field as a whole.
        r.owner = holder;
        r.field = f;
        r.index = -1;
        r.value = f->get(*holder);
        // A list has no single object, so this stays null until an index picks an entry.
        r.object = r.value.isList ? nullptr : r.value.object;
        r.behaviour = nullptr;
        r.component = nullptr;
        if (f->kind == host::ValueKind::Object) NameHeld(r, f->refType);
        break;
      }
      case RefStep::Kind::Index: {
        if (!r.value.isList) {
          r.error = "not a list";
          return r;
        }
        // Valid entries run from 0 to size - 1: with 3 entries, index 3 fails. There is no test
        // for a negative index because the parser lets none through.
        if (step.index >= static_cast<int>(r.value.items.size())) {
          r.error = r.field->name + " has " + std::to_string(r.value.items.size()) +
                    " entries, no entry " + std::to_string(step.index);
          return r;
        }
        r.index = step.index;
        // The entry must be copied out first. It lives inside r.value, so assigning it there
        // directly would overwrite the list it is being read from.
        host::Value item = r.value.items[static_cast<std::size_t>(step.index)];
        r.value = item;
        r.object = item.object;
        r.behaviour = nullptr;
        r.component = nullptr;
        // The field's declared type applies to each entry, so a field that follows is looked for
        // on the right component.
        if (r.field->kind == host::ValueKind::Object) NameHeld(r, r.field->refType);
        break;
      }
      case RefStep::Kind::Child: {
        if (!r.object) {
          r.error = "no object to take child " + std::to_string(step.index) + " of";
          return r;
        }
        host::GameObject* c = r.object->child(step.index);
        if (!c) {
          r.error = "\"" + r.object->name() + "\" has " + std::to_string(r.object->childCount()) +
                    " children, no child " + std::to_string(step.index);
          return r;
        }
        r.object = c;
        r.behaviour = nullptr;
        r.component = nullptr;
        // A child is an object and not the content of a field, so the record of the last field is
        // cleared.
        r.owner = nullptr;
        r.field = nullptr;
        r.index = -1;
        break;
      }
    }
    bool last = k + 1 == ref.steps.size();
    // Stops at an empty object in mid-chain, so A.target.speed with no target says the reference
    // holds none instead of failing obscurely at speed. A list is let through because its index
    // comes next, and a following index reports its own error. A null at the last step is not an
    // error.
    if (!last && step.kind != RefStep::Kind::Child && !r.object && !r.value.isList &&
        ref.steps[k + 1].kind != RefStep::Kind::Index) {
      r.error = "the reference " + where + " holds none";
      return r;
    }
  }
  return r;
}

}  // namespace sim
