/*
 * Drains the tank frame by frame while the career manager's isfuelincrese flag is set, and copies
 * the level to the manager, the gauge and the preferences. Update decides whether to drain and
 * calls fill, which takes the step, colours the gauge and handles an empty tank. Since fill is
 * also a bound operation, a call from elsewhere costs a further step.
 */
#include "actors/fuel.h"

#include <cmath>

#include "actors/career_link.h"
#include "career/game_play_manager.h"
#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "host/time.h"
#include "services/admob_manager.h"

namespace actors {

namespace {
// Career level 1 starts with half a tank.
constexpr int kHalfTankLevel = 1;
constexpr float kHalfTank = 50;

void ShowSprite(host::Image& gauge, const host::Sprite& sprite) {
  if (!(gauge.sprite == sprite)) gauge.sprite = sprite;
}
}  // namespace

void Fuel::Bind(host::Binder<Fuel>& b) {
  b.Instance("Instance", &Instance);
  b.Field("my", &Fuel::my);
  b.Field("currentvalue", &Fuel::currentvalue);
  b.Field("Lvlfail", &Fuel::Lvlfail);
  b.Field("chkadd", &Fuel::chkadd);
  b.Field("yellow", &Fuel::yellow);
  b.Field("red", &Fuel::red);
  b.Field("green", &Fuel::green);
  b.Op("fill", &Fuel::fill);
}

void Fuel::Start() {
  Instance = this;
  career::GamePlayManager* manager = career::GamePlayManager::Instance.get();
  if (manager && manager->Level_Index == kHalfTankLevel) currentvalue = kHalfTank;
}

void Fuel::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void Fuel::Update() {
  career::GamePlayManager* manager = career::GamePlayManager::Instance.get();
  if (!manager || !manager->isfuelincrese) return;
  if (gameObject().activeInHierarchy()) fill();
  host::Prefs().SetFloat(keys::InFuel, currentvalue);
}

void Fuel::fill() {
  career::GamePlayManager& manager = *career::GamePlayManager::Instance.checked();
  currentvalue -= kDrainPerSecond * host::Time::deltaTime();
  // The manager and the gauge take a fraction: 75 per cent becomes 0.75.
  manager.currentvalue = currentvalue / 100;

  // Without a gauge the tank drains unseen and never fails the level.
  host::Image* gauge = my.get();
  if (!gauge) return;
  gauge->SetFillAmount(manager.currentvalue);

  // Truncation makes 50.9 per cent count as 50, which is already yellow. Red has to be tested
  // last, because 20 or less passes the yellow test too.
  const int percent = static_cast<int>(gauge->fillAmount() * 100);
  if (percent > kYellowAt) ShowSprite(*gauge, green);
  if (percent <= kYellowAt) ShowSprite(*gauge, yellow);
  if (percent <= kRedAt) ShowSprite(*gauge, red);

  if (gauge->fillAmount() > 0) return;
  // Empty: the fail panel stays up; the failure is reported once.
  Lvlfail.checked()->SetActive(true);
  // fill keeps running on an empty tank, so this flag also limits the interstitial to one.
  if (chkadd) return;
  chkadd = true;
  career_link::ReportCareerFailure();
  if (auto* ads = services::AdmobManager::Instance.get()) ads->ShowInterstitial();
}

}  // namespace actors
