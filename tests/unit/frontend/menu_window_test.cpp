// The window from launch to the main menu, as `busgame play` with no options plays it: the
// start-up scene asks for consent, a click on its accept button goes on to the menu, and the
// menu's interface is drawn and pressable from the first picture after it loads.
#include <string>

#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

TEST_F(FrontEndTest, LaunchAsksForConsentThenTheMenuComes) {
  Frames(2);
  EXPECT_EQ(world().activeSceneName(), "Startup");
  const frontend::ButtonSpot* accept = Spot("Canvas/PrivacyPanel/Accept");
  ASSERT_NE(accept, nullptr) << "no consent asked on a fresh store";
  ClickOn(*accept);
  ASSERT_TRUE(PlayUntil([&] { return world().activeSceneName() == "MainMenu"; }, 20));
  // The picture drawn in the frame the menu loaded shows the menu's canvas, and every button it
  // keys is one of the menu's, there to press.
  Frames(1);
  ASSERT_NE(picture().Find("Text"), nullptr);
  for (const frontend::ButtonSpot& s : front().interfaceView().buttons()) {
    ASSERT_TRUE(s.button);
    EXPECT_TRUE(s.button->gameObject().activeInHierarchy()) << s.button->gameObject().name();
  }
}

}  // namespace
}  // namespace frontend_test
