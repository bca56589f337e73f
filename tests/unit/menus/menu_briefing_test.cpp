// The objective texts beside the main menu's level list: which text each selected career or
// parking level shows, and when.
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "menus/menu_briefing.h"
#include "nav_world.h"

namespace nav_test {
namespace {

namespace mb = menus::menu_briefing;

// The main menu controller with only the objects the briefings write to; its two sequences are
// the ones the real controller starts.
class BriefingMenu : public host::BehaviourOf<BriefingMenu> {
 public:
  static constexpr std::string_view kClassName = "PopUpMenus";
  // Nothing is bound because the tests call the two methods and set the fields directly in C++,
  // without going through operation names.
  static void Bind(host::Binder<BriefingMenu>&) {}

  // The level is handed over as an argument here, whereas the parking sequence receives only its
  // text box and depends on the stored level number.
  void objectextAtCareer(int i) {
    StartSequence(mb::objectextAtCareer(LevelTexts, CareerBoxtext, i));
  }
  void objectextAtParking() { StartSequence(mb::objectextAtParking(ParkingBoxtext)); }

  host::Ref<host::GameObject> LevelTexts;
  host::Ref<host::Text> CareerBoxtext;
  host::Ref<host::Text> ParkingBoxtext;
};

// SetUp builds the menu scene before each test, so the test bodies only select levels and move
// time forward.
class MenuBriefing : public NavWorld {
 protected:
  void SetUp() override {
    NavWorld::SetUp();
    // Has to be assigned before Make, which loads the menu scene and needs the builder by then.
    buildMenu = [this](runtime::World& w) {
      menu = w.CreateObject("PopUps", nullptr)->AddComponent<BriefingMenu>();
      host::GameObject* panel = w.CreateObject("LevelTexts", nullptr);
      // Starts hidden so that the tests can see objectextAtCareer switch it on. The parking text's
      // parent gets no such treatment, as the parking sequence isn't given it.
      panel->SetActive(false);
      menu->LevelTexts = panel;
      menu->CareerBoxtext = w.CreateObject("CareerBoxtext", panel)->AddComponent<host::Text>();
      host::GameObject* parking = w.CreateObject("LevelTextP", nullptr);
      menu->ParkingBoxtext = w.CreateObject("ParkingBoxtext", parking)->AddComponent<host::Text>();
    };
    Make(kMainMenu);
    Frames(1);
  }
  std::string Career() const { return menu->CareerBoxtext->text(); }
  std::string Parking() const { return menu->ParkingBoxtext->text(); }
  // The preference is written first because the parking sequence takes no level; started earlier,
  // it could pick up the previous number.
  void SelectParking(int number) {
    prefs.SetInt(keys::LevelPark_Number, number);
    menu->objectextAtParking();
  }

