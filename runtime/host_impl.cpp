// The host interface, carried out on the current world.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/scene.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "runtime/guard.h"
#include "runtime/world.h"
#include "runtime/world_access.h"

namespace runtime {

namespace {
// Most of the host calls below go through here, so game code that runs without a world gets a
// MissingReference, which Guarded and GuardedAt catch and log like any other missing reference.
// The calls that must work without a world test World::current themselves instead.
World& W() {
  if (!World::current) throw host::MissingReference("no world is running");
  return *World::current;
}
}  // namespace

// GuardedAt calls this from its catch handlers, where a new exception would escape the guard. So
// it tests World::current rather than calling W(), and writes to stderr when there is no world to
// log to.
void LogCallbackError(std::string_view where, std::string_view what) {
  std::string line = "error in " + std::string(where) + ": " + std::string(what);
  if (World::current)
    World::current->Log(line, true);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace runtime

namespace host {

using runtime::W;
using runtime::World;

// ------------------------------------------------------------------------------------ handles

GameObject* ResolveObject(ObjectId id) noexcept {
  // An exception leaving a noexcept function ends the program, so having no world gives nullptr
  // here rather than the throw from W().
  return World::current ? World::current->Resolve(id) : nullptr;
}

// The exception ends only the callback that used the reference when that callback runs under
// Guarded or GuardedAt. The type name becomes part of the logged line.
void ThrowMissingReference(const char* typeName) {
  throw MissingReference(std::string("an empty reference to ") + typeName + " was used");
}

// ---------------------------------------------------------------------------------------- log

void Log(std::string_view line) {
  // Without a world the line is dropped, unlike an error from LogCallbackError, which still
  // reaches stderr.
  if (World::current) World::current->Log(line);
}
void SetLogEnabled(bool enabled) {
  if (World::current) World::current->logEnabled = enabled;
}
bool LogEnabled() {
  return World::current && World::current->logEnabled;
}

// ---------------------------------------------------------------------------------------- time

namespace Time {
double time() {
  return W().gameTime();
}
float deltaTime() {
  return W().deltaTime();
}
double realDeltaTime() {
  return W().realDeltaTime();
}
float timeScale() {
  return W().timeScale();
}
void SetTimeScale(float scale) {
  W().SetTimeScale(scale);
}
std::int64_t frameCount() {
  return W().frame();
}
double realtimeSinceStartup() {
  return W().realTime();
}
}  // namespace Time

// ---------------------------------------------------------------------------------- save store

PrefsStore& Prefs() {
  return W().prefs();
}

// -------------------------------------------------------------------------------------- objects

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  W().SetActive(this, active);
}

// An index out of range, negative ones included, gives nullptr, so callers can probe for a child
// without checking the count first.
GameObject* GameObject::child(int i) const {
  if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<std::size_t>(i)];
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  W().SetParent(this, p, worldPositionStays);
}

// A linear search through the parent's children. An object without a parent also gives 0, so 0
// alone does not prove that it is a first child.
int GameObject::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const auto at = std::find(s.begin(), s.end(), this);
  if (at == s.end()) return;
  // The object leaves the list before the index is clamped, so the index counts places among the
  // other children. With A, B, C and A sent to 2, the list shrinks to B, C, last is 2, and the
  // result is B, C, A. Any larger index also means the end, and a negative one the front.
  s.erase(at);
  const int last = static_cast<int>(s.size());
  const int to = index < 0 ? 0 : (index > last ? last : index);
  s.insert(s.begin() + to, this);
}

GameObject* GameObject::root() {
  GameObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  return W().Attach(this, std::move(c));
}

// Built from the object upwards, each ancestor's name going in front: a "Door" under "Bus" starts
// as "/Door" and becomes "/Bus/Door". Siblings with the same name share a path, so it does not
// identify an object.
std::string GameObject::Path() const {
  std::string p = "/" + name_;
  for (const GameObject* a = parent_; a; a = a->parent_) p = "/" + a->name_ + p;
  return p;
}

// ------------------------------------------------------------------------------------ transform

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
}
// Normalised on the way in, because these rotations are multiplied together down the tree and any
// scale left in one would carry into every pose below it.
void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
}

