// The phone the game runs on: vibration, the screen's sleep time-out, the system language,
// network reachability, opening an address in the browser or store, quitting; and its wall
// clock, the local date and time that only the daily reward and the notifications' fire times
// read (game time is elsewhere and never follows it).
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// A local date and time to the second, as the device's clock shows it (no time zone). Keep the
// fields in range (month 1-12, a day that exists, hour 0-23, minute and second 0-59): the
// comparisons are field by field, which is chronological only for such values. FromSeconds,
// AddSeconds and Parse always give such values.
struct DateTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // NOLINTNEXTLINE(modernize-use-nullptr): the checker misreads the defaulted comparison
  friend auto operator<=>(const DateTime&, const DateTime&) = default;

  // Seconds since 1970-01-01 00:00:00 on the same local calendar, and back.
  constexpr std::int64_t ToSeconds() const {
    using namespace std::chrono;
    auto days = sys_days{year_month_day{std::chrono::year{year},
                                        std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}}};
    return std::int64_t{days.time_since_epoch().count()} * 86400 + hour * 3600 + minute * 60 +
           second;
  }
  static constexpr DateTime FromSeconds(std::int64_t seconds) {
    using namespace std::chrono;
    sys_seconds t{std::chrono::seconds{seconds}};
    sys_days date = floor<days>(t);
    year_month_day ymd{date};
    hh_mm_ss hms{t - date};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(unsigned{ymd.month()}),
            static_cast<int>(unsigned{ymd.day()}),
            static_cast<int>(hms.hours().count()),
            static_cast<int>(hms.minutes().count()),
            static_cast<int>(hms.seconds().count())};
  }

  constexpr DateTime AddSeconds(std::int64_t s) const { return FromSeconds(ToSeconds() + s); }
  constexpr DateTime AddHours(std::int64_t h) const { return AddSeconds(h * 3600); }
  constexpr DateTime AddDays(std::int64_t d) const { return AddSeconds(d * 86400); }

  // "YYYY-MM-DD HH:MM:SS".
  std::string ToString() const {
    auto two = [](int v) {
      return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
    };
    std::string y = std::to_string(year);
    if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
    return y + "-" + two(month) + "-" + two(day) + " " + two(hour) + ":" + two(minute) + ":" +
           two(second);
  }

  // Reads exactly the form ToString writes; nullopt for anything else or a date that does not
  // exist ("2026-02-30 10:00:00").
  static std::optional<DateTime> Parse(std::string_view text) {
    if (text.size() != 19) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t len, int& out) {
      out = 0;
      for (std::size_t i = at; i < at + len; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
      }
      return true;
    };
    DateTime d;
    if (!number(0, 4, d.year) || text[4] != '-' || !number(5, 2, d.month) || text[7] != '-' ||
        !number(8, 2, d.day) || text[10] != ' ' || !number(11, 2, d.hour) || text[13] != ':' ||
        !number(14, 2, d.minute) || text[16] != ':' || !number(17, 2, d.second)) {
      return std::nullopt;
    }
    if (d.month < 1 || d.month > 12 || d.hour > 23 || d.minute > 59 || d.second > 59) {
      return std::nullopt;
    }
    std::chrono::year_month_day ymd{std::chrono::year{d.year},
                                    std::chrono::month{static_cast<unsigned>(d.month)},
                                    std::chrono::day{static_cast<unsigned>(d.day)}};
    if (!ymd.ok()) return std::nullopt;
    return d;
  }
};

// to - from, in seconds (negative when to is earlier).
constexpr std::int64_t SecondsBetween(const DateTime& from, const DateTime& to) {
  return to.ToSeconds() - from.ToSeconds();
}

// The device's local clock.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual DateTime Now() const = 0;
};

enum class NetworkReachability : std::uint8_t { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

// Screen sleep time-outs besides a number of seconds.
inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

class Device {
 public:
  virtual ~Device() = default;

  virtual void Vibrate() = 0;

  // Seconds of inactivity before the screen dims, or kSleepNever / kSleepSystemSetting.
  virtual void SetSleepTimeout(int timeout) = 0;
  virtual int SleepTimeout() const = 0;

  // The system language by its English name: "English", "German", ...
  virtual std::string SystemLanguage() const = 0;

  virtual NetworkReachability Reachability() const = 0;

  // Opens an http or https address in the browser or store. Any other address (a file, a
  // script, a malformed one) is refused with a line in the host log. Returns whether it was
  // opened. Nothing is ever handed to a shell.
  virtual bool OpenURL(std::string_view address) = 0;

  // Asks the program to end; the front end ends it after the frame.
  virtual void Quit() = 0;
};

// The device and its clock of the running game.
Device& GetDevice();
WallClock& Clock();

}  // namespace host
