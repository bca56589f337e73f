// What the mode being played publishes about its driving, kept for the world it was published in.
#include "host/driving.h"

#include <algorithm>
#include <vector>

#include "host/ref.h"
#include "runtime/per_world.h"
#include "runtime/world.h"

namespace host::driving {

namespace {

// Refs instead of plain pointers, so an object destroyed after publishing reads as null.
struct Published {
  const runtime::World* world = nullptr;
  Ref<const Behaviour> mode;
  Ref<GameObject> camera;
  Ref<GameObject> controls;
  std::vector<Ref<GameObject>> overviews;
};

// One record for the whole process, reached through Current() so that it is matched to the current
// world first.
Published& State() {
  static Published state;
  return state;
}

// The publication of the current world: what another world left is dropped.
Published* Current() {
  return runtime::ForCurrentWorld(State());
}

}  // namespace

// Replaces the previous mode's publication whole; the overview cameras are left as they are.
void Publish(const Behaviour& mode, GameObject* driveCamera, GameObject* controls) {
  Published* s = Current();
  if (!s) return;
  s->mode = &mode;
  s->camera = driveCamera;
  s->controls = controls;
}

// Only the mode published last can clear the record, so a late withdrawal by an earlier mode
// leaves its successor's in place.
void Withdraw(const Behaviour& mode) {
  Published* s = Current();
  if (!s || s->mode.raw() != &mode) return;
  s->mode.reset();
  s->camera.reset();
  s->controls.reset();
}

GameObject* DriveCamera() {
  Published* s = Current();
  return s ? s->camera.get() : nullptr;
}

bool DrivingControlsShown() {
  Published* s = Current();
  GameObject* c = s ? s->controls.get() : nullptr;
  // With no controls published, or once they are destroyed, the answer is true.
  return !c || c->activeInHierarchy();
}

void MarkOverviewCamera(GameObject& camera) {
  Published* s = Current();
  if (!s) return;
  // Dead entries are dropped on each marking, and the check below keeps a camera from being listed
  // twice.
  std::erase_if(s->overviews, [](const Ref<GameObject>& o) { return !o; });
  if (!IsOverviewCamera(camera)) s->overviews.emplace_back(&camera);
}

bool IsOverviewCamera(const GameObject& camera) {
  Published* s = Current();
  if (!s) return false;
  return std::any_of(s->overviews.begin(), s->overviews.end(),
                     [&](const Ref<GameObject>& o) { return o.get() == &camera; });
}

}  // namespace host::driving