namespace {

// A transform's world pose, folded from the scene root down in the order the parent-by-parent
// reads combine it, so that one walk up the tree gives the very values those reads give.
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// Trees deeper than this take the parent-by-parent reads.
constexpr int kPoseChain = 32;

// The world pose of a transform (`self`, or none to stop at its parent) under the given parent;
// false when there is nothing to fold or the tree is too deep for the walk.
bool PoseOf(const Transform* self, const GameObject* parent, WorldPose& out) {
  const Transform* chain[kPoseChain];
  int n = 0;
  if (self) chain[n++] = self;
  for (const GameObject* o = parent; o; o = o->parent()) {
    // The chain holds 32 transforms, counting self when given. One more returns false with out
    // untouched, and the caller must then take its slower read.
    if (n == kPoseChain) return false;
    chain[n++] = &o->transform();
  }
  if (n == 0) return false;
  // The walk went upwards, so the last entry is the scene root, whose local values are already its
  // world values.
  const Transform& root = *chain[n - 1];
  out.position = root.localPosition();
  out.rotation = root.localRotation();
  out.scale = root.localScale();
  for (int i = n - 2; i >= 0; --i) {
    const Transform& c = *chain[i];
    // Position comes first because it needs the rotation and scale of the levels above, before the
    // next two lines fold in this level's own. With a parent at x 10, scale 2 and no rotation, a
    // child at local x 1 lands at 2 * 1 + 10 = 12.
    out.position = out.rotation * Vec3::Scale(out.scale, c.localPosition()) + out.position;
    out.rotation = out.rotation * c.localRotation();
    out.scale = Vec3::Scale(out.scale, c.localScale());
  }
  return true;
}

}  // namespace

// Only the ancestors are folded, as an object's own rotation and scale do not move its origin. In
// a tree too deep for PoseOf, the parent's TransformPoint gives the same value by recursing one
// level at a time.
Vec3 Transform::position() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  if (!p) return localPosition_;
  WorldPose pose;
  if (PoseOf(nullptr, p, pose))
    return pose.rotation * Vec3::Scale(pose.scale, localPosition_) + pose.position;
  return p->transform().TransformPoint(localPosition_);
}

Quat Transform::rotation() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  if (!p) return localRotation_;
  return p->transform().rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  if (!p) return localScale_;
  return Vec3::Scale(p->transform().lossyScale(), localScale_);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  WorldPose pose;
  // Here the transform itself is part of the chain, since the point lies in its own frame and
  // takes its rotation and scale too.
  if (PoseOf(this, owner_ ? owner_->parent() : nullptr, pose))
    return pose.rotation * Vec3::Scale(pose.scale, local) + pose.position;
  return rotation() * Vec3::Scale(lossyScale(), local) + position();
}

// Undoes TransformPoint in reverse order: position, then rotation, then scale.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse() * (world - position());
  Vec3 s = lossyScale();
  // An axis scaled to almost nothing cannot be undone, so it yields 0 instead of an infinity that
  // would then be stored as a local position by SetPosition.
  auto safe = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : 0.0f; };
  return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

// Only local values are stored, so the world position is converted into the parent's frame.
// Children need no update, because their world poses are worked out from the tree at each read.
void Transform::SetPosition(Vec3 world) {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  localPosition_ = p ? p->transform().InverseTransformPoint(world) : world;
}

void Transform::SetRotation(Quat world) {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  // The parent's inverse goes on the left because rotation() computes parent * local; the two then
  // cancel and reading back gives the requested rotation.
  localRotation_ = (p ? p->transform().rotation().Inverse() * world : world).Normalized();
}

// ----------------------------------------------------------------------------------- behaviours

void Behaviour::SetEnabled(bool enabled) {
  W().SetEnabled(this, enabled);
}
void Behaviour::StartSequence(Sequence sequence) {
  W().StartSequence(*this, std::move(sequence));
}
void Behaviour::StopAllSequences() {
  W().StopAllSequences(*this);
}
void Behaviour::Invoke(std::string_view operation, double delay) {
  W().Invoke(*this, operation, delay);
}
void Behaviour::CancelInvoke(std::string_view operation) {
  // The overload without arguments passes an empty name down to the world, so an empty name given
  // here is ignored to keep the two requests apart.
  if (!operation.empty()) W().CancelInvoke(*this, operation);
}
void Behaviour::CancelInvoke() {
  W().CancelInvoke(*this, {});
}
bool Behaviour::IsInvoking(std::string_view operation) const {
  return W().IsInvoking(*this, operation);
}

// The result says whether the class has the operation, not whether it went well: one that raised
// is logged by GuardedAt and still returns true.
bool Behaviour::CallOperation(std::string_view operation, const OpArg& arg) {
  const OpInfo* op = Class().FindOp(operation);
  if (!op) return false;
  runtime::GuardedAt([&] { return std::string(Class().name) + "." + std::string(operation); },
                     [&] { op->invoke(*this, arg); });
  return true;
}

// --------------------------------------------------------------------------------------- scenes

namespace scenes {
int Count() {
  return W().sceneSource().Count();
}
std::string NameAt(int position) {
  // A position outside the list gives an empty name and never reaches the scene source.
  if (position < 0 || position >= Count()) return {};
  return W().sceneSource().NameAt(position);
}
int ActivePosition() {
  return W().activeScene();
}
std::string ActiveName() {
  return W().activeSceneName();
}
void Load(std::string_view name) {
  W().RequestLoad(name);
}
void Load(int position) {
  W().RequestLoad(position);
}
std::shared_ptr<AsyncLoad> LoadAsync(std::string_view name) {
  World& w = W();
  // The first scene with this name wins. An unknown name still goes to the world, as position -1,
  // so the caller gets whatever handle the world returns for it.
  for (int i = 0; i < w.sceneSource().Count(); ++i)
    if (w.sceneSource().NameAt(i) == name) return w.RequestLoadAsync(i);
  return w.RequestLoadAsync(-1);
}
std::shared_ptr<AsyncLoad> LoadAsync(int position) {
  return W().RequestLoadAsync(position);
}
void ReloadActive() {
  W().RequestReload();
}
}  // namespace scenes

