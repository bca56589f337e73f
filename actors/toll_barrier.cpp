#include "actors/toll_barrier.h"

#include "actors/peers.h"
#include "career/game_play_manager.h"
#include "career/trigger_enter.h"
#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/vehicle.h"
#include "menus/sound_handler.h"

namespace actors {

void TollBarrier::Bind(host::Binder<TollBarrier>& b) {
  b.Instance("Instance", &Instance);
  b.Field("ani", &TollBarrier::ani);
  b.Op("openToll", &TollBarrier::openToll);
  b.Op("reset", &TollBarrier::reset);
}

void TollBarrier::Start() {
  Instance = this;
  ani = gameObject().GetComponent<host::Animator>();
}

void TollBarrier::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void TollBarrier::SetVolumesOn(bool on) {
  for (const auto& c : gameObject().components())
    if (auto* volume = dynamic_cast<host::Collider*>(c.get()); volume && volume->isTrigger)
      volume->enabled = on;
}

void TollBarrier::OnTriggerEnter(host::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || asked_) return;
  asked_ = true;
  // The bus rolls to a stop in front of the barrier.
  if (host::RigidBody* body = host::vehicles::FindVehicleBody()) {
    body->drag = kStopDrag;
  } else {
    host::Log("TollBarrier: no bus body to stop");
  }

  career::GamePlayManager& manager = *career::GamePlayManager::Instance.checked();
  manager.TollTaxBtn.checked()->SetActive(true);
  peers::ShowNumber(*manager.CoinAmountOnTollTax.checked(),
                    static_cast<long long>(host::Prefs().GetInt(keys::coinAmount, 0)));
  manager.controllers.checked()->SetActive(false);

  // The toll is asked once a level.
  SetVolumesOn(false);

  host::AudioSource& announcements =
      *career::TriggerEnter::Instance.checked()->Anouncements.checked();
  announcements.clip = menus::SoundHandler::ins.checked()->TollTax;
  announcements.Play();
}

void TollBarrier::OnTriggerExit(host::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  ani.checked()->SetTrigger("close");
}

void TollBarrier::openToll() {
  host::Log("playing animation");
  ani.checked()->SetTrigger("open");
  // The volume watches again, so that the barrier closes once the bus has driven through; the
  // toll is not asked a second time.
  SetVolumesOn(true);
}

void TollBarrier::reset() {
  host::Animator& a = *ani.checked();
  a.SetBool("isOpen", false);
  a.SetFloat("type", 0);
}

}  // namespace actors
