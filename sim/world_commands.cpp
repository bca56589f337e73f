// The runner's commands and checks on the world: scenes, time, objects, fields, interface,
// audio, animators, the bus and the save store.
#include <cmath>
#include <sstream>

#include "host/components.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "runtime/controls.h"
#include "runtime/guard.h"
#include "runtime/physics/physics.h"
#include "sim/runner.h"

namespace sim {

namespace {

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

bool Near(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance + 1e-9;
}

CheckResult Held(bool held, std::string found) {
  return {held, std::move(found)};
}

std::string Describe(const host::Value& v) {
  if (v.isList) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.items.size(); ++i) s += (i ? ", " : "") + Describe(v.items[i]);
    return s + "]";
  }
  switch (v.kind) {
    case host::ValueKind::None:
      return "none";
    case host::ValueKind::Int:
      return Num(v.number);
    case host::ValueKind::Float:
      return Num(v.number);
    case host::ValueKind::Bool:
      return v.flag ? "true" : "false";
    case host::ValueKind::String:
      return Quote(v.text);
    case host::ValueKind::Sprite:
    case host::ValueKind::Clip:
      return v.text.empty() ? "none" : v.text;
    case host::ValueKind::Vec3:
      return Num(v.vec.x) + " " + Num(v.vec.y) + " " + Num(v.vec.z);
    case host::ValueKind::Color:
      return Num(v.color.r) + " " + Num(v.color.g) + " " + Num(v.color.b) + " " + Num(v.color.a);
    case host::ValueKind::Object:
      return v.object ? v.object->Path() : "none";
    case host::ValueKind::Material:
      return v.material ? v.material->name() : "none";
    case host::ValueKind::Prefab:
      return v.prefab ? v.prefab->name() : "none";
  }
  return "?";
}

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

// A check of one number a component of the object shows: "expect fill REF V", "expect value REF V".
template <class T, class Get>
auto ComponentNumber(const char* what, const char* noun, double tolerance, Get get) {
  return [what, noun, tolerance, get](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    double want = a.Number(what);
    a.End();
    return [ref, want, noun, tolerance, get](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* c = o->GetComponent<T>();
      if (!c) return Held(false, o->Path() + " has no " + noun);
      double v = get(*c);
      return Held(Near(v, want, tolerance), Num(v));
    };
  };
}

// A REF (compiled now) or a plain name: for clips and sprites.
struct NameOrRef {
  std::string name;
  std::optional<RefExpr> ref;
  std::string Get(Runner& r) const {
    if (!ref) return name;
    Resolved res = r.ResolveOrFail(*ref);
    if (!res.ok() || !res.field) return "(" + ref->text + ": " + res.error + ")";
    return res.value.text;
  }
};

NameOrRef ReadNameOrRef(Runner& r, Args& a, const char* what) {
  const Token& t = a.Next(what);
  NameOrRef n;
  if (!t.quoted && LooksLikeRef(t.text, r.classes()) && t.text.find('.') != std::string::npos) {
    try {
      n.ref = ParseRef(t.text, r.classes());
    } catch (const std::exception& e) {
      a.Fail(e.what());
    }
    if (!n.ref->endsInField()) a.Fail(t.text + " must name a field");
  } else {
    n.name = t.text;
  }
  return n;
}

// A value for a field, read from the script by the field's kind. Object fields take a REF or
// `none`, which is resolved when the command runs.
struct ValueSpec {
  host::Value value;
  std::optional<RefExpr> objectRef;
  std::string assetName;
};

