// Checks on the local notifications the game scheduled.
#include <cmath>

#include "sim/commands.h"

namespace sim {

namespace {

// Both checks below read the list through this helper at run time, so they count and search the
// same notifications.
std::vector<runtime::NotificationEntry> Scheduled(Runner& r) {
  return r.services().notifications().Scheduled();
}

}  // namespace

// The count and the word have been read by the caller, so nothing may be left in the arguments.
Check CompileNotificationCount(long long want, Args& a) {
  a.End();
  return [want](Runner& r) -> CheckResult {
    auto s = Scheduled(r);
    // The size is made signed before comparing, so a wanted -1 simply does not match instead of
    // turning into a huge unsigned number.
    return Held(static_cast<long long>(s.size()) == want, std::to_string(s.size()));
  };
}

void RegisterNotificationChecks() {
  auto& C = Runner::Checks();

  C["notification"] = [](Runner&, Args& a) -> Check {
    std::string channel = a.Word("a channel");
    std::string title = a.String("a title");
    std::string text = a.String("a text");
    double after = a.Duration("a time from now");
    // Left empty when the script names no icon, and then any icon is accepted.
    std::optional<std::string> icon;
    if (!a.empty()) icon = a.Word("an icon");
    a.End();
    return [channel, title, text, after, icon](Runner& r) -> CheckResult {
      auto now = r.services().clock().Now().ToSeconds();
      std::string found;
      for (auto& e : Scheduled(r)) {
        // Seconds from the simulated present to the firing time. The match below allows 5 either
        // way: with 3600 wanted, 3596 holds and 3594 does not.
        double in = static_cast<double>(e.notification.fireTime.ToSeconds() - now);
        bool iconOk =
            !icon || e.notification.smallIcon == *icon || e.notification.largeIcon == *icon;
        if (e.channel == channel && e.notification.title == title && e.notification.text == text &&
            std::fabs(in - after) <= 5 && iconOk)
          return Held(true, "");
        // Every entry that failed to match is listed, so the message shows which part differed.
        found += (found.empty() ? "" : "; ") + e.channel + " " + Quote(e.notification.title) + " " +
                 Quote(e.notification.text) + " in " + std::to_string(static_cast<long long>(in)) +
                 "s";
      }
      return Held(false, found.empty() ? "none scheduled" : found);
    };
  };
}

}  // namespace sim
