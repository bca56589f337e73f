// The scenes and the scenario runner reach these classes by name only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/bindings.h"
#include "menus/register_navigation.h"

namespace {

// Registers everything into an empty registry, then looks each class up by its string name and
// checks its instance name and operations. The table lists what must be present, so an extra
// operation in a class does not fail the test.
TEST(NavigationRegistration, ClassesOperationsAndInstancesByName) {
  struct Case {
    const char* cls;
    const char* instance;
    std::vector<std::string> ops;
  };
  const std::vector<Case> cases = {
      {"LoadNextLevel",
       "",
       {"stop", "pause", "resume", "RestartLevel", "MainMenu", "home", "NextLevel", "nextmission",
        "NextCareerLevel", "ParkNextLevel"}},
      {"GoToMainMenu", "instance", {"ShowTime", "MainMenu"}},
      {"Partyy", "", {"ClaimParkingMode", "ParkingModeUnlocked"}},
      {"MainCanvas", "Instance", {"showCoinsUpdate"}},
      {"SoundHandler", "ins", {"ChangeBGSound"}},
  };
  host::ClassRegistry registry;
  menus::RegisterNavigationClasses(registry);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const host::ClassInfo* info = registry.Find(c.cls);
    // ASSERT because info is dereferenced below: a missing class ends the whole test, and the
    // later cases are not checked.
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->instanceName, c.instance);
    for (const std::string& op : c.ops) EXPECT_NE(info->FindOp(op), nullptr) << op;
  }
}

}  // namespace
