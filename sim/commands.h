// What the runner's command families share: the registration of each family, and the helpers
// their actions and checks use (numbers in messages, values read from a script by a field's
// kind, built-in component fields read through their declarations).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/bindings.h"
#include "host/components.h"
#include "sim/runner.h"

namespace sim {

// ------------------------------------------------------------------------- registrations

// The actions (world_actions.cpp, platform_commands.cpp).
void RegisterWorldActions();
void RegisterPlatformActions();

// One registration per family of checks (checks_FAMILY.cpp).
void RegisterObjectChecks();        // active, inactive, exists, gone, field, animator
void RegisterInterfaceChecks();     // text, color, fill, sprite, pressable, unpressable, value
void RegisterPrefsChecks();         // prefs
void RegisterEventChecks();         // event, no event, count
void RegisterAdvertChecks();        // ad
void RegisterNotificationChecks();  // notification
void RegisterBusChecks();           // bus, controller
void RegisterAudioChecks();         // sound, audio, volume
void RegisterGameChecks();          // scene, timescale, log, url, quit

// `expect count N notification` (the events family reads the count and the word).
Check CompileNotificationCount(long long want, Args& a);

// ------------------------------------------------------------------------------- helpers

std::string Num(double v);
bool Near(double a, double b, double tolerance);
inline CheckResult Held(bool held, std::string found) {
  return {held, std::move(found)};
}
// A field's value as a failure message shows it.
std::string Describe(const host::Value& v);

// The object a REF names, or a failed check saying why not.
#define RESOLVE_OBJECT(runner, ref, var)                \
  Resolved var##_r = (runner).ResolveOrFail(ref);       \
  if (!var##_r.ok()) return Held(false, var##_r.error); \
  host::GameObject* var = var##_r.object;               \
  if (!var) return Held(false, (ref).text + " holds none");

template <class T>
T* ComponentOf(host::GameObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

// A field of a built-in component, as its declaration (host/host.cpp) reads it.
template <class T>
const host::FieldInfo& DeclaredField(std::string_view name) {
  const host::FieldInfo* f = host::ClassInfoOf<T>().FindField(name);
  if (!f)
    throw std::logic_error(std::string(T::kClassName) + " declares no field " + std::string(name));
  return *f;
}
template <class T>
host::Value Declared(const T& component, std::string_view name) {
  return DeclaredField<T>(name).get(component);
}

// A REF (compiled now) or a plain name: for clips and sprites.
struct NameOrRef {
  std::string name;
  std::optional<RefExpr> ref;
  std::string Get(Runner& r) const;
};
NameOrRef ReadNameOrRef(Runner& r, Args& a, const char* what);

// A value for a field, read from the script by the field's kind. Object fields take a REF or
// `none`, which is resolved when the command runs.
struct ValueSpec {
  host::Value value;
  std::optional<RefExpr> objectRef;
  std::string assetName;
};
ValueSpec ReadValue(Runner& r, Args& a, const host::FieldInfo& field);
// Completes a value wanted when the command runs; false (with why) when its object is missing.
bool Finish(Runner& r, ValueSpec& s, std::string& why);

// The field the last step of a REF names, when it can be known from the classes and the
// built-in components' declarations.
const host::FieldInfo* StaticField(Runner& r, const RefExpr& ref);
bool IsIndexed(const RefExpr& ref);

runtime::AdSlot ReadSlot(Args& a);

}  // namespace sim
