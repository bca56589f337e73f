// The top-down view of the active scene: the ground, the roads and buildings, the trigger volumes
// by kind with a small label, the buses in their garage colours, the traffic and the passengers
// walking. Before the bus comes, a camera the mode shows meanwhile (a course's preview) is
// followed where it looks at the ground. It follows the bus while the driving camera is shown (a
// driving camera with a narrower field of view than the usual one follows closer, keeps the bus
// in the middle of what the banner adverts leave free and looks a little ahead); when the
// driving camera is hidden and a stop-scene camera is shown instead (or one of the bus's own
// scene cameras is shown beside it), it frames that scene and names it. A parking course's hurdles
// are drawn as what they are (cones, barriers, parked cars) by their size, in the colour the level
// gives them; its bay as painted lines, and its success mark once it shows.
//
// A night scene (its sky dim, or only dim lights where it has no sky) is drawn in a night
// palette, a bus that carries lights with their beams ahead of it. A light that plays an
// animation is a lightning: while it is shown the whole view flashes briefly in its colour, at
// fixed moments of its animation's cycle (game time, so that a picture is the same each run).
// Pumpkins (a volume whose look is a pumpkin) are drawn as pumpkins.
//
// The open city's coins, checkpoints and gates (by their tags) are drawn as their renderer's
// shape says: a coin as a coin, a checkpoint as a chequered band across the road, a gate as its
// posts and its bar (across the road while its animator rests or closes, swung aside as it
// opens), each without its trigger box. A route marker (a marker shape alone,
// no volume of its own, as a level switches them on and off) is drawn as a ring (a flag for a
// lane to choose, an arrow for the way on) with the route's number: its place among its
// siblings of the same shape and colour.
//
// A scene with no driving at all (no driving camera, no vehicle, no road: the main menu) that
// shows models is a showroom: each model is drawn large from the side, as the menu's camera
// sees it on its stand, in the part of the window the interface leaves free.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/draw_list.h"
#include "host/components.h"
#include "host/object.h"
#include "runtime/world.h"

namespace frontend {

// What a trigger volume's tag means on the map: its label and colour.
struct VolumeKind {
  std::string_view tag;
  std::string_view label;
  std::uint32_t rgb;
};
// The kind of a tag; an unknown tag is drawn as a plain "trigger".
const VolumeKind& VolumeKindOf(std::string_view tag);

// The colour of each bus of the garage, by its index.
Rgba GarageColour(int bus);
// The point of a lightning's animation cycle it is at, or below zero when it plays none.
double CycleTime(const host::GameObject& o);
// The enabled lights of an object and of its active children (a bus's lamps, each in its own
// object: its beam goes the way that object faces).
void LightsOf(const host::GameObject& o, std::vector<const host::Light*>& out);

// The bus's stop-scene cameras by child index, as the stop scenes use them.
std::string_view StopSceneName(int childIndex);

class WorldView {
 public:
  // Pixels per metre while driving and while a stop scene is framed.
  static constexpr float kDrivingZoom = 5;
  static constexpr float kStopSceneZoom = 9;
  // The driving camera's field of view the driving zoom stands for; a narrower one frames the
  // bus closer (half the field, twice the zoom), down to the closest.
  static constexpr float kDrivingFieldOfView = 60;
  static constexpr float kClosestFieldOfView = 20;
  // The tag of the hurdles a parking course sets out; the least size of one on the screen, and
  // the width of a bay's painted lines.
  static constexpr std::string_view kHurdleTag = "EnemyH";
  static constexpr float kLeastHurdlePixels = 12;
  static constexpr float kBayLineMetres = 0.15f;
  // A close camera looks ahead of the bus where it will be this long from now, at most this
  // far, easing this share of the way there each frame.
  static constexpr float kLeadSeconds = 1.5f;
  static constexpr float kMostLeadMetres = 6;
  static constexpr float kLeadEasing = 0.05f;
  // A sky darker than this exposure is night; where there is no sky, lights all dimmer than
  // this (colour brightness times intensity).
  static constexpr float kNightExposure = 0.4f;
  static constexpr float kNightLight = 0.25f;
  // A lightning's flashes: from this many seconds into each cycle of its animation, this long.
  static constexpr std::array<float, 2> kFlashAt{0.0f, 0.35f};
  static constexpr float kFlashSeconds = 0.12f;
  // The least size of a pumpkin on the screen.
  static constexpr float kLeastPumpkinPixels = 20;
  // The least sizes of a coin and of a route marker on the screen.
  static constexpr float kLeastCoinPixels = 18;
  static constexpr float kLeastMarkerPixels = 36;

  // Draws the view into the viewport of the window.
  void Draw(runtime::World& world, Box viewport, DrawList& out);

