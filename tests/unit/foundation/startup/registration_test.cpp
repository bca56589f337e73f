// Scenes bind the start-up behaviours by class, field and operation name.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "foundation/startup/register_startup.h"
#include "host/bindings.h"

namespace {

using ::testing::UnorderedElementsAreArray;

// Fills an empty registry through RegisterStartupClasses and compares it with a table of expected
// names. Scenes refer to these names as text, so a renamed, missing or extra one has to fail here.
struct ClassCase {
  const char* name;
  std::vector<std::string> fields;
  std::vector<std::string> ops;
};

TEST(StartUpRegistration, EveryClassWithItsFieldsAndOperations) {
  host::ClassRegistry registry;
  foundation::RegisterStartupClasses(registry);
  const ClassCase cases[] = {
      {"splash", {}, {"Splash"}},
      {"InitializerHandler",
       {"Loading", "PrivacyPanel", "PrivacyPolicyURL"},
       {"PrivacyAccepted", "PrivacyPolicyLink", "InitDelay"}},
      {"Loading", {"Progress"}, {}},
      {"NetworkCheck", {"ConnectionText"}, {"PlayOffline", "Retry"}},
  };
  // Catches a class registered beyond the table, which the lookups by name below would not notice.
  EXPECT_EQ(registry.all().size(), std::size(cases));
  for (const ClassCase& c : cases) {
    const host::ClassInfo* info = registry.Find(c.name);
    ASSERT_NE(info, nullptr) << c.name;
    std::vector<std::string> fields, ops;
    for (const auto& f : info->fields) fields.push_back(f.name);
    for (const auto& o : info->ops) ops.push_back(o.name);
    // Order is left free, but a missing, extra or repeated name still fails.
    EXPECT_THAT(fields, UnorderedElementsAreArray(c.fields)) << c.name;
    EXPECT_THAT(ops, UnorderedElementsAreArray(c.ops)) << c.name;
  }
}

}  // namespace
