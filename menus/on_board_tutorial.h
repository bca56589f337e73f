// The main menu's onboarding overlays for the career and parking modes. The menu marks both
// onboardings as done when it starts and keeps their overlays hidden.
#pragma once

#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class OnBoardTutorial : public host::BehaviourOf<OnBoardTutorial> {
 public:
  static constexpr std::string_view kClassName = "OnBoardTutorial";
  static void Bind(host::Binder<OnBoardTutorial>& b);

  std::vector<host::Ref<host::GameObject>> OnBoardCareer;
  host::Ref<host::Button> OnBoardCareerComplete;
  host::Ref<host::GameObject> OnBoardParking;
  host::Ref<host::Button> OnBoardParkingComplete;
  host::Ref<host::GameObject> CareerButton;
  host::Ref<host::GameObject> ModePack;
  host::Ref<host::GameObject> ModeSelection;

  void Start() override;

 private:
  void HideCareerOverlays();
};

}  // namespace menus
