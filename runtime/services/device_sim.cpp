/*
 * Decides which addresses the simulated phone opens, and supplies the time either from a counter
 * moved by hand or from the machine's local clock. OpenURL files each address under opened or
 * refused, and only an accepted one reaches the optional opener.
 */
#include "runtime/services/device_sim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

#include "host/log.h"

namespace runtime {

namespace {

// The prefix must be given in lower case, because only the text is folded. Folding covers ASCII
// letters alone and does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Unreserved and reserved characters of an address, and '%' of its escapes.
bool IsAddressChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

bool IsOpenableAddress(std::string_view address) {
  std::string_view rest;
  if (StartsWithNoCase(address, "https://")) {
    rest = address.substr(8);
  } else if (StartsWithNoCase(address, "http://")) {
    rest = address.substr(7);
  } else {
    return false;
  }
  std::size_t hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return false;
  for (char c : address) {
    if (!IsAddressChar(c)) return false;
  }
  return true;
}

DeviceSim::DeviceSim(std::string language, host::NetworkReachability reachability,
                     std::function<void(const std::string&)> opener)
    : language_(std::move(language)), reachability_(reachability), opener_(std::move(opener)) {}

bool DeviceSim::OpenURL(std::string_view address) {
  std::string a(address);
  if (!IsOpenableAddress(a)) {
    refused_.push_back(a);
    host::Log("device: refused to open \"" + a + "\" (only http and https addresses open)");
    return false;
  }
  opened_.push_back(a);
  host::Log("device: open " + a);
  if (opener_) opener_(a);
  return true;
}

void DeviceSim::ClearRecords() {
  vibrations_ = 0;
  opened_.clear();
  refused_.clear();
}

void SimulatedWallClock::Advance(double seconds) {
  // floor keeps the fraction non-negative for backward steps too: -0.25 subtracts a whole second
  // and adds 0.75.
  double whole = std::floor(seconds);
  seconds_ += static_cast<std::int64_t>(whole);
  fraction_ += seconds - whole;
  // Sixty steps of 1/60 s make one second, not 0.9999999.
  if (fraction_ >= 1.0 - 1e-9) {
    // The same tolerance is used for the carry, so a fraction of 0.9999999999 carries 1. The
    // subtraction then gives a tiny negative number, which max turns into 0 to keep the fraction
    // in range.
    double carry = std::floor(fraction_ + 1e-9);
    seconds_ += static_cast<std::int64_t>(carry);
    fraction_ = std::max(0.0, fraction_ - carry);
  }
}

host::DateTime RealWallClock::Now() const {
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0. Its seconds may reach 60 in a leap second, which
  // is held at 59.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

}  // namespace runtime
