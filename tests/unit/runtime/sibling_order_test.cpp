// Moving an object within its parent's drawing order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace testing_world {
namespace {

class SiblingOrder : public WorldTest {
 protected:
  // A parent with children "0" to "3", in that order.
  host::GameObject* Parent() {
    host::GameObject* p = world->CreateObject("P", nullptr);
    for (int i = 0; i < 4; ++i) world->CreateObject(std::to_string(i), p);
    return p;
  }
  // Joins the children's names; with one digit per name the string reads directly as the order.
  static std::string Order(const host::GameObject* p) {
    std::string s;
    for (const host::GameObject* c : p->children()) s += c->name();
    return s;
  }
};

TEST_F(SiblingOrder, TheObjectTakesThePositionAndTheOthersKeepTheirOrder) {
  struct Case {
    int child;
    int to;
    const char* order;
  };
  // The index is the position after the move: 0 to 2 gives "1203". Indexes out of range are
  // clamped, so 9 puts the object last ("1230") and -4 puts it first ("2013").
  const std::vector<Case> cases = {
      {0, 2, "1203"}, {3, 0, "3012"}, {1, 1, "0123"}, {0, 9, "1230"}, {2, -4, "2013"},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.child) + " to " + std::to_string(c.to));
    // A new parent per case, so that one move doesn't change the starting order of the next.
    host::GameObject* p = Parent();
    host::GameObject* moved = p->child(c.child);
    moved->SetSiblingIndex(c.to);
    EXPECT_EQ(Order(p), c.order);
    EXPECT_EQ(moved->parent(), p);
  }
}

TEST_F(SiblingOrder, ARootObjectStaysWhereItIs) {
  Make();
  host::GameObject* root = world->CreateObject("Root", nullptr);
  // Without a parent there is no order to move in, so the index 3 has no effect.
  root->SetSiblingIndex(3);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(root->siblingIndex(), 0);
}

}  // namespace
}  // namespace testing_world
