// Every behaviour declares, once, its scene-settable fields and its bindable operations. The
// scene loader fills fields from content; buttons and animation events call operations by name;
// delayed calls use the same names; the scenario runner's set, expect field and call use them too.
//
//   class Fuel : public host::BehaviourOf<Fuel> {
//    public:
//     static constexpr std::string_view kClassName = "Fuel";
//     static void Bind(host::Binder<Fuel>& b) {
//       b.Field("currentvalue", &Fuel::currentvalue);
//       b.Op("StartFuel", &Fuel::StartFuel);
//     }
//     float currentvalue = 100;
//     void StartFuel();
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/assets.h"
#include "host/math.h"
#include "host/object.h"

namespace host {

class Behaviour;

enum class ValueKind : std::uint8_t {
  None,
  Int,
  Float,
  Bool,
  String,
  Vec3,
  Color,
  Object,  // a scene object or a component on it
  Sprite,
  Clip,
  Material,
  Prefab,
};

std::string_view ValueKindName(ValueKind k);

// A field's value as content, scripts and tools see it.
struct Value {
  ValueKind kind = ValueKind::None;
  double number = 0;  // Int and Float
  bool flag = false;
  std::string text;  // String, and the names of sprites and clips
  Vec3 vec;
  Color color;
  GameObject* object = nullptr;
  Material* material = nullptr;
  const Prefab* prefab = nullptr;
  double clipLength = 0;
  bool isList = false;
  std::vector<Value> items;
};

struct FieldInfo {
  std::string name;
  ValueKind kind = ValueKind::None;
  bool list = false;
  std::string refType;  // for Object fields: "GameObject" or the component's class name
  std::function<Value(const Behaviour&)> get;
  // Returns an empty string on success, else why the value does not fit.
  std::function<std::string(Behaviour&, const Value&)> set;
};

enum class ArgKind : std::uint8_t { None, Int, String };

struct OpArg {
  ArgKind kind = ArgKind::None;
  int number = 0;
  std::string text;
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Behaviour&, const OpArg&)> invoke;
};

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // The class-wide single instance, where the class has one.
  std::function<Behaviour*()> instance;
  std::string instanceName;
  // Forget the class-wide state (the single instance, events, once-per-run flags): a fresh run.
  std::vector<std::function<void()>> forget;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
};

namespace binding {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

// The class name of a component type for Object fields.
template <class T>
std::string RefTypeName() {
  if constexpr (std::is_same_v<T, GameObject>)
    return "GameObject";
  else
    return std::string(T::kClassName);
}

template <class F>
constexpr ValueKind KindOf() {
  if constexpr (std::is_same_v<F, int> || std::is_same_v<F, std::int64_t>)
    return ValueKind::Int;
  else if constexpr (std::is_same_v<F, float> || std::is_same_v<F, double>)
    return ValueKind::Float;
  else if constexpr (std::is_same_v<F, bool>)
    return ValueKind::Bool;
  else if constexpr (std::is_same_v<F, std::string>)
    return ValueKind::String;
  else if constexpr (std::is_same_v<F, Vec3>)
    return ValueKind::Vec3;
  else if constexpr (std::is_same_v<F, Color>)
    return ValueKind::Color;
  else if constexpr (std::is_same_v<F, Sprite>)
    return ValueKind::Sprite;
  else if constexpr (std::is_same_v<F, AudioClip>)
    return ValueKind::Clip;
  else if constexpr (std::is_same_v<F, Material*>)
    return ValueKind::Material;
  else if constexpr (std::is_same_v<F, const Prefab*>)
    return ValueKind::Prefab;
  else if constexpr (IsRef<F>::value)
    return ValueKind::Object;
  else
    static_assert(sizeof(F) == 0, "this field type cannot be bound");
}

template <class F>
Value ToValue(const F& f) {
  Value v;
  v.kind = KindOf<F>();
  if constexpr (std::is_same_v<F, bool>)
    v.flag = f;
  else if constexpr (std::is_arithmetic_v<F>)
    v.number = static_cast<double>(f);
  else if constexpr (std::is_same_v<F, std::string>)
    v.text = f;
  else if constexpr (std::is_same_v<F, Vec3>)
    v.vec = f;
  else if constexpr (std::is_same_v<F, Color>)
    v.color = f;
  else if constexpr (std::is_same_v<F, Sprite>)
    v.text = f.name;
  else if constexpr (std::is_same_v<F, AudioClip>) {
    v.text = f.name;
    v.clipLength = f.length;
  } else if constexpr (std::is_same_v<F, Material*>)
    v.material = f;
  else if constexpr (std::is_same_v<F, const Prefab*>)
    v.prefab = f;
  else if constexpr (IsRef<F>::value) {
    if (auto* p = f.get()) {
      if constexpr (std::is_same_v<typename IsRef<F>::Target, GameObject>)
        v.object = p;
      else
        v.object = &p->gameObject();
    }
  }
  return v;
}

template <class F>
std::string FromValue(F& f, const Value& v) {
  constexpr ValueKind want = KindOf<F>();
  if (v.isList) return "a list where one value was expected";
  if (want == ValueKind::Float && v.kind == ValueKind::Int) {
    // a whole number is a fine float
  } else if (want == ValueKind::Object && v.kind == ValueKind::None) {
    // none: an empty reference
  } else if (v.kind != want) {
    return "expected " + std::string(ValueKindName(want)) + ", got " +
           std::string(ValueKindName(v.kind));
  }
  if constexpr (std::is_same_v<F, bool>)
    f = v.flag;
  else if constexpr (std::is_integral_v<F>) {
    if (v.number != static_cast<double>(static_cast<std::int64_t>(v.number)))
      return "expected a whole number";
    if constexpr (std::is_same_v<F, int>)
      if (v.number < -2147483648.0 || v.number > 2147483647.0) return "out of the int range";
    f = static_cast<F>(v.number);
  } else if constexpr (std::is_floating_point_v<F>)
    f = static_cast<F>(v.number);
  else if constexpr (std::is_same_v<F, std::string>)
    f = v.text;
  else if constexpr (std::is_same_v<F, Vec3>)
    f = v.vec;
  else if constexpr (std::is_same_v<F, Color>)
    f = v.color;
  else if constexpr (std::is_same_v<F, Sprite>)
    f.name = v.text;
  else if constexpr (std::is_same_v<F, AudioClip>) {
    f.name = v.text;
    f.length = v.clipLength;
  } else if constexpr (std::is_same_v<F, Material*>)
    f = v.material;
  else if constexpr (std::is_same_v<F, const Prefab*>)
    f = v.prefab;
  else if constexpr (IsRef<F>::value) {
    using T = typename IsRef<F>::Target;
    if (!v.object) {
      f = nullptr;
    } else if constexpr (std::is_same_v<T, GameObject>) {
      f = v.object;
    } else {
      T* c = v.object->GetComponent<T>();
      if (!c) return "object \"" + v.object->name() + "\" has no " + RefTypeName<T>();
      f = c;
    }
  }
  return {};
}

}  // namespace binding

