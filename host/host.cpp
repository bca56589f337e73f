// The parts of the host interface that need no world: rotations, the class tables, and the
// declaration of every built-in component.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/bindings.h"
#include "host/components.h"
#include "host/math.h"
#include "host/vehicle.h"

namespace host {

namespace {
// Converts rotations between angles and quaternions, and maps the names used by content to
// component members. Euler builds on AngleAxis and EulerAngles undoes it, so the two must keep the
// same axis order; the angles read back pass through Wrap360. Each BindComponent overload tells a
// Binder which key reaches which member, directly or through a getter and setter, and some add a
// check across several fields. Components() gathers the built-in classes into a registry that is
// fixed once built, while Classes() hands out a separate one that callers can add to.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

// fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on adding 360. A tiny
// negative such as -0.000001 would round to exactly 360 there, so results within about 0.0001 of a
// full turn become 0, which keeps the range below 360.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  // A unit quaternion holds half the angle: 90 degrees about y gives sin 45 and cos 45, that is
  // {0, 0.7071, 0, 0.7071}.
  float h = degrees * kDeg * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  // Applied z first, then x, then y.
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quat Quat::Normalized() const {
  float l = std::sqrt(x * x + y * y + z * z + w * w);
  // A length near zero gives the identity (w = 1) instead of a division by zero.
  if (l < 1e-9f) return {};
  return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(x, y, z) = Ry * Rx * Rz.
  Quat q = Normalized();
  float sinX = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, for which asin would return NaN.
  sinX = std::clamp(sinX, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about a quarter of a degree of straight up or down, the y and z turns share one axis
  // and cannot be told apart. z is then reported as 0 and y carries both: Euler(90, 30, 10) reads
  // back as (90, 20, 0).
  if (std::fabs(sinX) > 0.99999f) {
    ex = std::copysign(90.0f, sinX);
    ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) / kDeg;
    ez = 0;
  } else {
    // asin covers only -90 to 90, so a steeper x comes back as an equal rotation with other
    // angles: Euler(120, 0, 0) reads as (60, 180, 180).
    ex = std::asin(sinX) / kDeg;
    ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) / kDeg;
    ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) / kDeg;
  }
  return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

// Turns the forward axis +z and takes its heading in the ground plane: 0 faces +z and 90 faces +x.
// Height is ignored, so the result can differ from the y angle given to Euler once x passes 90.
float Quat::Yaw() const {
  Vec3 f = *this * Vec3{0, 0, 1};
  return Wrap360(std::atan2(f.x, f.z) / kDeg);
}

std::string_view ValueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None:
      return "none";
    case ValueKind::Int:
      return "int";
    case ValueKind::Float:
      return "float";
    case ValueKind::Bool:
      return "bool";
    case ValueKind::String:
      return "string";
    case ValueKind::Vec3:
      return "vector";
    case ValueKind::Color:
      return "colour";
    case ValueKind::Object:
      return "object";
    case ValueKind::Sprite:
      return "sprite";
    case ValueKind::Clip:
      return "clip";
    case ValueKind::Material:
      return "material";
    case ValueKind::Prefab:
      return "template";
    case ValueKind::Rect:
      return "rectangle";
    case ValueKind::Word:
      return "word";
    case ValueKind::Bindings:
      return "bindings";
    case ValueKind::States:
      return "states";
    case ValueKind::Transitions:
      return "transitions";
  }
  // Reached only by a value that matches none of the cases; having no default label lets compilers
  // warn about a kind left without a name.
  return "?";
}

