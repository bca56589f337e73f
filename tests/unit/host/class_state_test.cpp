// The class-wide state a class declares in its Bind, and forgetting all of it through a class
// table: a fresh run of the game starts without the last run's single instances, reward handlers
// and once-per-run flags, though the classes' statics outlive every world.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "foundation/startup/network_check.h"
#include "host/bindings.h"
#include "menus/main_canvas.h"
#include "services/admob_manager.h"
#include "tests/support/game_world.h"

namespace class_state_test {
namespace {

int cleared = 0;

class Single : public host::BehaviourOf<Single> {
 public:
  static constexpr std::string_view kClassName = "Single";
  static void Bind(host::Binder<Single>& b) {
    b.Instance("Instance", &Instance);
    b.ClassState([] { ++cleared; });
  }
  void Awake() override { Instance = this; }
  static inline host::Ref<Single> Instance;
};

// Bound under the same kind of name, but in no table the test forgets.
class Other : public host::BehaviourOf<Other> {
 public:
  static constexpr std::string_view kClassName = "Other";
  static void Bind(host::Binder<Other>& b) { b.Instance("instance", &instance); }
  void Awake() override { instance = this; }
  static inline host::Ref<Other> instance;
};

class ClassState : public test_support::GameWorld {
 protected:
  void TearDown() override {
    GameWorld::TearDown();
    Other::instance = nullptr;
  }
};

TEST_F(ClassState, ForgettingATableClearsItsInstancesAndRunsItsHooksOnly) {
  host::ClassRegistry table;
  table.Add<Single>();
  Start({{"Scene", nullptr}});
  auto* single = world->CreateObject("Single", nullptr)->AddComponent<Single>();
  auto* other = world->CreateObject("Other", nullptr)->AddComponent<Other>();
  ASSERT_EQ(Single::Instance.get(), single);
  ASSERT_EQ(host::ClassInfoOf<Single>().instance(), single);
  cleared = 0;

  host::ForgetClassState(table);
  EXPECT_FALSE(Single::Instance) << "the object still lives; only the handle is forgotten";
  EXPECT_FALSE(single->gameObject().destroyed());
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(Other::instance.get(), other) << "a class of another table keeps its instance";

  host::ForgetClassState(table);
  EXPECT_EQ(cleared, 2) << "every forget runs the hooks again";
}

// Earns rewards: a handler of the ad manager's reward event.
class RewardTaker : public host::BehaviourOf<RewardTaker> {
 public:
  static constexpr std::string_view kClassName = "RewardTaker";
  static void Bind(host::Binder<RewardTaker>&) {}
  void Earn() {}
};

// The game's own table: every class with a single instance, the ad manager's reward event and
// the main canvas's daily-reward flag and the connection check's answer, forgotten while the world
// that set them still runs.
TEST_F(ClassState, TheGamesTableForgetsEveryInstanceAndTheRunWideState) {
  std::vector<std::string> singles;
  for (const auto& [name, info] : host::Classes().all())
    if (info->instance) singles.push_back(name);
  ASSERT_FALSE(singles.empty());

  // One object per such class, woken with its fields empty; the main canvas has its panels, so
  // that its first start opens the daily reward.
  Start({{"Scene", [](runtime::World& w) {
            for (const auto& [name, info] : host::Classes().all()) {
              if (!info->instance || name == menus::MainCanvas::kClassName) continue;
              w.Attach(w.NewObject(name, nullptr), info->make());
            }
            auto* canvas = w.NewObject("MainCanvas", nullptr)->AddComponent<menus::MainCanvas>();
            canvas->DailyReward = w.NewObject("DailyReward", nullptr);
            canvas->DailyRewardPannle = w.NewObject("DailyRewardPannle", nullptr);
          }}});
  auto* taker = world->CreateObject("Taker", nullptr)->AddComponent<RewardTaker>();
  services::AdmobManager::SubscribeToRewardedAdCompletedEvent(taker, &RewardTaker::Earn);
  Frames(2);
  auto set = [&singles] {
    std::vector<std::string> out;
    for (const std::string& name : singles)
      if (host::Classes().Find(name)->instance()) out.push_back(name);
    return out;
  };
  ASSERT_THAT(set(), ::testing::ContainerEq(singles));
  ASSERT_TRUE(menus::MainCanvas::popupShownThisRun());
  ASSERT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 1u);
  foundation::NetworkCheck::isInternet = true;  // as a retry that found the connection leaves it

  host::ForgetClassState(host::Classes());
  EXPECT_THAT(set(), ::testing::IsEmpty());
  EXPECT_FALSE(menus::MainCanvas::popupShownThisRun());
  EXPECT_EQ(services::AdmobManager::RewardedAdCompletedHandlerCount(), 0u);
  EXPECT_FALSE(foundation::NetworkCheck::isInternet);
}

}  // namespace
}  // namespace class_state_test