GameObject* Find(std::string_view name) {
  return W().Find(name);
}
GameObject* FindWithTag(std::string_view tag) {
  return W().FindWithTag(tag);
}
std::vector<GameObject*> FindAllWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  W().FindAllWithTag(tag, out);
  return out;
}

// Matches the exact class name, not base classes, and skips empty entries and destroyed objects.
// Disabled behaviours and those on inactive objects are included, so callers that care must check.
std::vector<Behaviour*> FindBehaviours(std::string_view className) {
  std::vector<Behaviour*> out;
  for (Behaviour* b : W().behaviours())
    if (b && !b->gameObject().destroyed() && b->Class().name == className) out.push_back(b);
  return out;
}

GameObject* CreateObject(std::string_view name, GameObject* parent) {
  return W().CreateObject(name, parent);
}
GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, GameObject* parent) {
  // The pointers refer to this call's own parameters and are valid only until it returns. The
  // overload below passes nullptr for both to say that no pose was given.
  return W().Instantiate(prefab, &position, &rotation, parent);
}
GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
  return W().Instantiate(prefab, nullptr, nullptr, parent);
}
void Destroy(GameObject* object, double delay) {
  W().Destroy(object, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  W().DontDestroyOnLoad(object);
}
Material* FindMaterial(std::string_view name) {
  return W().sceneSource().FindMaterial(name);
}
const Prefab* FindPrefab(std::string_view name) {
  return W().sceneSource().FindPrefab(name);
}

// ------------------------------------------------------------------------------- audio and look

void NotifyTextChanged(const Text& text) {
  // Text that is not attached to an object yet is not reported, and having no world or no observer
  // is a normal case here, so W() is not used.
  if (text.attached() && World::current && World::current->observer())
    World::current->observer()->OnTextChanged(text);
}

void NotifyClipPlayed(const AudioSource& source, const AudioClip& clip) {
  if (source.attached() && World::current && World::current->observer())
    World::current->observer()->OnClipPlayed(source, clip);
}

// Starts again from 0 even when already playing. An empty clip still marks the source as playing,
// but the observer hears nothing.
void AudioSource::Play() {
  playing_ = true;
  time_ = 0;
  if (!clip.empty()) NotifyClipPlayed(*this, clip);
}

// Leaves playing_ and time_ alone, so a one-shot does not disturb the source's main clip.
void AudioSource::PlayOneShot(const AudioClip& c) {
  if (!c.empty()) NotifyClipPlayed(*this, c);
}

float ListenerVolume() {
  return W().listenerVolume;
}
void SetListenerVolume(float volume) {
  // Kept within 0 to 1: -0.5 is stored as 0 and 3 as 1.
  W().listenerVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
}

bool SimpleAnimation::Play(std::string_view clip) {
  const AnimationState* s = nullptr;
  for (const auto& c : clips)
    if (clip.empty() || c.name == clip) {
      s = &c;
      break;
    }
  // An unknown name leaves the current clip and its time as they were.
  if (!s) return false;
  playing_ = s->name;
  time_ = 0;
  return true;
}

Material* SkyMaterial() {
  return W().skyMaterial;
}
void SetSkyMaterial(Material* m) {
  W().skyMaterial = m;
}

// ------------------------------------------------------------------------------ vehicle package

namespace vehicles {
VehicleController* ActivePlayerVehicle() {
  return W().activeVehicle();
}
void SetActivePlayerVehicle(VehicleController* v) {
  W().SetActiveVehicle(v);
}
// Gives the first vehicle in the world's list whose object is active in the hierarchy. It does not
// look at the one set by SetActivePlayerVehicle, so the two can differ.
VehicleController* FindVehicle() {
  for (auto& v : W().vehicles())
    if (VehicleController* c = v.get())
      if (c->gameObject().activeInHierarchy()) return c;
  return nullptr;
}
// Gives nullptr both when no vehicle is active and when the one found has no RigidBody on its own
// object.
RigidBody* FindVehicleBody() {
  VehicleController* v = FindVehicle();
  return v ? v->gameObject().GetComponent<RigidBody>() : nullptr;
}
bool MobileControllerEnabled() {
  return W().mobileController;
}
void SetMobileController(bool on) {
  W().mobileController = on;
}
ControllerType GetControllerType() {
  return W().controllerType;
}
void SetControllerType(ControllerType type) {
  W().controllerType = type;
}
GameObject* FollowCamera() {
  return W().followCamera.get();
}
void SetFollowCamera(GameObject* camera) {
  W().followCamera = camera;
}
}  // namespace vehicles

}  // namespace host