// Returns the first exact match, as a pointer to the entry itself and not a copy; nullptr means
// the name is unknown.
const FieldInfo* ClassInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::FindOp(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Only the address is kept, so info must outlive its use through the registry. A second class of
// the same name replaces the first.
void ClassRegistry::Add(const ClassInfo& info) {
  classes_[info.name] = &info;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

// Built on the first call, so code that registers classes during static initialization finds it
// ready.
ClassRegistry& Classes() {
  static ClassRegistry registry;
  return registry;
}

// ------------------------------------------------------------- built-in components' table
//
// The keys of a component in content are its field names here, in this order (the order in
// which content sets them: a slider's value after its bounds).

void BindComponent(Binder<RigidBody>& b) {
  b.Field("velocity", &RigidBody::velocity);
  b.Field("drag", &RigidBody::drag).NonNegative();
  b.Field("angularDrag", &RigidBody::angularDrag).NonNegative();
  b.Field("mass", &RigidBody::mass).NonNegative();
  b.Field("isKinematic", &RigidBody::isKinematic);
  // The quoted words are the spelling content uses; renaming one breaks that content, while the
  // enumerators can be renamed freely.
  b.Enum("constraints", &RigidBody::constraints,
         {{"none", Constraints::None},
          {"position", Constraints::FreezePosition},
          {"rotation", Constraints::FreezeRotation},
          {"all", Constraints::FreezeAll}});
}

void BindComponent(Binder<Collider>& b) {
  b.Field("center", &Collider::center);
  b.Field("size", &Collider::size);
  b.Field("isTrigger", &Collider::isTrigger);
  b.Field("enabled", &Collider::enabled);
}

void BindComponent(Binder<Canvas>& b) {
  b.Enum("mode", &Canvas::mode,
         {{"overlay", CanvasMode::Overlay},
          {"camera", CanvasMode::Camera},
          {"world", CanvasMode::World}});
  b.Field("sortOrder", &Canvas::sortOrder);
}

void BindComponent(Binder<Text>& b) {
  b.Field("rect", &Text::rect);
  // Goes through SetText, so a changed text also notifies the runtime; setting the same text does
  // not.
  b.Property<std::string>(
      "text", [](const Text& t) { return t.text(); },
      [](Text& t, const std::string& s) { t.SetText(s); });
  b.Field("color", &Text::color);
  b.Field("fontSize", &Text::fontSize);
}

void BindComponent(Binder<Image>& b) {
  b.Field("rect", &Image::rect);
  b.Field("sprite", &Image::sprite);
  b.Field("color", &Image::color);
  b.Property<float>(
      "fill", [](const Image& i) { return i.fillAmount(); },
      [](Image& i, float f) -> std::string {
        // Content gets an error for 1.5, whereas SetFillAmount alone would quietly clamp it to 1.
        // An empty string means the value was accepted.
        if (f < 0 || f > 1) return "a fill amount lies between 0 and 1";
        i.SetFillAmount(f);
        return {};
      });
  b.Property<bool>(
      "filled", [](const Image& i) { return i.type == ImageType::Filled; },
      [](Image& i, bool filled) { i.type = filled ? ImageType::Filled : ImageType::Simple; });
  b.Field("enabled", &Image::enabled);
}

void BindComponent(Binder<Button>& b) {
  b.Field("rect", &Button::rect);
  b.Field("interactable", &Button::interactable);
  b.Structure("onClick", ValueKind::Bindings, &Button::onClick);
}

void BindComponent(Binder<Slider>& b) {
  b.Field("rect", &Slider::rect);
  b.Field("minValue", &Slider::minValue);
  b.Field("maxValue", &Slider::maxValue);
  // The setter clamps to the bounds held at that moment, so both must be set first: with the
  // default maximum of 1, a value of 5 would become 1 even if maxValue were later set to 10. The
  // change handlers are not called.
  b.Property<float>(
      "value", [](const Slider& s) { return s.value(); },
      [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
  b.Field("interactable", &Slider::interactable);
  // This key fills the bindings from content, not the member of the same name, which holds
  // run-time handlers.
  b.Structure("onValueChanged", ValueKind::Bindings, &Slider::onValueChangedBindings);
  // Equal bounds pass. With 10 as minimum and 0 as maximum, Clamp would turn 5 into 10 and 12 into
  // 0.
  b.Check([](const Slider& s) -> std::string {
    return s.maxValue < s.minValue ? "maxValue is below minValue" : "";
  });
}

void BindComponent(Binder<AudioSource>& b) {
  b.Field("clip", &AudioSource::clip);
  b.Field("volume", &AudioSource::volume).NonNegative();
  b.Field("loop", &AudioSource::loop);
  b.Field("mute", &AudioSource::mute);
  b.Field("playOnAwake", &AudioSource::playOnAwake);
}

namespace {
bool HasState(const std::vector<AnimationState>& states, const std::string& name) {
  return std::any_of(states.begin(), states.end(),
                     [&](const AnimationState& s) { return s.name == name; });
}
}  // namespace

void BindComponent(Binder<Animator>& b) {
  b.Field("enabled", &Animator::enabled);
  b.Field("speed", &Animator::speed).NonNegative();
  b.Structure("states", ValueKind::States, &Animator::states);
  b.Structure("transitions", ValueKind::Transitions, &Animator::transitions);
  // Needs states and transitions together, so it is a check on the whole component. Empty names
  // pass, since an empty from means any state; the first unknown name ends the search.
  b.Check([](const Animator& a) -> std::string {
    for (const AnimatorTransition& tr : a.transitions)
      for (const std::string* s : {&tr.from, &tr.to})
        if (!s->empty() && !HasState(a.states, *s))
          return "a transition names the unknown state \"" + *s + "\"";
    return {};
  });
}

void BindComponent(Binder<SimpleAnimation>& b) {
  b.Field("enabled", &SimpleAnimation::enabled);
  b.Structure("clips", ValueKind::States, &SimpleAnimation::clips);
  b.Field("playAutomatically", &SimpleAnimation::playAutomatically);
}

void BindComponent(Binder<Camera>& b) {
  b.Field("enabled", &Camera::enabled);
  b.Field("fieldOfView", &Camera::fieldOfView).NonNegative();
  b.Field("depth", &Camera::depth);
}

void BindComponent(Binder<Light>& b) {
  b.Field("enabled", &Light::enabled);
  b.Field("color", &Light::color);
  b.Field("intensity", &Light::intensity).NonNegative();
}

void BindComponent(Binder<Renderer>& b) {
  b.Field("enabled", &Renderer::enabled);
  b.Field("material", &Renderer::material);
  b.Field("color", &Renderer::color);
  b.Field("shape", &Renderer::shape);
  b.Field("size", &Renderer::size);
}

void BindComponent(Binder<Route>& b) {
  b.Field("points", &Route::points);
  // These are positions in points, so inserting a point there means raising the later indices
  // here.
  b.Field("reverse", &Route::reverse);
}

void BindComponent(Binder<VehicleController>& b) {
  b.Field("maxSpeedKmh", &VehicleController::maxSpeedKmh).NonNegative();
  b.Field("accelerationKmhPerSecond", &VehicleController::accelerationKmhPerSecond).NonNegative();
  b.Field("brakingKmhPerSecond", &VehicleController::brakingKmhPerSecond).NonNegative();
  b.Field("maxSteerDegreesPerSecond", &VehicleController::maxSteerDegreesPerSecond).NonNegative();
  b.Field("rearAxleMetres", &VehicleController::rearAxleMetres).NonNegative();
  b.Field("engineRunning", &VehicleController::engineRunning);
  b.Field("canControl", &VehicleController::canControl);
}

void BindComponent(Binder<DrivingControl>& b) {
  b.Enum("input", &DrivingControl::input,
         {{"accelerate", DrivingInput::Accelerate},
          {"brake", DrivingInput::Brake},
          {"steerLeft", DrivingInput::SteerLeft},
          {"steerRight", DrivingInput::SteerRight}});
  b.Field("enabled", &DrivingControl::enabled);
}

// Built once, on the first call, and const afterwards. A new built-in component needs both a
// BindComponent overload and an Add line here.
const ClassRegistry& Components() {
  static const ClassRegistry registry = [] {
    ClassRegistry r;
    r.Add<RigidBody>();
    r.Add<Collider>();
    r.Add<Canvas>();
    r.Add<Text>();
    r.Add<Image>();
    r.Add<Button>();
    r.Add<Slider>();
    r.Add<AudioSource>();
    r.Add<Animator>();
    r.Add<SimpleAnimation>();
    r.Add<Camera>();
    r.Add<Light>();
    r.Add<Renderer>();
    r.Add<Route>();
    r.Add<VehicleController>();
    r.Add<DrivingControl>();
    return r;
  }();
  return registry;
}

}  // namespace host
