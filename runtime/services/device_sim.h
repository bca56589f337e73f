// The simulated phone and the two wall clocks. The simulated clock is the runtime's default:
// it starts at a fixed date and moves only with the real frame steps and with Set and Advance,
// so a run is the same on every machine. The real clock reads the machine's local time; it is
// for the window game only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/device.h"

namespace runtime {

// Whether Device::OpenURL accepts an address: an http or https address with a host, made only
// of the characters an address may hold (no spaces, quotes, back quotes, pipes, braces or
// control characters).
bool IsOpenableAddress(std::string_view address);

class DeviceSim final : public host::Device {
 public:
  // opener, when set, really opens each accepted address (the window game passes one that
  // starts the browser without a shell); otherwise addresses are only recorded.
  DeviceSim(std::string language, host::NetworkReachability reachability,
            std::function<void(const std::string&)> opener = {});

  void Vibrate() override { ++vibrations_; }
  void SetSleepTimeout(int timeout) override { sleepTimeout_ = timeout; }
  int SleepTimeout() const override { return sleepTimeout_; }
  std::string SystemLanguage() const override { return language_; }
  host::NetworkReachability Reachability() const override { return reachability_; }
  bool OpenURL(std::string_view address) override;
  void Quit() override { quitRequested_ = true; }

  // The platform's side.
  void SetSystemLanguage(std::string language) { language_ = std::move(language); }
  void SetReachability(host::NetworkReachability r) { reachability_ = r; }

  // What the game did.
  int vibrations() const { return vibrations_; }
  bool quitRequested() const { return quitRequested_; }
  const std::vector<std::string>& openedAddresses() const { return opened_; }
  const std::vector<std::string>& refusedAddresses() const { return refused_; }
  // Forgets vibrations and addresses (the quit request stays).
  void ClearRecords();

 private:
  std::string language_;
  host::NetworkReachability reachability_;
  std::function<void(const std::string&)> opener_;
  int sleepTimeout_ = host::kSleepSystemSetting;
  int vibrations_ = 0;
  bool quitRequested_ = false;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
};

class SimulatedWallClock final : public host::WallClock {
 public:
  explicit SimulatedWallClock(host::DateTime start) : seconds_(start.ToSeconds()) {}

  host::DateTime Now() const override { return host::DateTime::FromSeconds(seconds_); }
  void Set(host::DateTime t) {
    seconds_ = t.ToSeconds();
    fraction_ = 0;
  }
  // Moves on by a real step (fractions of a second add up without drifting) or any duration.
  void Advance(double seconds);

 private:
  std::int64_t seconds_;
  double fraction_ = 0;  // in [0, 1)
};

class RealWallClock final : public host::WallClock {
 public:
  host::DateTime Now() const override;
};

}  // namespace runtime
