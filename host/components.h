// The host's built-in components: physics, interface widgets, audio, animation, cameras, lights
// and renderers. They hold state; the runtime's systems act on it, and the front ends draw it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/bindings.h"
#include "host/math.h"
#include "host/object.h"
#include "host/ref.h"

namespace host {

class AudioSource;
class Behaviour;
class Camera;

// Hooks through which the runtime sees what the game shows and plays (defined by the runtime).
void NotifyTextChanged(const class Text& text);
void NotifyClipPlayed(const AudioSource& source, const AudioClip& clip);

// ---------------------------------------------------------------------------------- physics

enum class Constraints : std::uint8_t { None, FreezePosition, FreezeRotation, FreezeAll };

class RigidBody final : public Component {
 public:
  static constexpr std::string_view kClassName = "RigidBody";
  std::string_view TypeName() const override { return kClassName; }

  Vec3 velocity;
  float angularVelocityY = 0;  // degrees per second about the vertical axis
  float drag = 0;              // speed x 1 / (1 + drag x step) each physics step
  float angularDrag = 0.05f;
  float mass = 1;
  bool isKinematic = false;
  Constraints constraints = Constraints::None;
};

// A box collider: a trigger volume (enter, stay, leave) or a solid one (collision enter).
class Collider final : public Component {
 public:
  static constexpr std::string_view kClassName = "Collider";
  std::string_view TypeName() const override { return kClassName; }

  Vec3 center;
  Vec3 size{1, 1, 1};
  bool isTrigger = false;
  bool enabled = true;
};

struct RaycastHit {
  Collider* collider = nullptr;
  float distance = 0;
  Vec3 point;
};

// The first collider (trigger volumes excluded) that a ray from origin along direction meets
// within maxDistance.
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit);

// ------------------------------------------------------------------------------- interface

enum class CanvasMode : std::uint8_t { Overlay, Camera, World };

class Canvas final : public Component {
 public:
  static constexpr std::string_view kClassName = "Canvas";
  std::string_view TypeName() const override { return kClassName; }
  CanvasMode mode = CanvasMode::Overlay;
  int sortOrder = 0;
  // The camera a Camera-mode canvas renders through; set at run time (none: the main camera).
  Ref<Camera> worldCamera;
};

// Where a widget sits on its canvas.
class Widget : public Component {
 public:
  Rect rect;
};

class Text final : public Widget {
 public:
  static constexpr std::string_view kClassName = "Text";
  std::string_view TypeName() const override { return kClassName; }

  const std::string& text() const { return text_; }
  void SetText(std::string_view t) {
    if (text_ == t) return;
    text_ = t;
    NotifyTextChanged(*this);
  }
  Color color;
  int fontSize = 24;

 private:
  std::string text_;
};

enum class ImageType : std::uint8_t { Simple, Filled };

class Image final : public Widget {
 public:
  static constexpr std::string_view kClassName = "Image";
  std::string_view TypeName() const override { return kClassName; }

  Sprite sprite;
  Color color;
  ImageType type = ImageType::Simple;
  bool enabled = true;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

 private:
  float fillAmount_ = 1;
};

// An operation of a behaviour bound to a control by content: the behaviour on an object, the
// operation's name and its argument.
struct OperationBinding {
  ObjectId target;
  std::string component;  // the behaviour's class name
  std::string operation;
  OpArg arg;
};

class Button final : public Widget {
 public:
  static constexpr std::string_view kClassName = "Button";
  std::string_view TypeName() const override { return kClassName; }

  bool interactable = true;
  // Listeners added at run time stay attached for the button's life.
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  const std::vector<std::function<void()>>& listeners() const { return listeners_; }
  // Bindings from content, run before the run-time listeners.
  std::vector<OperationBinding> onClick;

 private:
  std::vector<std::function<void()>> listeners_;
};

class Slider final : public Widget {
 public:
  static constexpr std::string_view kClassName = "Slider";
  std::string_view TypeName() const override { return kClassName; }

  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  float value() const { return value_; }
  // Sets the value without calling the change handlers.
  void SetValueWithoutNotify(float v) { value_ = Clamp(v); }
  // Sets the value and calls the change handlers when it changed (what moving the slider does).
  void SetValue(float v) {
    float c = Clamp(v);
    if (c == value_) return;
    value_ = c;
    for (auto& h : onValueChanged) h(value_);
  }
  std::vector<std::function<void(float)>> onValueChanged;
  std::vector<OperationBinding> onValueChangedBindings;

 private:
  float Clamp(float v) const { return v < minValue ? minValue : (v > maxValue ? maxValue : v); }
  float value_ = 0;
};

// ------------------------------------------------------------------------------------ audio

class AudioSource final : public Component {
 public:
  static constexpr std::string_view kClassName = "AudioSource";
  std::string_view TypeName() const override { return kClassName; }

  AudioClip clip;
  float volume = 1;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  void Play();
  void PlayOneShot(const AudioClip& c);
  void Pause() { playing_ = false; }
  void Stop() {
    playing_ = false;
    time_ = 0;
  }
  bool isPlaying() const { return playing_; }
  double time() const { return time_; }

 private:
  friend class WorldAccess;
  bool playing_ = false;
  double time_ = 0;
};

// The global listener volume (0..1).
float ListenerVolume();
void SetListenerVolume(float volume);