ValueSpec ReadValue(Runner& r, Args& a, host::ValueKind kind) {
  ValueSpec s;
  s.value.kind = kind;
  const Token& t = a.Next("a value");
  auto needNumber = [&]() {
    auto v = t.quoted ? std::nullopt : ParseNumber(t.text);
    if (!v) a.Fail("expected a number, not " + t.text);
    return *v;
  };
  switch (kind) {
    case host::ValueKind::Int: {
      double v = needNumber();
      if (v != std::floor(v)) a.Fail("expected a whole number, not " + t.text);
      s.value.number = v;
      break;
    }
    case host::ValueKind::Float:
      s.value.number = needNumber();
      break;
    case host::ValueKind::Bool:
      if (t.text != "true" && t.text != "false") a.Fail("expected true or false, not " + t.text);
      s.value.flag = t.text == "true";
      break;
    case host::ValueKind::String:
      if (!t.quoted) a.Fail("a text value must be quoted");
      s.value.text = t.text;
      break;
    case host::ValueKind::Sprite:
    case host::ValueKind::Clip:
      s.value.text = t.text == "none" && !t.quoted ? "" : t.text;
      break;
    case host::ValueKind::Material:
    case host::ValueKind::Prefab:
      s.assetName = t.text;
      break;
    case host::ValueKind::Object:
      if (t.text == "none" && !t.quoted) break;
      try {
        s.objectRef = ParseRef(t.text, r.classes());
      } catch (const std::exception& e) {
        a.Fail(e.what());
      }
      break;
    case host::ValueKind::Vec3:
    case host::ValueKind::Color:
    case host::ValueKind::None: {
      a.Fail(std::string("fields of kind ") + std::string(host::ValueKindName(kind)) +
             " cannot be set from a script");
    }
  }
  return s;
}

// Completes a value wanted when the command runs; false (with why) when its object is missing.
bool Finish(Runner& r, ValueSpec& s, std::string& why) {
  if (s.objectRef) {
    Resolved res = r.ResolveOrFail(*s.objectRef);
    if (!res.ok()) {
      why = res.error;
      return false;
    }
    s.value.object = res.object;
  }
  if (s.value.kind == host::ValueKind::Material) {
    s.value.material = host::FindMaterial(s.assetName);
    if (!s.value.material && s.assetName != "none") {
      why = "no material " + s.assetName;
      return false;
    }
  }
  if (s.value.kind == host::ValueKind::Prefab) {
    s.value.prefab = host::FindPrefab(s.assetName);
    if (!s.value.prefab && s.assetName != "none") {
      why = "no template " + s.assetName;
      return false;
    }
  }
  return true;
}

// The kind of value the last field of a REF holds, when it can be known from the classes.
const host::FieldInfo* StaticField(Runner& r, const RefExpr& ref) {
  if (ref.root != RefExpr::Root::Class) return nullptr;
  const host::ClassInfo* cls = ref.cls;
  const host::FieldInfo* f = nullptr;
  for (const RefStep& s : ref.steps) {
    if (s.kind == RefStep::Kind::Child) {
      cls = nullptr;
      f = nullptr;
    } else if (s.kind == RefStep::Kind::Field) {
      f = cls ? cls->FindField(s.name) : nullptr;
      if (!f) {
        // The field of some class on an object: every class with it must agree on its kind.
        for (auto& [n, info] : r.classes().all())
          if (const host::FieldInfo* g = info->FindField(s.name)) {
            f = g;
            break;
          }
      }
      cls = f && f->kind == host::ValueKind::Object ? r.classes().Find(f->refType) : nullptr;
    }
  }
  return f;
}

bool IsIndexed(const RefExpr& ref) {
  return !ref.steps.empty() && ref.steps.back().kind == RefStep::Kind::Index;
}

// ---------------------------------------------------------------------------------- actions