template <class C>
class Binder {
 public:
  explicit Binder(ClassInfo& info) : info_(info) {}

  template <class F>
  void Field(std::string_view name, F C::*member) {
    FieldInfo fi;
    fi.name = std::string(name);
    if constexpr (binding::IsVector<F>::value) {
      using E = typename binding::IsVector<F>::Element;
      fi.kind = binding::KindOf<E>();
      fi.list = true;
      if constexpr (binding::IsRef<E>::value)
        fi.refType = binding::RefTypeName<typename binding::IsRef<E>::Target>();
      fi.get = [member](const Behaviour& b) {
        Value v;
        v.kind = binding::KindOf<E>();
        v.isList = true;
        for (const E& e : static_cast<const C&>(b).*member) v.items.push_back(binding::ToValue(e));
        return v;
      };
      fi.set = [member](Behaviour& b, const Value& v) -> std::string {
        auto& list = static_cast<C&>(b).*member;
        if (!v.isList) return "expected a list";
        F fresh(v.items.size());
        for (std::size_t i = 0; i < v.items.size(); ++i) {
          std::string err = binding::FromValue(fresh[i], v.items[i]);
          if (!err.empty()) return "entry " + std::to_string(i) + ": " + err;
        }
        list = std::move(fresh);
        return {};
      };
    } else {
      fi.kind = binding::KindOf<F>();
      if constexpr (binding::IsRef<F>::value)
        fi.refType = binding::RefTypeName<typename binding::IsRef<F>::Target>();
      fi.get = [member](const Behaviour& b) {
        return binding::ToValue(static_cast<const C&>(b).*member);
      };
      fi.set = [member](Behaviour& b, const Value& v) {
        return binding::FromValue(static_cast<C&>(b).*member, v);
      };
    }
    info_.fields.push_back(std::move(fi));
  }

  void Op(std::string_view name, void (C::*fn)()) {
    info_.ops.push_back({std::string(name), ArgKind::None,
                         [fn](Behaviour& b, const OpArg&) { (static_cast<C&>(b).*fn)(); }});
  }
  void Op(std::string_view name, void (C::*fn)(int)) {
    info_.ops.push_back({std::string(name), ArgKind::Int, [fn](Behaviour& b, const OpArg& a) {
                           (static_cast<C&>(b).*fn)(a.number);
                         }});
  }
  void Op(std::string_view name, void (C::*fn)(std::string)) {
    info_.ops.push_back({std::string(name), ArgKind::String,
                         [fn](Behaviour& b, const OpArg& a) { (static_cast<C&>(b).*fn)(a.text); }});
  }

  // The class-wide single instance (`static inline host::Ref<C> Instance;`).
  template <class T>
  void Instance(std::string_view name, Ref<T>* handle) {
    info_.instanceName = std::string(name);
    info_.instance = [handle]() -> Behaviour* { return handle->get(); };
    info_.forget.push_back([handle] { *handle = nullptr; });
  }
  // Other class-wide state a fresh run starts without.
  void ClassState(void (*clear)()) { info_.forget.push_back(clear); }

 private:
  ClassInfo& info_;
};

// The class table of a behaviour type, built once from its Bind.
template <class C>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo ci;
    ci.name = std::string(C::kClassName);
    ci.make = [] { return std::make_unique<C>(); };
    Binder<C> b(ci);
    C::Bind(b);
    return ci;
  }();
  return info;
}

// Every behaviour class the game has, by name. Each subsystem adds its classes once at start.
class ClassRegistry {
 public:
  template <class C>
  void Add() {
    Add(ClassInfoOf<C>());
  }
  void Add(const ClassInfo& info);
  const ClassInfo* Find(std::string_view name) const;
  const std::map<std::string, const ClassInfo*, std::less<>>& all() const { return classes_; }

 private:
  std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

// The registry of the running game.
ClassRegistry& Classes();

// Forgets the class-wide state of every class in the table.
inline void ForgetClassState(const ClassRegistry& classes) {
  for (const auto& entry : classes.all())
    for (const auto& clear : entry.second->forget) clear();
}

}  // namespace host
