// Weak handles to scene objects and their components. A handle names its object by slot and
// generation; once the object has been destroyed the handle tests false, exactly like a destroyed
// object comparing equal to none. Using an empty handle raises host::MissingReference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/missing_reference.h"

namespace host {

class GameObject;

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names an object
  friend bool operator==(ObjectId, ObjectId) = default;
  explicit operator bool() const { return generation != 0; }
};

// The live object of an id, or nullptr once it has been destroyed. Defined by the runtime.
GameObject* ResolveObject(ObjectId id) noexcept;

// Raises the missing-reference error for a handle of the named type.
[[noreturn]] void ThrowMissingReference(const char* typeName);

// The object id of a component or object, defined where GameObject is complete.
template <class T>
ObjectId ObjectIdOf(const T* p);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}    // NOLINT: reads as none
  Ref(T* p) { *this = p; }  // NOLINT: a live pointer becomes a handle
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : id_(other.id()), ptr_(other.raw()) {}  // NOLINT

  Ref& operator=(T* p) {
    ptr_ = p;
    id_ = p ? ObjectIdOf(p) : ObjectId{};
    return *this;
  }

  // The object, or nullptr once it has been destroyed.
  T* get() const noexcept { return (ptr_ && ResolveObject(id_)) ? ptr_ : nullptr; }
  explicit operator bool() const noexcept { return get() != nullptr; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  T* checked() const {
    T* p = get();
    if (!p) ThrowMissingReference(typeid_name());
    return p;
  }

  ObjectId id() const { return id_; }
  T* raw() const { return ptr_; }
  void reset() { *this = nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  static const char* typeid_name() { return "object"; }
  ObjectId id_;
  T* ptr_ = nullptr;
};

}  // namespace host
