/*
 * Tests the simulated device and wall clock, and the date arithmetic beneath the clock. The host
 * accessors reach whichever world runtime::Services::current points to, so the tests change a
 * world and read the effect back through them. OpenURL records addresses instead of launching
 * anything, which lets the tests compare what was accepted and refused.
 */
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/device.h"
#include "services_fixture.h"

namespace services_test {
namespace {

using host::DateTime;
using DeviceTest = ServicesTest;

TEST_F(DeviceTest, OnlyHttpAndHttpsAddressesOpenAndNoneRunsAnything) {
  // A file that would exist only if one of the touch commands in the addresses had been run.
  const std::string marker = Path("opened");
  struct Case {
    std::string address;
    bool opens;
  };
  // The scheme is matched without regard to case and a host must follow it. The third row shows
  // that shell characters such as $, ; and quotes do not by themselves cause a refusal.
  const Case cases[] = {
      {"https://example.com/store?id=bus&hl=de", true},
      {"HTTP://Example.com", true},
      {"https://example.com/?a=1;b=$(id)&c='x'*2", true},
      {"https://example.com/?q=$(touch " + marker + ")", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(document.cookie)", false},
      {"market://details?id=bus", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://example.com/`touch " + marker + "`", false},
      {"https://example.com/ | touch " + marker, false},
      {"https://example.com/\ntouch", false},
      {"", false},
  };
  auto& s = Start();
  // Filled in call order, so the comparison checks the order and the unchanged text of the
  // addresses too.
  std::vector<std::string> opened, refused;
  for (const Case& c : cases) {
    EXPECT_EQ(host::GetDevice().OpenURL(c.address), c.opens) << c.address;
    (c.opens ? opened : refused).push_back(c.address);
  }
  EXPECT_EQ(s.device().openedAddresses(), opened);
  EXPECT_EQ(s.device().refusedAddresses(), refused);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(DeviceTest, TheHostAccessorsServeTheCurrentWorld) {
  runtime::ServiceConfig config;
  config.systemLanguage = "German";
  config.reachability = host::NetworkReachability::NotReachable;
  auto& s = Start(config);
  EXPECT_EQ(host::GetDevice().SystemLanguage(), "German");
  EXPECT_EQ(host::GetDevice().Reachability(), host::NetworkReachability::NotReachable);
  s.device().SetReachability(host::NetworkReachability::ViaCarrierData);
  EXPECT_EQ(host::GetDevice().Reachability(), host::NetworkReachability::ViaCarrierData);
  // Quit only sets a flag that the world's owner can read; the process goes on.
  host::GetDevice().Quit();
  EXPECT_TRUE(s.device().quitRequested());

  {
    // A second world takes over as the current one. When it ends, current becomes null and does
    // not return to the first world, so the accessors throw although s still exists.
    runtime::Services other{{}};
    runtime::Services::current = &other;
    EXPECT_FALSE(host::GetDevice().SleepTimeout() == host::kSleepNever);
  }
  // A world that ended serves no more.
  EXPECT_EQ(runtime::Services::current, nullptr);
  EXPECT_THROW(host::GetDevice(), std::logic_error);
}

// Whole seconds show only once complete: 59 frames leave the clock unchanged and the 60th moves
// it.
TEST_F(DeviceTest, TheSimulatedWallClockMovesWithRealStepsWithoutDrift) {
  runtime::ServiceConfig config;
  config.clockStart = {2026, 12, 31, 23, 0, 0};
  auto& s = Start(config);
  Frames(59);
  EXPECT_EQ(host::Clock().Now(), (DateTime{2026, 12, 31, 23, 0, 0}));
  Frames(1);
  EXPECT_EQ(host::Clock().Now(), (DateTime{2026, 12, 31, 23, 0, 1}));
  // Together with the first 60 frames this makes 3600 * 60, exactly one hour. An accumulated
  // rounding error in the 1/60 steps could leave the clock a second off.
  Frames(3599 * 60);
  EXPECT_EQ(host::Clock().Now(), (DateTime{2027, 1, 1, 0, 0, 0}));
  // Fifty hours are two days and two hours, from midnight on 1 January to 02:00 on 3 January.
  s.simulatedClock()->Advance(50 * 3600);
  EXPECT_EQ(host::Clock().Now(), (DateTime{2027, 1, 3, 2, 0, 0}));
  s.simulatedClock()->Set({2026, 12, 23, 10, 0, 0});
  EXPECT_EQ(host::Clock().Now(), (DateTime{2026, 12, 23, 10, 0, 0}));
}

TEST(DateTimeTest, ArithmeticAndTextRoundTrip) {
  struct Case {
    DateTime from;
    std::int64_t seconds;
    DateTime to;
    const char* text;
  };
  // The rows cross a leap day, a year's end and, backwards, a month's end. In the last, 3723
  // seconds are 1:02:03, added to 10:00:00 a week later.
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0, {1970, 1, 1, 0, 0, 0}, "1970-01-01 00:00:00"},
      {{2028, 2, 28, 12, 0, 0}, 86400, {2028, 2, 29, 12, 0, 0}, "2028-02-29 12:00:00"},
      {{2026, 12, 31, 23, 59, 59}, 1, {2027, 1, 1, 0, 0, 0}, "2027-01-01 00:00:00"},
      {{2026, 3, 1, 0, 0, 0}, -1, {2026, 2, 28, 23, 59, 59}, "2026-02-28 23:59:59"},
      {{2026, 1, 5, 10, 0, 0}, 7 * 86400 + 3723, {2026, 1, 12, 11, 2, 3}, "2026-01-12 11:02:03"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.AddSeconds(c.seconds), c.to) << c.text;
    EXPECT_EQ(host::SecondsBetween(c.from, c.to), c.seconds) << c.text;
    EXPECT_EQ(c.to.ToString(), c.text);
    EXPECT_EQ(DateTime::Parse(c.text), c.to);
  }
  EXPECT_LT((DateTime{2026, 1, 5, 10, 0, 0}), (DateTime{2026, 1, 5, 10, 0, 1}));
  // Parsing is strict: impossible dates, hour 24, another separator and missing leading zeros give
  // no value instead of being adjusted.
  for (const char* bad : {"2026-02-30 10:00:00", "2026-13-01 10:00:00", "2026-01-01 24:00:00",
                          "2026-01-01T10:00:00", "2026-1-1 10:00:00", ""}) {
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace services_test
