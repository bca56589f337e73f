// The career rank: a label picked by how many career levels are unlocked, shown in a text and
// sent with every career level start, completion and failure. The first tracker of the run is
// kept across scene loads; copies that later scenes bring along remove themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace career {

class Rank : public host::BehaviourOf<Rank> {
 public:
  static constexpr std::string_view kClassName = "Rank";
  static void Bind(host::Binder<Rank>& b);

  // The tracker of the run; set when the first one starts.
  static inline host::Ref<Rank> instance;

  std::vector<std::string> ranks;  // the labels, by unlock count 0 to 19
  int level = 0;                   // the unlock count last read
  std::string currentRank;         // the label last looked up
  host::Ref<host::Text> rank;      // shows currentRank

  void Start() override;
  void OnDestroy() override;

  void StartAnalytics();
  void CompAnalytics(std::string time);  // the time text is not reported
  void FailAnalytics();
  void CheckRank();
  // Writes to `label` from now on (the label of the scene in play), showing the current rank.
  void ShowOn(host::Ref<host::Text> label);
};

}  // namespace career