// -------------------------------------------------------------------------------- animation

// One animation clip of an animator or simple animation: a length and events that call
// operations on the behaviours of the same object.
struct AnimationEvent {
  double time = 0;
  std::string operation;
  OpArg arg;
};

struct AnimationState {
  std::string name;
  double length = 1;
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::string next;  // the state that follows when a non-looping state ends (empty: stay)
};

struct AnimatorTransition {
  std::string from;      // empty: from any state
  std::string trigger;   // a trigger that moves to `to`
  std::string boolName;  // or a bool that must equal boolValue
  bool boolValue = true;
  std::string to;
};

class Animator final : public Component {
 public:
  static constexpr std::string_view kClassName = "Animator";
  std::string_view TypeName() const override { return kClassName; }

  bool enabled = true;
  float speed = 1;

  void SetTrigger(std::string_view name) { triggers_.insert(std::string(name)); }
  void ResetTrigger(std::string_view name) { triggers_.erase(std::string(name)); }
  bool HasTrigger(std::string_view name) const { return triggers_.count(std::string(name)) > 0; }
  void SetBool(std::string_view name, bool v) { bools_[std::string(name)] = v; }
  bool GetBool(std::string_view name) const {
    auto it = bools_.find(std::string(name));
    return it != bools_.end() && it->second;
  }
  void SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
  float GetFloat(std::string_view name) const {
    auto it = floats_.find(std::string(name));
    return it == floats_.end() ? 0.0f : it->second;
  }
  void Play(std::string_view state) {
    state_ = state;
    stateTime_ = 0;
  }
  const std::string& state() const { return state_; }
  double stateTime() const { return stateTime_; }

  // Content: the states, the first of which is the entry state, and the transitions.
  std::vector<AnimationState> states;
  std::vector<AnimatorTransition> transitions;

  const std::set<std::string>& triggers() const { return triggers_; }
  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  friend class WorldAccess;
  std::set<std::string> triggers_;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::string state_;
  double stateTime_ = 0;
};

// A simple animation that plays its clips by name.
class SimpleAnimation final : public Component {
 public:
  static constexpr std::string_view kClassName = "Animation";
  std::string_view TypeName() const override { return kClassName; }

  bool enabled = true;
  std::vector<AnimationState> clips;
  bool playAutomatically = false;
  bool Play(std::string_view clip = {});
  void Stop() { playing_.clear(); }
  bool isPlaying() const { return !playing_.empty(); }
  const std::string& playing() const { return playing_; }
  double time() const { return time_; }

 private:
  friend class WorldAccess;
  std::string playing_;
  double time_ = 0;
};

// ------------------------------------------------------------------------------------- look

class Camera final : public Component {
 public:
  static constexpr std::string_view kClassName = "Camera";
  std::string_view TypeName() const override { return kClassName; }
  bool enabled = true;
  float fieldOfView = 60;
  int depth = 0;
};

class Light final : public Component {
 public:
  static constexpr std::string_view kClassName = "Light";
  std::string_view TypeName() const override { return kClassName; }
  bool enabled = true;
  Color color;
  float intensity = 1;
};

// What an object looks like to the front end: a box of a colour or a material.
class Renderer final : public Component {
 public:
  static constexpr std::string_view kClassName = "Renderer";
  std::string_view TypeName() const override { return kClassName; }
  bool enabled = true;
  Material* material = nullptr;
  Color color;
  std::string shape = "box";  // what the front end draws: box, road, building, bus, person, car
  Vec3 size{1, 1, 1};
};

// A path through the city as a list of points in its object's own frame: the route a driver
// follows from the first point to the last.
class Route final : public Component {
 public:
  static constexpr std::string_view kClassName = "Route";
  std::string_view TypeName() const override { return kClassName; }
  std::vector<Vec3> points;
  // The indices of the points the driver reaches backing up (a reverse into a parking bay); the
  // others are driven forwards.
  std::vector<int> reverse;
  // Point i in world space (it moves with the object).
  Vec3 WorldPoint(std::size_t i) const { return transform().TransformPoint(points[i]); }
};

// The global sky material.
Material* SkyMaterial();
void SetSkyMaterial(Material* m);

// ------------------------------------------------------------------------- declarations

// Each built-in component's fields as content, scripts and tools name them: their keys, kinds,
// conditions and enumeration words, declared once (in host/host.cpp) through the Binder the
// behaviours use. Components() lists them all.
class VehicleController;
class DrivingControl;
void BindComponent(Binder<RigidBody>& b);
void BindComponent(Binder<Collider>& b);
void BindComponent(Binder<Canvas>& b);
void BindComponent(Binder<Text>& b);
void BindComponent(Binder<Image>& b);
void BindComponent(Binder<Button>& b);
void BindComponent(Binder<Slider>& b);
void BindComponent(Binder<AudioSource>& b);
void BindComponent(Binder<Animator>& b);
void BindComponent(Binder<SimpleAnimation>& b);
void BindComponent(Binder<Camera>& b);
void BindComponent(Binder<Light>& b);
void BindComponent(Binder<Renderer>& b);
void BindComponent(Binder<Route>& b);
void BindComponent(Binder<VehicleController>& b);
void BindComponent(Binder<DrivingControl>& b);

}  // namespace host
