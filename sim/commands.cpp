/*
 * Turns words of a script into typed values, and typed values back into text for messages. Reading
 * has two stages: ReadValue and ReadNameOrRef run while a command is compiled and reject malformed
 * words, while Finish and NameOrRef::Get run with the command and look up what may have changed
 * since. StaticField links the two, finding a field's declaration from the classes alone so that
 * ReadValue knows which form to expect. The readers count on Args::Fail not returning, as several
 * use their result straight after it.
 */
#include "sim/commands.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "host/scene.h"

namespace sim {

std::string Num(double v) {
  // A stream's default precision is six significant digits: 0.5 gives "0.5", but 1234567 gives
  // "1.23457e+06". The text is therefore for messages, and comparisons must use the numbers
  // themselves.
  std::ostringstream s;
  s << v;
  return s.str();
}

bool Near(double a, double b, double tolerance) {
  // The small extra term keeps a difference right at the limit from failing through rounding: 0.51
  // - 0.5 comes out slightly above 0.01 in doubles, yet should pass a tolerance of 0.01. A NaN is
  // near nothing, because the comparison is then false.
  return std::fabs(a - b) <= tolerance + 1e-9;
}

std::string Describe(const host::Value& v) {
  // Tested before the kind, because a list carries the kind of its entries. Each entry is
  // described in turn, giving "[1, 2]", or "[]" when empty.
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
    case host::ValueKind::Word:
      return v.text;
    case host::ValueKind::Rect:
      return Num(v.rect.x) + " " + Num(v.rect.y) + " " + Num(v.rect.w) + " " + Num(v.rect.h);
    case host::ValueKind::Bindings:
    case host::ValueKind::States:
    case host::ValueKind::Transitions:
      return std::string(host::ValueKindName(v.kind));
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

// A failed REF yields a bracketed message in place of a name, so the caller's comparison fails and
// can show the reason without a separate error path.
std::string NameOrRef::Get(Runner& r) const {
  if (!ref) return name;
  Resolved res = r.ResolveOrFail(*ref);
  if (!res.ok() || !res.field) return "(" + ref->text + ": " + res.error + ")";
  return res.value.text;
}

NameOrRef ReadNameOrRef(Runner& r, Args& a, const char* what) {
  const Token& t = a.Next(what);
  NameOrRef n;
  // Quotes force a plain name. Unquoted text is a REF only if it also has a dot, so a clip or
  // sprite that shares its name with a class can still be written bare.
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

// The result may be unfinished: objects, materials and prefabs are kept as a REF or a name until
// Finish looks them up.
ValueSpec ReadValue(Runner& r, Args& a, const host::FieldInfo& field) {
  const host::ValueKind kind = field.kind;
  ValueSpec s;
  s.value.kind = kind;
  const Token& t = a.Next("a value");
  // A quoted number is refused, so "5" in quotes is text and not 5.
  auto needNumber = [&]() {
    auto v = t.quoted ? std::nullopt : ParseNumber(t.text);
    if (!v) a.Fail("expected a number, not " + t.text);
    return *v;
  };
  switch (kind) {
    case host::ValueKind::Int: {
      double v = needNumber();
      // Whole numbers are kept as doubles, so both limits are tested by hand: 2.5 fails here and
      // 3000000000 fails the range test, the top being 2147483647.
      if (v != std::floor(v)) a.Fail("expected a whole number, not " + t.text);
      if (v < INT32_MIN || v > INT32_MAX) a.Fail(t.text + " is out of the int range");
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
      // The bare word none means no asset and is stored as empty text; in quotes it is an ordinary
      // name.
      s.value.text = t.text == "none" && !t.quoted ? "" : t.text;
      break;
    case host::ValueKind::Material:
    case host::ValueKind::Prefab:
      s.assetName = t.text;
      break;
    case host::ValueKind::Object:
      // With no REF stored, Finish leaves the object as it is.
      if (t.text == "none" && !t.quoted) break;
      try {
        s.objectRef = ParseRef(t.text, r.classes());
      } catch (const std::exception& e) {
        a.Fail(e.what());
      }
      break;
    case host::ValueKind::Word: {
      std::string words;
      // The loop runs to the end even after a match, because it also builds the list for the error
      // message. A quoted word matches nothing, leaving the text empty, which the test below takes
      // as failure.
      for (const std::string& w : field.words) {
        if (w == t.text && !t.quoted) s.value.text = w;
        words += (words.empty() ? "" : ", ") + w;
      }
      if (s.value.text.empty()) a.Fail(field.name + " is one of " + words + ", not " + t.text);
      break;
    }
    case host::ValueKind::Vec3:
    case host::ValueKind::Color:
    case host::ValueKind::Rect:
    case host::ValueKind::Bindings:
    case host::ValueKind::States:
    case host::ValueKind::Transitions:
    case host::ValueKind::None: {
      a.Fail(std::string("fields of kind ") + std::string(host::ValueKindName(kind)) +
             " cannot be set from a script");
    }
  }
  return s;
}

// Must be called before the value is used, each time the command runs. A false return always comes
// with why filled in.
bool Finish(Runner& r, ValueSpec& s, std::string& why) {
  if (s.objectRef) {
    Resolved res = r.ResolveOrFail(*s.objectRef);
    // Only an error fails; a REF that resolves to no object gives a null object, the same as
    // `none`.
    if (!res.ok()) {
      why = res.error;
      return false;
    }
    s.value.object = res.object;
  }
  if (s.value.kind == host::ValueKind::Material) {
    s.value.material = host::FindMaterial(s.assetName);
    // The lookup comes first, so "none" means null only if no material has that name. The prefab
    // branch follows the same rule.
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
  // A path names an object, and which classes sit on it is not known before the script runs.
  if (ref.root == RefExpr::Root::Path) return nullptr;
  const host::ClassInfo* cls = ref.cls;  // none for the bus: any class on it
  const host::FieldInfo* f = nullptr;
  for (const RefStep& s : ref.steps) {
    // A child may carry any class, so what was known about the type is dropped.
    if (s.kind == RefStep::Kind::Child) {
      cls = nullptr;
      f = nullptr;
    } else if (s.kind == RefStep::Kind::Field) {
      // If the class is unknown or lacks the field, the loops below take the first match, looking
      // through registered classes before built-in components.
      f = cls ? cls->FindField(s.name) : nullptr;
      // The field of some class on an object: every class with it must agree on its kind.
      for (const host::ClassRegistry* tables : {&r.classes(), &host::Components()})
        for (auto& [n, info] : tables->all())
          if (const host::FieldInfo* g = f ? nullptr : info->FindField(s.name)) f = g;
      // Only an object field leads on to another class. For A.target.speed, cls becomes the class
      // target refers to, and speed is then looked up there. An index step changes neither
      // variable, so A.list[2] still yields the declaration of list.
      cls = f && f->kind == host::ValueKind::Object ? FindTable(r.classes(), f->refType) : nullptr;
    }
  }
  return f;
}

// Looks at the last step alone: A.list[2] is indexed, A.list[2].speed is not.
bool IsIndexed(const RefExpr& ref) {
  return !ref.steps.empty() && ref.steps.back().kind == RefStep::Kind::Index;
}

runtime::AdSlot ReadSlot(Args& a) {
  std::string w = a.Word("an advert slot");
  auto slot = runtime::ParseAdSlot(w);
  if (!slot)
    a.Fail("unknown advert slot " + w +
           " (banner, rect, interstitial, interstitial2, rewarded, rewardedinterstitial)");
  return *slot;
}

}  // namespace sim
