// Trigger callbacks and time as the physics steps see them: a bus driving into a volume.
#include <gmock/gmock.h>

#include "fixture.h"

namespace testing_world {
namespace {

// A bus at the origin driving along +x at 6 m/s, and a 2 m volume centred 3 m ahead: the bus
// (1 m long) touches it after a quarter of a second.
class Drive : public WorldTest {
 protected:
  void Lay() {
    Make();
    bus = world->CreateObject("Bus", nullptr);
    body = bus->AddComponent<host::RigidBody>();
    body->velocity = {6, 0, 0};
    bus->AddComponent<host::Collider>();
    volume = world->CreateObject("Volume", nullptr);
    volume->transform().SetPosition({3, 0, 0});
    auto* box = volume->AddComponent<host::Collider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    probe = volume->AddComponent<Probe>();
  }
  int Count(const std::vector<std::string>& j, const std::string& line) {
    return static_cast<int>(std::count(j.begin(), j.end(), line));
  }

  host::GameObject* bus = nullptr;
  host::RigidBody* body = nullptr;
  host::GameObject* volume = nullptr;
  Probe* probe = nullptr;
};

struct VolumeCase {
  const char* name;
  std::function<void(Probe&)> prepare;
  int enters;
};

class TriggerReach : public Drive, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(TriggerReach, OnlyAnInactiveObjectGetsNoTriggerCallback) {
  Lay();
  GetParam().prepare(*probe);
  TakeJournal();
  Frames(30);
  EXPECT_EQ(Count(TakeJournal(), "Volume.OnTriggerEnter"), GetParam().enters);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, TriggerReach,
    ::testing::Values(VolumeCase{"Enabled", [](Probe&) {}, 1},
                      VolumeCase{"Disabled", [](Probe& p) { p.SetEnabled(false); }, 1},
                      VolumeCase{"Hidden", [](Probe& p) { p.gameObject().SetActive(false); }, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(Drive, EnterComesInTheStepOfFirstTouchThenStaysThenLeave) {
  Lay();
  probe->logStays = true;
  std::vector<std::int64_t> enterFrames;
  probe->hook = [&](Probe&, const std::string& call) {
    if (call == "OnTriggerEnter") enterFrames.push_back(host::Time::frameCount());
  };
  Frames(1);
  TakeJournal();
  Frames(13);
  EXPECT_THAT(TakeJournal(), ::testing::IsEmpty());
  Frames(1);  // 0.25 s: the bus's front reaches the volume's near side
  EXPECT_THAT(TakeJournal(), ::testing::ElementsAre("Volume.OnTriggerEnter"));
  Frames(10);
  EXPECT_EQ(Count(TakeJournal(), "Volume.OnTriggerStay"), 10);
  Frames(60);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Volume.OnTriggerExit"), 1);
  EXPECT_EQ(enterFrames.size(), 1u);
}

// Taking the volume away with the bus inside it: neither side hears of a leave.
class VolumeGoes : public Drive, public ::testing::WithParamInterface<bool> {};

TEST_P(VolumeGoes, WithTheBusInsideSendsNoLeave) {
  const bool destroy = GetParam();
  Lay();
  bus->AddComponent<Probe>();
  Frames(20);
  ASSERT_EQ(Count(TakeJournal(), "Volume.OnTriggerEnter"), 1);
  body->velocity = {};
  if (destroy)
    host::Destroy(volume);
  else
    volume->SetActive(false);
  Frames(10);
  auto j = TakeJournal();
  EXPECT_EQ(Count(j, "Volume.OnTriggerExit"), 0);
  EXPECT_EQ(Count(j, "Bus.OnTriggerExit"), 0);
}

INSTANTIATE_TEST_SUITE_P(HiddenOrDestroyed, VolumeGoes, ::testing::Bool(),
                         [](const auto& tp) { return tp.param ? "Destroyed" : "Hidden"; });

TEST_F(Drive, TimeScaleZeroFreezesTheBodiesAndTheTriggers) {
  Lay();
  Frames(1);
  const float x = bus->transform().position().x;
  EXPECT_NEAR(x, 0.1, 1e-4);
  host::Time::SetTimeScale(0);
  Frames(120);
  EXPECT_EQ(bus->transform().position().x, x);
  EXPECT_THAT(TakeJournal(), ::testing::Not(::testing::Contains("Volume.OnTriggerEnter")));
  host::Time::SetTimeScale(1);
  Frames(30);
  EXPECT_NEAR(bus->transform().position().x, x + 3, 1e-3);
  EXPECT_EQ(Count(TakeJournal(), "Volume.OnTriggerEnter"), 1);
}

}  // namespace
}  // namespace testing_world