  // The part of the window the interface leaves free for a showroom's models (empty: all of
  // the viewport).
  Box showroomArea;
  // The part of the window the adverts leave free (empty: all of the viewport): a close driving
  // camera keeps the bus in its middle.
  Box followArea;
  // The last Draw showed models in a showroom (its first command the backdrop, the models
  // after it).
  bool inShowroom() const { return showroom_; }
  // The models the last Draw showed in its showroom, left to right, and the part of the window
  // it framed them in (the free area, or the whole viewport when that leaves too little room);
  // none when it showed no showroom. The models are those of the frame of that Draw only.
  std::span<const host::Renderer* const> showroomModels() const {
    if (!showroom_) return {};
    return models_;
  }
  Box showroomFrame() const { return modelsArea_; }

  // What the last Draw framed: the point in the middle of the view (the bus, or a close camera's
  // point ahead of it) and, during a stop scene, its camera.
  host::Vec3 centre() const { return centre_; }
  bool inStopScene() const { return stopCamera_.generation != 0; }
  host::ObjectId stopCamera() const { return stopCamera_; }
  const std::string& stopSceneCaption() const { return caption_; }
  // The last Draw was of a night scene.
  bool atNight() const { return night_; }
  // How strong a lightning's flash is at this time into its animation's cycle (0: none).
  static float FlashAt(double cycleSeconds);
  // How far open a gate or a barrier is by its animator's state (0 closed, 1 open): the entry
  // state is closed, an opening or lifting state opens it over its length, a closing one shuts
  // it, and a state that loops (the bar at rest) is all the way open ("Open", "Up") or shut.
  static float GateOpenness(const host::Animator* a);
  // The number a route marker shows (from 1).
  static int MarkerNumber(const host::Renderer& r);

  // The garage index of the bus being driven (for its colour when its template gives none).
  int selectedBus = 0;

 private:
  void Collect(host::GameObject& o);
  Point ToScreen(host::Vec3 world) const;
  bool OnScreen(const std::array<Point, 4>& q) const;
  std::array<Point, 4> BoxCorners(const host::Transform& t, host::Vec3 centre,
                                  host::Vec3 size) const;
  void DrawRenderer(const host::Renderer& r, DrawList& out);
  void DrawVolume(const host::Collider& c, DrawList& out);
  void DrawSolid(const host::Collider& c, DrawList& out);
  void DrawVehicle(host::GameObject& o, DrawList& out);
  void DrawHurdle(host::GameObject& o, DrawList& out);
  void DrawLitWindows(const host::Renderer& r, DrawList& out);
  void DrawPumpkin(const host::Renderer& r, DrawList& out);
  void DrawMark(const host::Renderer& r, DrawList& out);
  void DrawGate(const host::Renderer& r, const std::array<Point, 4>& q, DrawList& out);
  void DrawRouteMarker(const host::Renderer& r, std::array<Point, 4> q, DrawList& out);
  void DrawHeadlights(const host::GameObject& bus, DrawList& out);
  void DrawFlashes(DrawList& out);
  bool IsNight() const;
  void DrawBay(const host::Renderer& r, const std::array<Point, 4>& q, DrawList& out);
  void DrawSuccessMark(const host::Renderer& r, const std::array<Point, 4>& q, DrawList& out);
  void FrameView(runtime::World& world);
  // Before the bus comes, the camera the mode shows meanwhile besides its driving camera (the
  // deepest one), or nullptr.
  host::GameObject* ShownBeforeTheBus(const host::GameObject& driving) const;
  // Draws the followed point in the middle of the follow area, where it leaves room enough.
  void CentreInFollowArea();
  // Draws the showroom's models; false when the scene is no showroom.
  bool DrawShowroom(runtime::World& world, DrawList& out);
  void DrawModel(const host::Renderer& r, Box place, float scale, DrawList& out);

  // Reused every frame.
  std::vector<const host::Renderer*> ground_;
  std::vector<const host::Renderer*> blocks_;
  std::vector<const host::Renderer*> people_;
  std::vector<const host::Collider*> volumes_;
  std::vector<const host::Collider*> solids_;
  std::vector<host::GameObject*> vehicles_;
  std::vector<host::GameObject*> hurdles_;
  std::vector<host::GameObject*> cameras_;
  std::vector<const host::Renderer*> pumpkins_;
  std::vector<const host::Renderer*> marks_;
  // Steady lights and lightnings (lights that play an animation).
  std::vector<const host::Light*> lights_;
  std::vector<const host::Light*> lightnings_;
  bool night_ = false;

  Box viewport_;
  host::Vec3 centre_;
  // Where on the screen the followed point is drawn.
  Point screenCentre_;
  // How far ahead of the bus a close camera looks.
  host::Vec3 lead_;
  float zoom_ = kDrivingZoom;
  host::ObjectId stopCamera_;
  host::ObjectId shownCaptionFor_;
  std::string caption_;
  bool showroom_ = false;
  std::vector<const host::Renderer*> models_;
  Box modelsArea_;
};

}  // namespace frontend