  BriefingMenu* menu = nullptr;
};

// The two time steps bracket the wait: a delayed text is still missing at 0.15 s and present at
// 0.25 s. Until then the box is empty, not showing the old text, while levels 2 and 10 show theirs
// straight after the call.
TEST_F(MenuBriefing, CareerTextsAppearAfterTheWaitOrAtOnce) {
  struct Case {
    int level;
    bool atOnce;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, false, "Welcome to Trevalia. Follow the on boarding to get to know the game."},
      {1, false,
       "Your bus might ran out of fuel. Go to fuel station for refueling and then park the bus "
       "at terminal."},
      {2, true,
       "Don't rush, wait for the train to pass and then drop the passengers at bus stop.\n"},
      {8, false, "Drive the bus throught the city while passing through all the check flags.\n"},
      {10, true,
       "Pick the tourist. Drive throught the city while providing the tourists on boarding and "
       "drop the tourists.\n"},
      {11, false,
       "It's heavily raining. Avoid over speeding while driving. Speed Limit is 70 Km/h"},
      {19, false, " Complete path without Hitting Traffic\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Old text and a hidden panel are put back for each case, so the checks can't pass on what the
    // previous level left behind.
    menu->CareerBoxtext->SetText("old");
    menu->LevelTexts->SetActive(false);
    menu->objectextAtCareer(c.level);
    EXPECT_TRUE(menu->LevelTexts->activeSelf());
    EXPECT_EQ(Career(), c.atOnce ? c.text : "");
    Seconds(0.15);
    EXPECT_EQ(Career(), c.atOnce ? c.text : "");
    Seconds(0.1);
    EXPECT_EQ(Career(), c.text);
  }
}

// Level 4 is the one level whose entry has an appended part. After the wait the box must hold both
// sentences, joined by a line break.
TEST_F(MenuBriefing, CareerLevelFourShowsTwoLines) {
  menu->objectextAtCareer(4);
  Seconds(0.25);
  EXPECT_EQ(Career(),
            "Drop the passengers in the city.\nYou have to pay toll tax to enter in city.");
}

// Covers the first number past the end, one further out and a negative one. The panel still opens
// and the old text is cleared at once; the half second shows that no delayed text follows.
TEST_F(MenuBriefing, CareerLevelOutsideTheListEmptiesTheBox) {
  for (int number : {20, 25, -1}) {
    SCOPED_TRACE(number);
    menu->CareerBoxtext->SetText("Collect the coins\n");
    menu->objectextAtCareer(number);
    EXPECT_TRUE(menu->LevelTexts->activeSelf());
    EXPECT_EQ(Career(), "");
    Seconds(0.5);
    EXPECT_EQ(Career(), "");
  }
}

// Starting a sequence doesn't cancel the one before it. Level 3 is selected at 0 s and level 2
// writes its text at 0.1 s; at 0.25 s the wait of level 3 has ended and its text replaces that of
// level 2.
TEST_F(MenuBriefing, AnAtOnceTextIsOverwrittenByAnEarlierSelection) {
  menu->objectextAtCareer(3);
  Seconds(0.1);
  menu->objectextAtCareer(2);
  EXPECT_EQ(Career(),
            "Don't rush, wait for the train to pass and then drop the passengers at bus stop.\n");
  Seconds(0.15);
  EXPECT_EQ(Career(),
            "Bus to Route No 3 had an accident. Pick up the passengers of that bus and drop them "
            "at their destination.");
}

TEST_F(MenuBriefing, ParkingTextsAppearAfterTheWait) {
  struct Case {
    int level;
    const char* text;
  };
  // The leading spaces, the trailing space and the capitals belong to the texts.
  const std::vector<Case> cases = {
      {0, " Reach at the final point\n"},
      {4, "Reach at the final point\n"},
      {10, " Be a smart driver & Complete path without Hitting hurdles\n"},
      {12, "Be a smart driver & complete the level \n"},
      {14, "Reach at the destination & Complete path without Hitting hurdles\n"},
      {19, " Complete the path without Hitting Hurdles\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    menu->ParkingBoxtext->SetText("old");
    SelectParking(c.level);
    Seconds(0.15);
    // Unlike the career box, the parking box isn't emptied at the start, so the old text stays
    // until the wait ends.
    EXPECT_EQ(Parking(), "old");
    Seconds(0.1);
    EXPECT_EQ(Parking(), c.text);
  }
}

TEST_F(MenuBriefing, SwitchingParkingLevelsKeepsTheOldTextUntilTheWaitEnds) {
  SelectParking(3);
  Seconds(0.25);
  EXPECT_EQ(Parking(), " Be a smart driver\n");
  SelectParking(4);
  Seconds(0.15);
  EXPECT_EQ(Parking(), " Be a smart driver\n");
  Seconds(0.1);
  EXPECT_EQ(Parking(), "Reach at the final point\n");
}

TEST_F(MenuBriefing, ParkingLevelOutsideTheListWritesNothing) {
  // Puts a known text in the box first, so that "writes nothing" can be told apart from "writes an
  // empty text", which is what the career box gets for such numbers.
  SelectParking(3);
  Seconds(0.25);
  for (int number : {20, -1}) {
    SCOPED_TRACE(number);
    SelectParking(number);
    Seconds(0.5);
    EXPECT_EQ(Parking(), " Be a smart driver\n");
  }
}

// Checks the lookup functions directly, without a scene. Levels 2 and 10 must be the only
// immediate career texts and level 4 the only one with an appended part; the timing tests above
// rely on the same split.
TEST(MenuBriefingTexts, EveryLevelHasItsText) {
  for (int level = 0; level < 20; ++level) {
    SCOPED_TRACE(level);
    EXPECT_FALSE(mb::CareerText(level).text.empty());
    EXPECT_FALSE(mb::ParkingText(level).empty());
    EXPECT_EQ(mb::CareerText(level).atOnce, level == 2 || level == 10);
    EXPECT_EQ(mb::CareerText(level).appended.empty(), level != 4);
  }
  // 20 is the first number past the last level, 19, and both lookups must answer it with an empty
  // text.
  EXPECT_TRUE(mb::CareerText(20).text.empty());
  EXPECT_TRUE(mb::ParkingText(20).empty());
}

}  // namespace
}  // namespace nav_test
