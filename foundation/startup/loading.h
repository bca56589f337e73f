// The timed loading overlay: each time it is shown it counts 0 to 100 over about 5 seconds,
// shows an interstitial at 5 seconds and hides itself half a second later.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/components.h"

namespace foundation {

class Loading : public host::BehaviourOf<Loading> {
 public:
  static constexpr std::string_view kClassName = "Loading";
  static void Bind(host::Binder<Loading>& b) { b.Field("Progress", &Loading::Progress); }

  // Shows the counter.
  host::Ref<host::Text> Progress;

  void OnEnable() override;

 private:
  host::Sequence LoadingBar();
  host::Sequence delay();
  int i = 0;
};

}  // namespace foundation