void RegisterActions() {
  auto& A = Runner::Actions();

  A["launch"] = [](Runner&, Args& a) -> Action {
    a.End();
    return [](Runner& r) { r.engine().Launch(); };
  };
  A["scene"] = [](Runner&, Args& a) -> Action {
    std::string name = a.String("a scene name");
    a.End();
    return [name](Runner& r) {
      bool known = false;
      for (int i = 0; i < r.world().sceneSource().Count(); ++i)
        if (r.world().sceneSource().NameAt(i) == name) {
          known = true;
          r.world().LoadNow(i);
          break;
        }
      if (!known) r.ActionFailed("no scene named " + Quote(name));
    };
  };
  A["run"] = [](Runner&, Args& a) -> Action {
    double t = a.Duration("the time to run");
    a.End();
    return [t](Runner& r) {
      int n = static_cast<int>(std::ceil(t * r.framerate_ - 1e-6));
      r.Advance(n);
    };
  };
  A["frames"] = [](Runner&, Args& a) -> Action {
    long long n = a.Integer("a number of frames");
    if (n < 0) a.Fail("the number of frames cannot be negative");
    a.End();
    return [n](Runner& r) { r.Advance(static_cast<int>(n)); };
  };
  A["framerate"] = [](Runner&, Args& a) -> Action {
    long long n = a.Integer("frames per second");
    if (n < 1 || n > 1000) a.Fail("frames per second must be from 1 to 1000");
    a.End();
    return [n](Runner& r) { r.framerate_ = static_cast<int>(n); };
  };
  A["call"] = [](Runner& runner, Args& a) -> Action {
    std::string text = a.Word("CLASS.operation");
    std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size())
      a.Fail("call needs REF.operation, not " + text);
    std::string op = text.substr(dot + 1);
    RefExpr ref;
    try {
      ref = ParseRef(text.substr(0, dot), runner.classes());
    } catch (const std::exception& e) {
      a.Fail(e.what());
    }
    if (ref.root == RefExpr::Root::Class && ref.steps.empty() && !ref.cls->FindOp(op))
      a.Fail(ref.cls->name + " has no operation " + op);
    host::OpArg arg;
    if (!a.empty()) {
      const Token& t = a.Next("an argument");
      if (t.quoted) {
        arg.kind = host::ArgKind::String;
        arg.text = t.text;
      } else if (auto n = ParseInteger(t.text)) {
        arg.kind = host::ArgKind::Int;
        arg.number = static_cast<int>(*n);
      } else {
        a.Fail("the argument must be a whole number or a quoted text, not " + t.text);
      }
    }
    if (ref.root == RefExpr::Root::Class && ref.steps.empty()) {
      const host::OpInfo* info = ref.cls->FindOp(op);
      if (info->arg != arg.kind)
        a.Fail(ref.cls->name + "." + op +
               (info->arg == host::ArgKind::None  ? " takes no argument"
                : info->arg == host::ArgKind::Int ? " takes a whole number"
                                                  : " takes a quoted text"));
    }
    a.End();
    return [ref, op, arg](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok()) return r.ActionFailed("call " + ref.text + "." + op + ": " + res.error);
      host::Behaviour* target = res.behaviour;
      if (!target && res.object) {
        for (auto& c : res.object->components())
          if (auto* b = dynamic_cast<host::Behaviour*>(c.get()))
            if (b->Class().FindOp(op)) {
              target = b;
              break;
            }
      }
      if (!target) return r.ActionFailed("call " + ref.text + "." + op + ": nothing to call");
      if (!target->CallOperation(op, arg))
        r.ActionFailed(target->Class().name + " has no operation " + op);
    };
  };
  A["click"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    a.End();
    return [ref](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      auto* button = res.ok() ? ComponentOf<host::Button>(res.object) : nullptr;
      if (!button) return r.ActionFailed("click " + ref.text + ": no button there");
      runtime::PressButton(r.world(), *button);
    };
  };
  A["slide"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    double v = a.Number("a value");
    a.End();
    return [ref, v](Runner& r) {
      Resolved res = r.ResolveOrFail(ref);
      auto* slider = res.ok() ? ComponentOf<host::Slider>(res.object) : nullptr;
      if (!slider) return r.ActionFailed("slide " + ref.text + ": no slider there");
      runtime::MoveSlider(r.world(), *slider, static_cast<float>(v));
    };
  };
  A["set"] = [](Runner& runner, Args& a) -> Action {
    RefExpr ref = runner.Ref(a);
    if (!ref.endsInField()) a.Fail("set needs a field: " + ref.text);
    const host::FieldInfo* f = StaticField(runner, ref);
    if (!f) a.Fail("cannot tell what " + ref.text + " holds");
    if (f->list && !IsIndexed(ref))
      a.Fail(ref.text + " is a list: set one entry, " + ref.text + "[N]");
    ValueSpec wanted = ReadValue(runner, a, f->kind);
    a.End();
    return [ref, wanted](Runner& r) mutable {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok() || !res.field) return r.ActionFailed("set " + ref.text + ": " + res.error);
      std::string why;
      if (!Finish(r, wanted, why)) return r.ActionFailed("set " + ref.text + ": " + why);
      host::Value v = wanted.value;
      if (res.index >= 0) {
        host::Value list = res.field->get(*res.owner);
        list.items[static_cast<std::size_t>(res.index)] = v;
        v = list;
      }
      std::string err = res.field->set(*res.owner, v);
      if (!err.empty()) r.ActionFailed("set " + ref.text + ": " + err);
    };
  };
  auto showHide = [](bool show) {
    return [show](Runner& runner, Args& a) -> Action {
      RefExpr ref = runner.Ref(a);
      a.End();
      return [ref, show](Runner& r) {
        Resolved res = r.ResolveOrFail(ref);
        if (!res.ok() || !res.object)
          return r.ActionFailed((show ? "show " : "hide ") + ref.text + ": " +
                                (res.ok() ? "holds none" : res.error));
        res.object->SetActive(show);
      };
    };
  };
  A["show"] = showHide(true);
  A["hide"] = showHide(false);

  A["prefs"] = [](Runner&, Args& a) -> Action {
    std::string type = a.Word("int, float or string");
    std::string key = a.Word("a key");
    if (type == "int") {
      long long v = a.Integer("an int");
      if (v < INT32_MIN || v > INT32_MAX) a.Fail("the value does not fit a 32-bit int");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetInt(key, static_cast<std::int32_t>(v)); };
    }
    if (type == "float") {
      double v = a.Number("a float");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetFloat(key, static_cast<float>(v)); };
    }
    if (type == "string") {
      std::string v = a.String("a text");
      a.End();
      return [key, v](Runner& r) { r.engine().prefs().SetString(key, v); };
    }
    a.Fail("prefs takes int, float or string, not " + type);
  };

  A["events"] = [](Runner&, Args& a) -> Action {
    std::string w = a.Word("clear");
    if (w != "clear") a.Fail("events takes clear");
    a.End();
    return [](Runner& r) { r.ClearRecords(); };
  };

  A["bus"] = [](Runner& runner, Args& a) -> Action {
    std::string what = a.Word("speed, enter, stay, exit or hit");
    if (what == "speed") {
      double kmh = a.Number("a speed in km/h");
      a.End();
      return [kmh](Runner& r) {
        host::VehicleController* v = host::vehicles::ActivePlayerVehicle();
        if (!v) v = host::vehicles::FindVehicle();
        if (!v) return r.ActionFailed("bus speed: there is no player vehicle");
        v->OverrideSpeed(static_cast<float>(kmh));
      };
    }
    if (what != "enter" && what != "stay" && what != "exit" && what != "hit")
      a.Fail("bus takes speed, enter, stay, exit or hit, not " + what);
    const Token& t = a.Next("a tag or @REF");
    std::optional<RefExpr> volumeRef;
    std::string tag, name;
    if (!t.text.empty() && t.text[0] == '@') {
      try {
        volumeRef = ParseRef(t.text.substr(1), runner.classes());
      } catch (const std::exception& e) {
        a.Fail(e.what());
      }
    } else {
      tag = t.text;
      if (auto hash = tag.find('#'); hash != std::string::npos) {
        name = tag.substr(hash + 1);
        tag = tag.substr(0, hash);
      }
    }
    a.End();
    return [what, volumeRef, tag, name](Runner& r) {
      Resolved busRes = Resolve(ParseRef("bus", r.classes()), r.world());
      if (!busRes.ok()) return r.ActionFailed("bus " + what + ": " + busRes.error);
      host::GameObject* bus = busRes.object;
      host::Collider* volume = nullptr;
      bool solid = what == "hit";
      if (volumeRef) {
        Resolved v = r.ResolveOrFail(*volumeRef);
        if (!v.ok() || !v.object)
          return r.ActionFailed("bus " + what + " @" + volumeRef->text + ": " + v.error);
        volume = v.object->GetComponent<host::Collider>();
        if (!volume)
          return r.ActionFailed("bus " + what + ": " + volumeRef->text + " has no collider");
        if (!volume->enabled || !v.object->activeInHierarchy()) return;  // sends nothing
      } else {
        for (auto& c : r.world().colliders()) {
          host::Collider* col = c.get();
          if (!col || !col->enabled || !col->gameObject().activeInHierarchy()) continue;
          if (col->gameObject().tag() != tag || col->isTrigger == solid) continue;
          if (!name.empty() && col->gameObject().name() != name) continue;
          if (col->gameObject().root() == bus->root()) continue;
          volume = col;
          break;
        }
        if (!volume) {
          if (what == "exit" || what == "stay")
            return r.ActionFailed("bus " + what + ": no active volume tagged " + tag);
          host::GameObject* made = host::CreateObject(name.empty() ? tag : name, nullptr);
          made->SetTag(tag);
          made->transform().SetPosition(bus->transform().position());
          volume = made->AddComponent<host::Collider>();
          volume->isTrigger = !solid;
          volume->size = {0.1f, 0.1f, 0.1f};
          r.out() << "note: the scene has no volume tagged " << tag
                  << "; a bare one was made at the bus\n";
        }
      }
      auto& physics = r.world().physics();
      if (what == "enter")
        physics.ForceEnter(*bus, *volume);
      else if (what == "stay")
        physics.ForceStay(*bus, *volume);
      else if (what == "exit")
        physics.ForceExit(*bus, *volume);
      else {
        // A hit reaches the game as a collision and, like an enter, as the volume's enter (the
        // bus's trigger handler meets traffic through its enter); nothing stays inside.
        physics.ForceCollision(*bus, *volume);
        physics.ForceEnter(*bus, *volume);
        physics.ForceExit(*bus, *volume);
      }
    };
  };
}

