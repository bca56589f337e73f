// Scenes and the objects in them: load by name or list position (the load takes effect at the
// start of the next frame), asynchronous load with progress, find, instantiate, destroy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/behaviour.h"
#include "host/math.h"
#include "host/object.h"

namespace host {

class AsyncLoad {
 public:
  virtual ~AsyncLoad() = default;
  virtual float progress() const = 0;  // 0..1; 0.9 means loaded and waiting to activate
  virtual bool isDone() const = 0;
};

namespace scenes {

int Count();
// The name of the scene at a position of the list, or empty.
std::string NameAt(int position);
int ActivePosition();
std::string ActiveName();
void Load(std::string_view name);
void Load(int position);
std::shared_ptr<AsyncLoad> LoadAsync(std::string_view name);
std::shared_ptr<AsyncLoad> LoadAsync(int position);
void ReloadActive();

}  // namespace scenes

// Active objects only, in scene order; the objects kept across loads come after the scene's.
GameObject* Find(std::string_view name);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindAllWithTag(std::string_view tag);

// Every live behaviour of a class, active or not, in creation order.
std::vector<Behaviour*> FindBehaviours(std::string_view className);
template <class T>
T* FindObjectOfType() {
  for (Behaviour* b : FindBehaviours(T::kClassName))
    if (b->gameObject().activeInHierarchy()) return static_cast<T*>(b);
  return nullptr;
}

// A new empty object in the active scene.
GameObject* CreateObject(std::string_view name, GameObject* parent = nullptr);
// Creates the template's objects at a pose; wake and enable run before it returns.
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation,
                        GameObject* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
// Marks an object for removal at the end of the frame (after `delay` seconds of game time).
void Destroy(GameObject* object, double delay = 0);
// Keeps a root object (and its children) across every later scene load.
void DontDestroyOnLoad(GameObject* object);

// A material of the game's content by name, or nullptr.
Material* FindMaterial(std::string_view name);
const Prefab* FindPrefab(std::string_view name);

}  // namespace host
