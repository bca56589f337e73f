// Checks on scene objects and their fields: activity, existence, any declared field of a
// behaviour or built-in component, and animators.
#include <cmath>

#include "sim/commands.h"

namespace sim {

void RegisterObjectChecks() {
  auto& C = Runner::Checks();

  // Makes "active" and "inactive" from one body. "inactive" still needs the object to exist: a REF
  // that leads nowhere fails both checks.
  auto activity = [](bool wantActive) {
    return [wantActive](Runner& runner, Args& a) -> Check {
      RefExpr ref = runner.Ref(a);
      a.End();
      return [ref, wantActive](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, ref, o);
        bool active = o->activeInHierarchy();
        return Held(active == wantActive, active ? "active" : "inactive");
      };
    };
  };
  C["active"] = activity(true);
  C["inactive"] = activity(false);

  C["exists"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    a.End();
    return [ref](Runner& r) -> CheckResult {
      Resolved res = r.ResolveOrFail(ref);
      // Resolving without an error is not enough, since a REF may end in an object field that
      // holds null; that case is reported as "none".
      bool there = res.ok() && res.object;
      return Held(there, there ? res.object->Path() : (res.ok() ? "none" : res.error));
    };
  };
  C["gone"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    a.End();
    return [ref](Runner& r) -> CheckResult {
      // The opposite of "exists" in both respects: a REF that cannot be resolved counts as gone,
      // and so does one that resolves to no object.
      Resolved res = r.ResolveOrFail(ref);
      bool there = res.ok() && res.object;
      return Held(!there, there ? res.object->Path() + " exists" : "gone");
    };
  };

  C["field"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    if (!ref.endsInField()) a.Fail("expect field needs a field: " + ref.text);
    // The field's kind must be known at compile time, because it decides how the next word is
    // read. StaticField gives null for a path REF, so such a REF is refused here.
    const host::FieldInfo* f = StaticField(runner, ref);
    if (!f) a.Fail("cannot tell what " + ref.text + " holds");
    // The value that follows is a single one, so a list must be narrowed to one entry first.
    if (f->list && !IsIndexed(ref))
      a.Fail(ref.text + " is a list: name one entry, " + ref.text + "[N]");
    ValueSpec wanted = ReadValue(runner, a, *f);
    a.End();
    // The closure is mutable because Finish writes the object, material or prefab it finds into
    // the captured wanted value. That lookup is repeated on each run, so the comparison uses what
    // exists at that time.
    return [ref, wanted](Runner& r) mutable -> CheckResult {
      Resolved res = r.ResolveOrFail(ref);
      // A REF can resolve without ending in a field, and then there is no kind to compare by.
      if (!res.ok() || !res.field) return Held(false, res.error);
      std::string why;
      if (!Finish(r, wanted, why)) return Held(false, why);
      const host::Value& have = res.value;
      const host::Value& want = wanted.value;
      bool held = false;
      // Each kind keeps its data in a different member of the value, so the kind picks the member
      // to compare.
      switch (res.field->kind) {
        case host::ValueKind::Int:
          // Exact comparison works although both are doubles, because every 32-bit whole number
          // has an exact double.
          held = have.number == want.number;
          break;
        case host::ValueKind::Float:
          held = Near(have.number, want.number, 0.001);
          break;
        case host::ValueKind::Bool:
          held = have.flag == want.flag;
          break;
        case host::ValueKind::String:
        case host::ValueKind::Word:
        case host::ValueKind::Sprite:
        case host::ValueKind::Clip:
          held = have.text == want.text;
          break;
        case host::ValueKind::Object:
          // Objects are compared by identity, not by name. With `none` wanted both sides are null,
          // so an empty field holds.
          held = have.object == want.object;
          break;
        case host::ValueKind::Material:
          held = have.material == want.material;
          break;
        case host::ValueKind::Prefab:
          held = have.prefab == want.prefab;
          break;
        // The remaining kinds do not hold; ReadValue refuses them while the script is compiled.
        default:
          break;
      }
      return Held(held, Describe(have));
    };
  };

  C["animator"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    // This word decides what follows: trigger and state take a name, bool and float a name and a
    // value, enabled and disabled nothing. Members that a form does not use keep their defaults
    // and are not read at run time.
    std::string what = a.Word("trigger, bool, float, state, enabled or disabled");
    std::string name;
    double number = 0;
    bool flag = false;
    if (what == "trigger" || what == "state") {
      name = a.Word("a name");
    } else if (what == "bool") {
      name = a.Word("a name");
      std::string v = a.Word("true or false");
      // Without this test any word but "true" would quietly count as false.
      if (v != "true" && v != "false") a.Fail("expected true or false, not " + v);
      flag = v == "true";
    } else if (what == "float") {
      name = a.Word("a name");
      number = a.Number("a value");
    } else if (what != "enabled" && what != "disabled") {
      a.Fail("expect animator takes trigger, bool, float, state, enabled or disabled");
    }
    a.End();
    return [ref, what, name, number, flag](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* an = o->GetComponent<host::Animator>();
      if (!an) return Held(false, o->Path() + " has no animator");
      if (what == "trigger") {
        std::string all;
        // Lists the triggers that are set, so a failure shows which ones were there instead.
        for (auto& t : an->triggers()) all += (all.empty() ? "" : ", ") + t;
        return Held(an->HasTrigger(name), all.empty() ? "no trigger set" : all);
      }
      if (what == "bool")
        return Held(an->GetBool(name) == flag, an->GetBool(name) ? "true" : "false");
      if (what == "float")
        return Held(Near(an->GetFloat(name), number, 0.001), Num(an->GetFloat(name)));
      if (what == "state") return Held(an->state() == name, Quote(an->state()));
      // The last two forms share one test: the flag must equal whether the word was "enabled", so
      // false with "disabled" holds.
      bool enabled = Declared(*an, "enabled").flag;
      return Held(enabled == (what == "enabled"), enabled ? "enabled" : "disabled");
    };
  };
}

}  // namespace sim