// ----------------------------------------------------------------------------------- checks

void RegisterChecks() {
  auto& C = Runner::Checks();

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
      bool there = res.ok() && res.object;
      return Held(there, there ? res.object->Path() : (res.ok() ? "none" : res.error));
    };
  };
  C["gone"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    a.End();
    return [ref](Runner& r) -> CheckResult {
      Resolved res = r.ResolveOrFail(ref);
      bool there = res.ok() && res.object;
      return Held(!there, there ? res.object->Path() + " exists" : "gone");
    };
  };

  C["text"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    std::string want = a.String("the text");
    a.End();
    return [ref, want](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* t = o->GetComponent<host::Text>();
      if (!t) return Held(false, o->Path() + " has no text");
      return Held(t->text() == want, Quote(t->text()));
    };
  };

  C["color"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    double cr = a.Number("red"), cg = a.Number("green"), cb = a.Number("blue");
    a.End();
    return [ref, cr, cg, cb](Runner& r) -> CheckResult {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok()) return Held(false, res.error);
      host::Color c;
      if (res.field && res.value.kind == host::ValueKind::Material && res.value.material) {
        c = res.value.material->color();
      } else if (res.field && res.value.kind == host::ValueKind::Color) {
        c = res.value.color;
      } else if (!res.object) {
        return Held(false, ref.text + " holds none");
      } else if (auto* t = res.object->GetComponent<host::Text>()) {
        c = t->color;
      } else if (auto* i = res.object->GetComponent<host::Image>()) {
        c = i->color;
      } else if (auto* rend = res.object->GetComponent<host::Renderer>()) {
        c = rend->material ? rend->material->color() : rend->color;
      } else if (auto* l = res.object->GetComponent<host::Light>()) {
        c = l->color;
      } else {
        return Held(false, res.object->Path() + " has no colour");
      }
      return Held(Near(c.r, cr, 0.01) && Near(c.g, cg, 0.01) && Near(c.b, cb, 0.01),
                  Num(c.r) + " " + Num(c.g) + " " + Num(c.b));
    };
  };

  C["fill"] = ComponentNumber<host::Image>("a fill amount", "image", 0.001,
                                           [](const host::Image& i) { return i.fillAmount(); });

  C["sprite"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    NameOrRef want = ReadNameOrRef(runner, a, "a sprite");
    a.End();
    return [ref, want](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* img = o->GetComponent<host::Image>();
      if (!img) return Held(false, o->Path() + " has no image");
      std::string w = want.Get(r);
      return Held(img->sprite.name == w, img->sprite.name.empty() ? "none" : img->sprite.name);
    };
  };

  auto pressable = [](bool want) {
    return [want](Runner& runner, Args& a) -> Check {
      RefExpr ref = runner.Ref(a);
      a.End();
      return [ref, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, ref, o);
        auto* b = o->GetComponent<host::Button>();
        if (!b) return Held(false, o->Path() + " has no button");
        return Held(b->interactable == want, b->interactable ? "pressable" : "unpressable");
      };
    };
  };
  C["pressable"] = pressable(true);
  C["unpressable"] = pressable(false);

  C["value"] = ComponentNumber<host::Slider>("a value", "slider", 0.001,
                                             [](const host::Slider& sl) { return sl.value(); });

  C["field"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    if (!ref.endsInField()) a.Fail("expect field needs a field: " + ref.text);
    const host::FieldInfo* f = StaticField(runner, ref);
    if (!f) a.Fail("cannot tell what " + ref.text + " holds");
    if (f->list && !IsIndexed(ref))
      a.Fail(ref.text + " is a list: name one entry, " + ref.text + "[N]");
    ValueSpec wanted = ReadValue(runner, a, f->kind);
    a.End();
    return [ref, wanted](Runner& r) mutable -> CheckResult {
      Resolved res = r.ResolveOrFail(ref);
      if (!res.ok() || !res.field) return Held(false, res.error);
      std::string why;
      if (!Finish(r, wanted, why)) return Held(false, why);
      const host::Value& have = res.value;
      const host::Value& want = wanted.value;
      bool held = false;
      switch (res.field->kind) {
        case host::ValueKind::Int:
          held = have.number == want.number;
          break;
        case host::ValueKind::Float:
          held = Near(have.number, want.number, 0.001);
          break;
        case host::ValueKind::Bool:
          held = have.flag == want.flag;
          break;
        case host::ValueKind::String:
        case host::ValueKind::Sprite:
        case host::ValueKind::Clip:
          held = have.text == want.text;
          break;
        case host::ValueKind::Object:
          held = have.object == want.object;
          break;
        case host::ValueKind::Material:
          held = have.material == want.material;
          break;
        case host::ValueKind::Prefab:
          held = have.prefab == want.prefab;
          break;
        default:
          break;
      }
      return Held(held, Describe(have));
    };
  };

  C["prefs"] = [](Runner&, Args& a) -> Check {
    std::string type = a.Word("int, float, string or absent");
    std::string key = a.Word("a key");
    if (type == "absent") {
      a.End();
      return [key](Runner& r) -> CheckResult {
        bool has = r.engine().prefs().HasKey(key);
        return Held(!has, has ? "the key is there" : "absent");
      };
    }
    if (type != "int" && type != "float" && type != "string")
      a.Fail("expect prefs takes int, float, string or absent, not " + type);
    host::PrefType want = type == "int"     ? host::PrefType::Int
                          : type == "float" ? host::PrefType::Float
                                            : host::PrefType::String;
    double number = 0;
    std::string text;
    if (want == host::PrefType::String)
      text = a.String("a text");
    else
      number = a.Number("a value");
    a.End();
    return [key, want, number, text](Runner& r) -> CheckResult {
      for (const host::PrefEntry& e : r.engine().prefs().Entries()) {
        if (e.key != key) continue;
        std::string found = e.type == host::PrefType::Int     ? "int " + std::to_string(e.intValue)
                            : e.type == host::PrefType::Float ? "float " + Num(e.floatValue)
                                                              : "string " + Quote(e.stringValue);
        if (e.type != want) return Held(false, found);
        if (want == host::PrefType::Int) return Held(e.intValue == number, found);
        if (want == host::PrefType::Float) return Held(Near(e.floatValue, number, 0.001), found);
        return Held(e.stringValue == text, found);
      }
      return Held(false, "absent");
    };
  };

  C["timescale"] = [](Runner&, Args& a) -> Check {
    double want = a.Number("a time scale");
    a.End();
    return [want](Runner& r) -> CheckResult {
      return Held(Near(r.world().timeScale(), want, 0.001), Num(r.world().timeScale()));
    };
  };
  C["volume"] = [](Runner&, Args& a) -> Check {
    double want = a.Number("a volume");
    a.End();
    return [want](Runner& r) -> CheckResult {
      return Held(Near(r.world().listenerVolume, want, 0.001), Num(r.world().listenerVolume));
    };
  };
  C["scene"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("a scene name");
    a.End();
    return [want](Runner& r) -> CheckResult {
      std::string have = r.world().activeSceneName();
      return Held(have == want, Quote(have));
    };
  };

  C["sound"] = [](Runner& runner, Args& a) -> Check {
    NameOrRef clip = ReadNameOrRef(runner, a, "a clip");
    a.End();
    return [clip](Runner& r) -> CheckResult {
      std::string name = clip.Get(r);
      for (auto& c : r.clips)
        if (c == name) return Held(true, name);
      std::string all;
      for (auto& c : r.clips) all += (all.empty() ? "" : ", ") + c;
      return Held(false, all.empty() ? "no clip played" : all);
    };
  };

  C["log"] = [](Runner&, Args& a) -> Check {
    std::string want = a.String("a log line");
    a.End();
    return [want](Runner& r) -> CheckResult {
      for (auto& l : r.world().logLines())
        if (l == want) return Held(true, Quote(l));
      auto& lines = r.world().logLines();
      return Held(false, lines.empty() ? "an empty log" : "last line " + Quote(lines.back()));
    };
  };

  C["controller"] = [](Runner&, Args& a) -> Check {
    std::string w = a.Word("buttons, tilt or wheel");
    host::ControllerType want;
    if (w == "buttons")
      want = host::ControllerType::TouchButtons;
    else if (w == "tilt")
      want = host::ControllerType::Tilt;
    else if (w == "wheel")
      want = host::ControllerType::SteeringWheel;
    else
      a.Fail("expect controller takes buttons, tilt or wheel, not " + w);
    a.End();
    return [want](Runner& r) -> CheckResult {
      static const char* names[] = {"buttons", "tilt", "wheel"};
      auto have = r.world().controllerType;
      return Held(have == want, names[static_cast<int>(have)]);
    };
  };

  C["bus"] = [](Runner& runner, Args& a) -> Check {
    std::string what = a.Word("position, yaw, constraints, drag, parent or scale");
    RefExpr busRef = ParseRef("bus", runner.classes());
    if (what == "position" || what == "scale") {
      double x = a.Number("x"), y = a.Number("y"), z = a.Number("z");
      a.End();
      bool pos = what == "position";
      return [busRef, pos, x, y, z](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        host::Vec3 v = pos ? bus->transform().position() : bus->transform().localScale();
        return Held(Near(v.x, x, 0.01) && Near(v.y, y, 0.01) && Near(v.z, z, 0.01),
                    Num(v.x) + " " + Num(v.y) + " " + Num(v.z));
      };
    }
    if (what == "yaw") {
      double d = a.Number("degrees");
      a.End();
      return [busRef, d](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        double yaw = bus->transform().rotation().Yaw();
        double diff = std::fmod(std::fabs(yaw - d), 360.0);
        diff = std::min(diff, 360.0 - diff);
        return Held(diff <= 0.01 + 1e-6, Num(yaw));
      };
    }
    if (what == "constraints") {
      std::string w = a.Word("all, position, rotation or none");
      host::Constraints want;
      if (w == "all")
        want = host::Constraints::FreezeAll;
      else if (w == "position")
        want = host::Constraints::FreezePosition;
      else if (w == "rotation")
        want = host::Constraints::FreezeRotation;
      else if (w == "none")
        want = host::Constraints::None;
      else
        a.Fail("constraints are all, position, rotation or none, not " + w);
      a.End();
      return [busRef, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        auto* body = bus->GetComponent<host::RigidBody>();
        if (!body) return Held(false, "the bus has no rigid body");
        static const char* names[] = {"none", "position", "rotation", "all"};
        return Held(body->constraints == want, names[static_cast<int>(body->constraints)]);
      };
    }
    if (what == "drag") {
      double want = a.Number("a drag");
      a.End();
      return [busRef, want](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        auto* body = bus->GetComponent<host::RigidBody>();
        if (!body) return Held(false, "the bus has no rigid body");
        return Held(Near(body->drag, want, 0.001), Num(body->drag));
      };
    }
    if (what == "parent") {
      const Token& t = a.Peek();
      std::optional<RefExpr> parent;
      if (t.text == "none" && !t.quoted)
        a.Next("none");
      else
        parent = runner.Ref(a);
      a.End();
      return [busRef, parent](Runner& r) -> CheckResult {
        RESOLVE_OBJECT(r, busRef, bus);
        host::GameObject* have = bus->parent();
        std::string found = have ? have->Path() : "none";
        if (!parent) return Held(have == nullptr, found);
        Resolved p = r.ResolveOrFail(*parent);
        if (!p.ok() || !p.object) return Held(false, found + " (" + parent->text + " is none)");
        return Held(have == p.object, found);
      };
    }
    a.Fail("expect bus takes position, yaw, constraints, drag, parent or scale, not " + what);
  };

  C["animator"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    std::string what = a.Word("trigger, bool, float, state, enabled or disabled");
    std::string name;
    double number = 0;
    bool flag = false;
    if (what == "trigger" || what == "state") {
      name = a.Word("a name");
    } else if (what == "bool") {
      name = a.Word("a name");
      std::string v = a.Word("true or false");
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
        for (auto& t : an->triggers()) all += (all.empty() ? "" : ", ") + t;
        return Held(an->HasTrigger(name), all.empty() ? "no trigger set" : all);
      }
      if (what == "bool")
        return Held(an->GetBool(name) == flag, an->GetBool(name) ? "true" : "false");
      if (what == "float")
        return Held(Near(an->GetFloat(name), number, 0.001), Num(an->GetFloat(name)));
      if (what == "state") return Held(an->state() == name, Quote(an->state()));
      return Held(an->enabled == (what == "enabled"), an->enabled ? "enabled" : "disabled");
    };
  };

  C["audio"] = [](Runner& runner, Args& a) -> Check {
    RefExpr ref = runner.Ref(a);
    std::string what = a.Word("volume, playing, stopped or clip");
    double number = 0;
    NameOrRef clip;
    if (what == "volume")
      number = a.Number("a volume");
    else if (what == "clip")
      clip = ReadNameOrRef(runner, a, "a clip");
    else if (what != "playing" && what != "stopped")
      a.Fail("expect audio takes volume, playing, stopped or clip, not " + what);
    a.End();
    return [ref, what, number, clip](Runner& r) -> CheckResult {
      RESOLVE_OBJECT(r, ref, o);
      auto* s = o->GetComponent<host::AudioSource>();
      if (!s) return Held(false, o->Path() + " has no audio source");
      if (what == "volume") return Held(Near(s->volume, number, 0.001), Num(s->volume));
      if (what == "clip") {
        std::string w = clip.Get(r);
        return Held(s->clip.name == w, s->clip.name.empty() ? "no clip" : s->clip.name);
      }
      bool playing = s->isPlaying();
      return Held(playing == (what == "playing"), playing ? "playing" : "stopped");
    };
  };
}

}  // namespace

void RegisterWorldCommands() {
  RegisterActions();
  RegisterChecks();
}

}  // namespace sim
