// On the player bus: a player who has not had the driving lesson drives with the touch buttons,
// and the bus's passage through a volume tagged "tutorial" moves the lesson on (once per volume).
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"

namespace menus {

class TutorialLevel : public host::BehaviourOf<TutorialLevel> {
 public:
  static constexpr std::string_view kClassName = "TutorialLevel";
  static void Bind(host::Binder<TutorialLevel>& b);

  // Switches itself off once the lesson has been had; otherwise stores the touch-button scheme.
  void Start() override;
  // Physics reach a switched-off behaviour as well: a "tutorial" volume moves the lesson on
  // whenever the bus enters it.
  void OnTriggerEnter(host::Collider& other) override;
};

}  // namespace menus
