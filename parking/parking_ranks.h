// The parking rank: the label the editor stored for the highest parking level unlocked, shown
// in a text and sent with every parking level start, completion and failure. The first tracker
// of the run is kept across scene loads; copies that later scenes bring along remove themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace parking {

class parkingRanks : public host::BehaviourOf<parkingRanks> {
 public:
  static constexpr std::string_view kClassName = "parkingRanks";
  static void Bind(host::Binder<parkingRanks>& b);

  // The tracker of the run; set when the first one starts.
  static inline host::Ref<parkingRanks> instance;

  int levelP = 0;                  // the level looked up, from "LevelPark_Unlock"
  std::vector<std::string> rankP;  // the labels, by parking level 0 to 19
  std::string currentRankP;        // the label looked up last
  host::Ref<host::Text> rankp;     // shows currentRankP

  void Start() override;
  void OnDestroy() override;

  void StartAnalyticsP();
  void CompAnalyticsP();
  void FailAnalyticsP();
  void CheckRankP();

  // Parking levels 0 to 19 have a label.
  static constexpr int kLevelCount = 20;

 private:
  // Reads "LevelPark_Unlock" into levelP and looks its label up.
  void Refresh();
};

}  // namespace parking
