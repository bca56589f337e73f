// Every behaviour declares, once, its scene-settable fields and its bindable operations. The
// scene loader fills fields from content; buttons and animation events call operations by name;
// delayed calls use the same names; the scenario runner's set, expect field and call use them too.
// The host's built-in components declare their content keys through the same Binder (see
// BindComponent in host/components.h): content, scripts and `busgame validate --classes` read
// both tables alike.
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

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
  // Kinds only the built-in components have:
  Rect,         // a widget's place on its canvas
  Word,         // one of the field's words (an enumeration)
  Bindings,     // operations bound to a control (data: std::vector<OperationBinding>)
  States,       // animation clips or states (data: std::vector<AnimationState>)
  Transitions,  // an animator's transitions (data: std::vector<AnimatorTransition>)
};

std::string_view ValueKindName(ValueKind k);

// A field's value as content, scripts and tools see it.
struct Value {
  ValueKind kind = ValueKind::None;
  double number = 0;  // Int and Float
  bool flag = false;
  std::string text;  // String, Word, and the names of sprites and clips
  Vec3 vec;
  Color color;
  GameObject* object = nullptr;
  Material* material = nullptr;
  const Prefab* prefab = nullptr;
  double clipLength = 0;
  Rect rect;
  std::any data;  // Bindings, States and Transitions: the structure itself
  bool isList = false;
  std::vector<Value> items;
};

struct FieldInfo {
  std::string name;
  ValueKind kind = ValueKind::None;
  bool list = false;
  std::string refType;             // for Object fields: "GameObject" or the component's class name
  std::vector<std::string> words;  // for Word fields: every word the field takes, in order
  bool nonNegative = false;        // for numbers: a value below 0 is refused
  std::function<Value(const Component&)> get;
  // Returns an empty string on success, else why the value does not fit.
  std::function<std::string(Component&, const Value&)> set;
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
  std::function<std::unique_ptr<Behaviour>()> make;  // behaviours
  // Built-in components: a fresh one and a copy of a configured one (content builds copies of a
  // prototype), and a check of the fields together once content has set them (empty: fine).
  bool builtin = false;
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::unique_ptr<Component>(const Component&)> copy;
  std::function<std::string(const Component&)> check;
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
  else if constexpr (std::is_same_v<F, Rect>)
    return ValueKind::Rect;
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
  else if constexpr (std::is_same_v<F, Rect>)
    v.rect = f;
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
  else if constexpr (std::is_same_v<F, Rect>)
    f = v.rect;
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

// What Binder's declarations return: further conditions on the field just declared.
class FieldDecl {
 public:
  FieldDecl(ClassInfo& info, std::size_t index) : info_(info), index_(index) {}
  // Refuses numbers below 0 (content and scripts alike).
  FieldDecl& NonNegative() {
    FieldInfo& f = info_.fields[index_];
    f.nonNegative = true;
    f.set = [inner = std::move(f.set)](Component& c, const Value& v) -> std::string {
      if (!v.isList && (v.kind == ValueKind::Int || v.kind == ValueKind::Float) && v.number < 0)
        return "must not be negative";
      return inner(c, v);
    };
    return *this;
  }

 private:
  ClassInfo& info_;
  std::size_t index_;
};

template <class C>
class Binder {
 public:
  explicit Binder(ClassInfo& info) : info_(info) {}

