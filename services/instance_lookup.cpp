/*
 * Resolves a class name to a live behaviour, and from there a field name to the object it holds.
 * InstanceField builds on FindInstance and checks the field's declared kind before reading it.
 * Absence gives nullptr at each step.
 */
#include "services/instance_lookup.h"

#include <string>
#include <vector>

#include "host/bindings.h"
#include "host/log.h"
#include "host/scene.h"

namespace services {

host::Behaviour* FindInstance(std::string_view className) {
  std::vector<host::Behaviour*> live = host::FindBehaviours(className);
  if (live.empty()) return nullptr;
  const host::ClassInfo& info = live.front()->Class();
  // A bound instance decides the result even when it is null: the search below does not step in
  // for it.
  if (info.instance) return info.instance();
  for (host::Behaviour* b : live)
    if (b->gameObject().activeInHierarchy()) return b;
  return nullptr;
}

host::GameObject* InstanceField(std::string_view className, std::string_view fieldName) {
  host::Behaviour* owner = FindInstance(className);
  if (!owner) return nullptr;
  const host::FieldInfo* field = owner->Class().FindField(fieldName);
  if (!field || field->kind != host::ValueKind::Object || field->list) {
    host::Log(std::string(className) + " has no object field " + std::string(fieldName));
    return nullptr;
  }
  return field->get(*owner).object;
}

}  // namespace services
