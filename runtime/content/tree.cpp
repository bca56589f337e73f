/*
 * Builds a table of descriptions into a world in three passes: objects, then components, then
 * settings. The passes share indices, so entry i of the built objects and of the component lists
 * belongs to description i. The table is only read, which lets it be built repeatedly.
 */
#include "runtime/content/tree.h"

#include "host/behaviour.h"

namespace runtime::content {

std::vector<host::GameObject*> ObjectTable::Build(World& world, host::GameObject* parent) const {
  std::vector<host::GameObject*> built;
  built.reserve(objects.size());
  for (const ObjectDesc& d : objects) {
    // Indexing built is valid because a parent precedes its children; a negative index means a
    // root, which goes under the caller's parent.
    host::GameObject* o =
        world.NewObject(d.name, d.parent < 0 ? parent : built[static_cast<std::size_t>(d.parent)]);
    o->SetTag(d.tag);
    o->transform().SetLocalPosition(d.position);
    o->transform().SetLocalRotation(d.rotation);
    o->transform().SetLocalScale(d.scale);
    if (!d.active) world.SetActive(o, false);
    built.push_back(o);
  }
  // Components once every object exists, fields once every component does: a reference to a
  // component may point anywhere in the tree.
  std::vector<std::vector<host::Component*>> components(objects.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (const ComponentDesc& c : objects[i].components) {
      host::Component* made = world.Attach(built[i], c.make());
      // The behaviour flag is what makes this static_cast valid, so it must be true only for
      // components derived from Behaviour.
      if (c.behaviour && !c.enabled) world.SetEnabled(static_cast<host::Behaviour*>(made), false);
      components[i].push_back(made);
    }
  }
  const Built context{world, built};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    for (std::size_t k = 0; k < objects[i].components.size(); ++k) {
      for (const Setting& s : objects[i].components[k].settings) {
        std::string error = s.set(*components[i][k], context);
        // A failed setter is logged and the remaining settings still run.
        if (!error.empty()) world.Log(file.string() + ": " + s.place + ": " + error, true);
      }
    }
  }
  std::vector<host::GameObject*> out;
  for (int r : roots) out.push_back(built[static_cast<std::size_t>(r)]);
  return out;
}

// Returns the first root only, or nullptr for a table without roots.
host::GameObject* Template::Build(World& world, host::GameObject* parent) const {
  std::vector<host::GameObject*> roots = table.Build(world, parent);
  return roots.empty() ? nullptr : roots.front();
}

}  // namespace runtime::content
