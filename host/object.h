// Scene objects, their transforms and their components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math.h"
#include "host/ref.h"

namespace host {

class GameObject;
class Component;
class WorldAccess;

// Position, rotation and scale relative to the parent; world values are derived through the
// parents on every read.
class Transform {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
  }

  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  void Translate(Vec3 worldOffset) { SetPosition(position() + worldOffset); }
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

  GameObject& gameObject() const { return *owner_; }

 private:
  friend class GameObject;
  friend class WorldAccess;
  GameObject* owner_ = nullptr;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
};

class Component {
 public:
  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  // False for a component not on any object yet.
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;
  // The component's class name as content and scripts spell it ("Text", "GamePlayManager").
  virtual std::string_view TypeName() const = 0;

 protected:
  Component() = default;
  // A copy holds the same settings and belongs to no object yet (content builds components from
  // a configured prototype).
  Component(const Component&) : owner_(nullptr) {}

 private:
  friend class GameObject;
  friend class WorldAccess;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  ObjectId id() const { return id_; }
  const std::string& name() const { return name_; }
  void SetName(std::string_view n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string_view t) { tag_ = t; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  // The object's own switch, and whether it and every parent are switched on.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  // Child i in drawing order, or nullptr when there is none.
  GameObject* child(int i) const;
  const std::vector<GameObject*>& children() const { return children_; }
  // Moves the object under a new parent (nullptr: a root of its scene). With worldPositionStays
  // the world pose is kept, otherwise the local pose.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int siblingIndex() const;
  // Moves the object to position `index` among its parent's children (clamped to the list);
  // the others keep their order. A root object stays where it is.
  void SetSiblingIndex(int index);
  GameObject* root();

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (GameObject* c : children_)
      if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* c : children_) c->GetComponentsInChildren(out, includeInactive);
  }
  // Adds a component; a behaviour added to an active object wakes and is enabled at once.
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> c);

  // Marked for destruction at the end of the frame (still usable until then).
  bool destroyed() const { return destroyMarked_; }
  // Path of names from the scene root: "/Canvas/HUD/Speed".
  std::string Path() const;

 private:
  friend class WorldAccess;
  GameObject() = default;

  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyMarked_ = false;
  bool keptAcrossLoads_ = false;
  bool everActive_ = false;
  int sceneSerial_ = 0;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

inline Transform& Component::transform() const {
  return owner_->transform();
}

template <class T>
ObjectId ObjectIdOf(const T* p) {
  if constexpr (std::is_base_of_v<GameObject, T>)
    return p->id();
  else
    return p->gameObject().id();
}

}  // namespace host
