// Checks on the advert network: what was requested, shown and is on screen, per slot.
#include "sim/commands.h"

namespace sim {

void RegisterAdvertChecks() {
  auto& C = Runner::Checks();

  // The outer lambda reads and validates the words, and the returned one judges the slot's record
  // when the check runs, so a misspelt word fails while reading.
  C["ad"] = [](Runner&, Args& a) -> Check {
    std::string what = a.Word("shown, visible, hidden or requested");
    runtime::AdSlot slot = ReadSlot(a);
    long long n = 0;
    if (what == "requested")
      n = a.Integer("a number of requests");
    else if (what != "shown" && what != "visible" && what != "hidden")
      a.Fail("expect ad takes shown, visible, hidden or requested, not " + what);
    a.End();
    return [what, slot, n](Runner& r) -> CheckResult {
      runtime::AdSlotRecord rec = r.services().ads().record(slot);
      std::string found = "requested " + std::to_string(rec.requests) + ", shown " +
                          std::to_string(rec.shown) + (rec.visible ? ", visible" : ", hidden");
      // Shown looks at the running count and visible at the present state, so a banner shown once
      // and then hidden satisfies both shown and hidden.
      if (what == "shown") return Held(rec.shown > 0, found);
      if (what == "visible") return Held(rec.visible, found);
      if (what == "hidden") return Held(!rec.visible, found);
      // Here the count must be equal: 3 requests fail a wanted 2.
      return Held(rec.requests == n, found);
    };
  };
}

}  // namespace sim
