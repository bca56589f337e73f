/*
 * Closes both onboardings as soon as the menu starts, then wires the two completion buttons to
 * store the same result and hide the same overlays again. Start does all the work, and the
 * listeners it adds outlive the call.
 */
#include "menus/on_board_tutorial.h"

#include "foundation/prefs_keys.h"
#include "host/prefs.h"

namespace menus {

void OnBoardTutorial::Bind(host::Binder<OnBoardTutorial>& b) {
  b.Field("OnBoardCareer", &OnBoardTutorial::OnBoardCareer);
  b.Field("OnBoardCareerComplete", &OnBoardTutorial::OnBoardCareerComplete);
  b.Field("OnBoardParking", &OnBoardTutorial::OnBoardParking);
  b.Field("OnBoardParkingComplete", &OnBoardTutorial::OnBoardParkingComplete);
  b.Field("CareerButton", &OnBoardTutorial::CareerButton);
  b.Field("ModePack", &OnBoardTutorial::ModePack);
  b.Field("ModeSelection", &OnBoardTutorial::ModeSelection);
}

void OnBoardTutorial::HideCareerOverlays() {
  // Entries whose object is gone or was not set are skipped, so the list may have gaps.
  for (const auto& overlay : OnBoardCareer)
    if (auto* o = overlay.get()) o->SetActive(false);
}

void OnBoardTutorial::Start() {
  host::PrefsStore& prefs = host::Prefs();
  prefs.SetInt(keys::OnBoardCareer, 1);
  prefs.SetInt(keys::OnBoardParking, 1);
  OnBoardParking->SetActive(false);
  HideCareerOverlays();

  // The listeners hold a reference instead of a bare pointer, so a click after this object has
  // gone finds null and does nothing.
  host::Ref<OnBoardTutorial> self = this;
  OnBoardCareerComplete->AddListener([self] {
    OnBoardTutorial* t = self.get();
    if (!t) return;
    host::Prefs().SetInt(keys::OnBoardCareer, 1);
    t->HideCareerOverlays();
  });
  CareerButton->SetSiblingIndex(OnBoardParking->siblingIndex());
  OnBoardParkingComplete->AddListener([self] {
    OnBoardTutorial* t = self.get();
    if (!t) return;
    host::Prefs().SetInt(keys::OnBoardParking, 1);
    t->OnBoardParking->SetActive(false);
  });
}

}  // namespace menus
