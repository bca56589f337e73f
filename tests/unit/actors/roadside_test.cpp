// The toll barrier, the gates, the over-speed warning and the sky.
#include <string>
#include <vector>

#include "actors/gates.h"
#include "actors/speed_checker.h"
#include "actors/toll_barrier.h"
#include "actors/weather.h"
#include "tests/unit/actors/actors_world.h"

namespace actors_test {
namespace {

// Puts one trigger volume with an animator and the behaviour under test into the level, then
// drives it by forced enter and exit contacts instead of moving the bus.
class RoadsideTest : public ActorsTest {
 protected:
  // A tagged trigger volume far from the bus: only a forced enter reaches it.
  template <class B>
  B* Volume(runtime::World& w, const std::string& name) {
    host::GameObject* o = w.CreateObject(name, nullptr);
    o->transform().SetPosition({5000, 0, 0});
    volume = o->AddComponent<host::Collider>();
    volume->isTrigger = true;
    // Added before the behaviour, so that the animator is already on the object when B arrives.
    o->AddComponent<host::Animator>();
    return o->AddComponent<B>();
  }
  void Enter() { world->physics().ForceEnter(*bus, *volume); }
  void Leave() { world->physics().ForceExit(*bus, *volume); }
  // Relies on Volume having run; a second call to Volume in one test would redirect Enter, Leave
  // and Anim to the newer object.
  host::Animator& Anim() const { return *volume->gameObject().GetComponent<host::Animator>(); }