  // A member of the class (or of a base it inherits from).
  template <class F, class B>
  requires std::is_base_of_v<B, C> FieldDecl Field(std::string_view name, F B::*member) {
    FieldInfo fi;
    fi.name = std::string(name);
    if constexpr (binding::IsVector<F>::value) {
      using E = typename binding::IsVector<F>::Element;
      fi.kind = binding::KindOf<E>();
      fi.list = true;
      if constexpr (binding::IsRef<E>::value)
        fi.refType = binding::RefTypeName<typename binding::IsRef<E>::Target>();
      fi.get = [member](const Component& b) {
        Value v;
        v.kind = binding::KindOf<E>();
        v.isList = true;
        for (const E& e : static_cast<const C&>(b).*member) v.items.push_back(binding::ToValue(e));
        return v;
      };
      fi.set = [member](Component& b, const Value& v) -> std::string {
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
      fi.get = [member](const Component& b) {
        return binding::ToValue(static_cast<const C&>(b).*member);
      };
      fi.set = [member](Component& b, const Value& v) {
        return binding::FromValue(static_cast<C&>(b).*member, v);
      };
    }
    return Add(std::move(fi));
  }

  // A value read and written through the class's own functions: get(const C&) returns a T,
  // set(C&, T) returns nothing or why the value is refused.
  template <class T, class Get, class Set>
  FieldDecl Property(std::string_view name, Get get, Set set) {
    FieldInfo fi;
    fi.name = std::string(name);
    fi.kind = binding::KindOf<T>();
    fi.get = [get](const Component& c) {
      return binding::ToValue<T>(get(static_cast<const C&>(c)));
    };
    fi.set = [set](Component& c, const Value& v) -> std::string {
      T t{};
      std::string err = binding::FromValue(t, v);
      if (!err.empty()) return err;
      if constexpr (std::is_void_v<decltype(set(static_cast<C&>(c), std::move(t)))>) {
        set(static_cast<C&>(c), std::move(t));
        return {};
      } else {
        return set(static_cast<C&>(c), std::move(t));
      }
    };
    return Add(std::move(fi));
  }

  // An enumeration, written as one of its words; the words are given here and nowhere else.
  template <class E, class B>
  requires std::is_base_of_v<B, C> && std::is_enum_v<E> FieldDecl
  Enum(std::string_view name, E B::*member,
       std::initializer_list<std::pair<std::string_view, E>> words) {
    FieldInfo fi;
    fi.name = std::string(name);
    fi.kind = ValueKind::Word;
    std::vector<std::pair<std::string, E>> table;
    for (const auto& [word, value] : words) {
      table.emplace_back(std::string(word), value);
      fi.words.emplace_back(word);
    }
    fi.get = [member, table](const Component& c) {
      Value v;
      v.kind = ValueKind::Word;
      for (const auto& [word, value] : table)
        if (value == static_cast<const C&>(c).*member) v.text = word;
      return v;
    };
    fi.set = [member, table](Component& c, const Value& v) -> std::string {
      if (v.isList || v.kind != ValueKind::Word)
        return "expected a word, got " + std::string(ValueKindName(v.kind));
      std::string names;
      for (const auto& [word, value] : table) {
        if (word == v.text) {
          static_cast<C&>(c).*member = value;
          return {};
        }
        names += (names.empty() ? "" : ", ") + word;
      }
      return "\"" + v.text + "\" is not one of " + names;
    };
    return Add(std::move(fi));
  }

  // A structure content describes in a form of its own (kind Bindings, States or Transitions):
  // the value's data holds the member's type itself.
  template <class F, class B>
  requires std::is_base_of_v<B, C> FieldDecl Structure(std::string_view name, ValueKind kind,
                                                       F B::*member) {
    FieldInfo fi;
    fi.name = std::string(name);
    fi.kind = kind;
    fi.get = [member, kind](const Component& c) {
      Value v;
      v.kind = kind;
      v.data = static_cast<const C&>(c).*member;
      return v;
    };
    fi.set = [member, kind](Component& c, const Value& v) -> std::string {
      const F* f = std::any_cast<F>(&v.data);
      if (v.kind != kind || !f)
        return "expected " + std::string(ValueKindName(kind)) + ", got " +
               std::string(ValueKindName(v.kind));
      static_cast<C&>(c).*member = *f;
      return {};
    };
    return Add(std::move(fi));
  }

  // A check of the fields together, once content has set them: why they do not fit, or nothing.
  template <class F>
  void Check(F check) {
    info_.check = [check](const Component& c) -> std::string {
      return check(static_cast<const C&>(c));
    };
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
  FieldDecl Add(FieldInfo fi) {
    info_.fields.push_back(std::move(fi));
    return FieldDecl(info_, info_.fields.size() - 1);
  }
  ClassInfo& info_;
};

// The class table of a behaviour or built-in component type, built once from its Bind (a
// behaviour's static member; a built-in component's BindComponent, in host/components.h).
template <class C>
const ClassInfo& ClassInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo ci;
    ci.name = std::string(C::kClassName);
    if constexpr (std::is_base_of_v<Behaviour, C>) {
      ci.make = [] { return std::make_unique<C>(); };
    } else {
      ci.builtin = true;
      ci.create = [] { return std::make_unique<C>(); };
      ci.copy = [](const Component& c) { return std::make_unique<C>(static_cast<const C&>(c)); };
    }
    Binder<C> b(ci);
    if constexpr (requires(Binder<C> & x) { C::Bind(x); })
      C::Bind(b);
    else
      BindComponent(b);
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

// Every built-in component content can carry, by name (RigidBody, Text, ...).
const ClassRegistry& Components();

// Forgets the class-wide state of every class in the table.
inline void ForgetClassState(const ClassRegistry& classes) {
  for (const auto& entry : classes.all())
    for (const auto& clear : entry.second->forget) clear();
}

}  // namespace host