  host::Collider* volume = nullptr;
};

TEST_F(RoadsideTest, TollBarrierStopsTheBusAndAsksForTheTollOnce) {
  actors::TollBarrier* barrier = nullptr;
  Make(4, [&](runtime::World& w) { barrier = Volume<actors::TollBarrier>(w, "Toll"); });
  EXPECT_EQ(actors::TollBarrier::Instance.get(), barrier);
  prefs.SetInt("coinAmount", 730);
  // Switched on first, so that finding the controls off after entry proves that the barrier did
  // it.
  manager->controllers->SetActive(true);
  Enter();
  EXPECT_FLOAT_EQ(body->drag, 3);
  EXPECT_TRUE(manager->TollTaxBtn->activeSelf());
  EXPECT_EQ(manager->CoinAmountOnTollTax->text(), "730");
  EXPECT_FALSE(manager->controllers->activeSelf());
  // The barrier turns its own collider off at entry, which keeps a waiting bus from setting it off
  // again.
  EXPECT_FALSE(volume->enabled);
  EXPECT_EQ(handler->Anouncements->clip.name, "TollTax");
  EXPECT_EQ(clips.played, std::vector<std::string>{"TollTax"});

  // The balance on the panel is the one at entry.
  prefs.SetInt("coinAmount", 5);
  // Two more frames with a changed balance show that the text is written once at entry and not
  // refreshed.
  Frames(2);
  EXPECT_EQ(manager->CoinAmountOnTollTax->text(), "730");

  // Paid: the career manager puts the controls back and lifts the barrier.
  manager->TollTaxBtn->SetActive(false);
  manager->controllers->SetActive(true);
  body->drag = 0;
  barrier->openToll();
  EXPECT_TRUE(Anim().HasTrigger("open"));
  Leave();
  EXPECT_TRUE(Anim().HasTrigger("close")) << "the barrier closes behind the bus";

  // Driving in again asks nothing.
  Enter();
  // Panel, controls, drag and clip count must all be as the payment left them, although the enter
  // contact is forced a second time.
  Frames(1);
  EXPECT_FALSE(manager->TollTaxBtn->activeSelf());
  EXPECT_TRUE(manager->controllers->activeSelf());
  EXPECT_FLOAT_EQ(body->drag, 0);
  EXPECT_EQ(clips.played.size(), 1u);
}

TEST_F(RoadsideTest, TollBarrierIgnoresAnythingButTheBus) {
  Make(4, [&](runtime::World& w) { Volume<actors::TollBarrier>(w, "Toll"); });
  // The tag is what identifies the bus. Without it entry leaves the collider enabled, ready for a
  // real bus, and exit does not close the barrier.
  bus->SetTag("Untagged");
  Enter();
  EXPECT_FALSE(manager->TollTaxBtn->activeSelf());
  EXPECT_TRUE(volume->enabled);
  Leave();
  EXPECT_FALSE(Anim().HasTrigger("close"));
}

TEST_F(RoadsideTest, BarrierResetClearsItsAnimator) {
  actors::TollBarrier* barrier = nullptr;
  Make(4, [&](runtime::World& w) { barrier = Volume<actors::TollBarrier>(w, "Toll"); });
  // Both parameters are moved off their defaults first, or the checks after reset would pass
  // without it doing anything.
  Anim().SetBool("isOpen", true);
  Anim().SetFloat("type", 2);
  barrier->reset();
  EXPECT_FALSE(Anim().GetBool("isOpen"));
  EXPECT_FLOAT_EQ(Anim().GetFloat("type"), 0);
}

TEST_F(RoadsideTest, GateOpensAsTheBusEntersAndClosesBehindIt) {
  Make(4, [&](runtime::World& w) { Volume<actors::ParkingGate>(w, "Gate"); });
  Enter();
  // State names are compared as spelled, capitals included.
  EXPECT_EQ(Anim().state(), "Open GAte");
  EXPECT_TRUE(Logged("playing animation"));
  Leave();
  EXPECT_EQ(Anim().state(), "CloseGate");
}

// The warning by the speed the package reports.
struct SpeedCase {
  float kmh;
  bool warning;
};

// The limit is inclusive: 70 warns and 69.9 does not. The cases alternate between on and off, so
// each one has to undo the result of the one before.
TEST_F(RoadsideTest, SpeedWarningFromSeventyKmh) {
  actors::SpeedChecker* checker = nullptr;
  Make(3, [&](runtime::World& w) {
    checker = w.CreateObject("SpeedChecker", nullptr)->AddComponent<actors::SpeedChecker>();
    host::Text* text = TextObject(w, "LimitText");
    // The test never assigns ani; the checker finds the animator itself, so one must sit on the
    // text's object.
    text->gameObject().AddComponent<host::Animator>();
    checker->text = text;
  });
  for (const SpeedCase& c :
       std::vector<SpeedCase>{{70, true}, {69.9f, false}, {95, true}, {0, false}}) {
    SCOPED_TRACE(c.kmh);
    vehicle->OverrideSpeed(c.kmh);
    Frames(1);
    EXPECT_EQ(checker->text->color, c.warning ? host::Color::Red() : host::Color::White());
    EXPECT_EQ(checker->ani->enabled, c.warning);
  }
}

TEST_F(RoadsideTest, SpeedWarningWaitsForTheBus) {
  actors::SpeedChecker* checker = nullptr;
  Make(3, [&](runtime::World& w) {
    host::vehicles::SetActivePlayerVehicle(nullptr);
    checker = w.CreateObject("SpeedChecker", nullptr)->AddComponent<actors::SpeedChecker>();
    host::Text* text = TextObject(w, "LimitText");
    text->gameObject().AddComponent<host::Animator>();
    checker->text = text;
  });
  // Cleared during the build and again after Make, so that the frames below run without an active
  // vehicle.
  host::vehicles::SetActivePlayerVehicle(nullptr);
  Frames(2);
  EXPECT_EQ(checker->text->color, host::Color::White());
  // A slow bus would have switched the animator off, so finding it still enabled shows that the
  // checker did nothing at all.
  EXPECT_TRUE(checker->ani->enabled) << "nothing is touched without a bus";
  // The speed is set before the vehicle becomes active, so the first frame that sees the bus
  // already reads 80.
  vehicle->OverrideSpeed(80);
  host::vehicles::SetActivePlayerVehicle(vehicle);  // the bus arrives later
  Frames(1);
  EXPECT_EQ(checker->text->color, host::Color::Red());
}

TEST_F(RoadsideTest, SkyIsSetAndTurnsOneDegreeASecondUntilTheGameStops) {
  host::Material sky("Sky");
  actors::WeatherController* weather = nullptr;
  Make(3, [&](runtime::World& w) {
    weather = w.CreateObject("Weather", nullptr)->AddComponent<actors::WeatherController>();
    weather->skybox = &sky;
  });
  EXPECT_EQ(host::SkyMaterial(), &sky);
  // Read after Make, so the check measures the turn over the next 10 s and not the absolute angle.
  const float at = sky.GetFloat("_Rotation");
  RunTo(world->gameTime(), 10);
  EXPECT_NEAR(sky.GetFloat("_Rotation") - at, 10, 0.01);
  world->SetTimeScale(0);
  // One frame passes at time scale 0 before the reference angle is taken, so the comparison covers
  // stopped frames alone.
  Frames(1);
  const float stopped = sky.GetFloat("_Rotation");
  Frames(120);
  EXPECT_FLOAT_EQ(sky.GetFloat("_Rotation"), stopped);
  // The sky setting is global and points at the local material, so it has to be cleared before
  // that goes out of scope.
  host::SetSkyMaterial(nullptr);
}

}  // namespace
}  // namespace actors_test
