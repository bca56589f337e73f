// The page-snapping list the level buttons sit in: the page it opens on, dragging, snapping to
// a whole page and paging, first on the arithmetic alone, then on widgets in a menu scene.
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/scroll_lists.h"
#include "menus/scroll_snap/page_snap.h"
#include "menus/scroll_snap/scroll_snap.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/world.h"

namespace {

using menus::scroll_snap::LevelListOpeningPage;
using menus::scroll_snap::OpeningPage;
using menus::scroll_snap::PageSnap;
using menus::scroll_snap::ScrollSnap;

constexpr float kWidth = 200;
constexpr double kStep = test_support::GameWorld::kStep;

PageSnap Pages(int count, int openOn = 0) {
  PageSnap s;
  s.Configure(count, kWidth);
  s.OpenOn(openOn);
  return s;
}

// Steps until the list rests, at most `limit` steps; the number of steps taken.
int SettleSteps(PageSnap& s, int limit = 1000) {
  int n = 0;
  while (!s.settled() && n < limit) {
    s.Step(kStep, 4);
    ++n;
  }
  return n;
}

TEST(PageSnap, OpensOnThePageItIsGivenClampedToThePages) {
  struct Case {
    int count, page, rests;
  } cases[] = {{20, 0, 0}, {20, 7, 7}, {20, 19, 19}, {20, 20, 19}, {10, 25, 9}, {10, -3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " pages, open on " + std::to_string(c.page));
    PageSnap s = Pages(c.count, c.page);
    EXPECT_EQ(s.currentPage(), c.rests);
    EXPECT_EQ(s.targetPage(), c.rests);
    EXPECT_FLOAT_EQ(s.position(), static_cast<float>(c.rests) * kWidth);
    EXPECT_TRUE(s.settled());
  }
}

TEST(PageSnap, ReleasingADragSnapsToTheNearestPageAndStopsOnItExactly) {
  struct Case {
    float drag;
    int rests;
  } cases[] = {
      {-90, 5},                // under half a page left: back to the page it was on
      {-110, 6},               // over half a page left: the next page
      {150, 4},                // to the right: the page before
      {-5000, 19}, {5000, 0},  // never past the ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("drag " + std::to_string(c.drag));
    PageSnap s = Pages(20, 5);
    s.DragBy(c.drag);
    EXPECT_TRUE(s.dragging());
    // While held the list does not snap.
    s.Step(1, 4);
    EXPECT_FALSE(s.settled());
    s.Release();
    EXPECT_EQ(s.targetPage(), c.rests);
    EXPECT_LT(SettleSteps(s), 1000);
    EXPECT_FLOAT_EQ(s.position(), static_cast<float>(c.rests) * kWidth);
    EXPECT_EQ(s.currentPage(), c.rests);
  }
}

TEST(PageSnap, TheSnapMovesAtItsSpeedAndNeverOvershoots) {
  PageSnap s = Pages(20, 0);
  s.GoTo(2);
  s.Step(0.25, 4);  // a quarter second at 4 pages a second: one page
  EXPECT_FLOAT_EQ(s.position(), kWidth);
  s.Step(10, 4);
  EXPECT_FLOAT_EQ(s.position(), 2 * kWidth);
  EXPECT_TRUE(s.settled());
}

TEST(PageSnap, PagingStepsFromThePageItIsHeadingForAndStaysInside) {
  PageSnap s = Pages(3, 0);
  s.Previous();
  EXPECT_EQ(s.targetPage(), 0);
  s.Next();
  s.Next();  // before the first step has settled: counts from the target
  EXPECT_EQ(s.targetPage(), 2);
  s.Next();
  EXPECT_EQ(s.targetPage(), 2);
  SettleSteps(s);
  EXPECT_FLOAT_EQ(s.position(), 2 * kWidth);
}

TEST(PageSnap, AListWithNoPagesStillRestsOnPageZero) {
  PageSnap s = Pages(0, 4);
  EXPECT_EQ(s.pageCount(), 1);
  EXPECT_EQ(s.currentPage(), 0);
  s.DragBy(-500);
  s.Release();
  EXPECT_FLOAT_EQ(s.position(), 0);
}

// ------------------------------------------------------------------- the level list's rule

struct FlagCase {
  const char* name;
  int fromMainMenu, park;
  int page;
};

TEST(LevelListOpeningPage, TheModeFlagsChooseWhoseFurthestLevelItOpensOn) {
  const FlagCase cases[] = {
      {"career", 1, 0, 7},    {"career over parking", 1, 1, 7},  {"parking", 0, 1, 3},
      {"Halloween", 0, 0, 5}, {"a flag of 2 is not 1", 2, 0, 5},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::MemoryPrefs prefs;
    prefs.SetInt(keys::Level_Unlock, 7);
    prefs.SetInt(keys::LevelPark_Unlock, 3);
    prefs.SetInt(keys::Level_Unlock_H, 5);
    prefs.SetInt(keys::FromMainMenu, c.fromMainMenu);
    prefs.SetInt(keys::park, c.park);
    EXPECT_EQ(LevelListOpeningPage(prefs), c.page);
  }
}

// ----------------------------------------------------------------------- in a menu scene

class ScrollSnapWorld : public test_support::GameWorld {
 protected:
  // A list of `pages` pages, each a button with a label over it, all placed at x = 10 and 30
  // as the scene stacks them.
  void Make(int pages, OpeningPage opensOn, int startingScreen = 0) {
    Start({{"MainMenu",
            [=, this](runtime::World& w) {
              host::GameObject* list = w.CreateObject("LevelList", nullptr);
              host::GameObject* content = w.CreateObject("Content", list);
              buttons.clear();
              labels.clear();
              for (int k = 0; k < pages; ++k) {
                host::GameObject* page = w.CreateObject("Level" + std::to_string(k), content);
                auto* b = page->AddComponent<host::Button>();
                b->rect = {10, 50, 100, 100};
                buttons.push_back(b);
                host::GameObject* label = w.CreateObject("Label", page);
                label->SetActive(false);  // a locked level's label: laid out all the same
                auto* t = label->AddComponent<host::Text>();
                t->rect = {30, 60, 40, 20};
                labels.push_back(t);
              }
              snap = list->AddComponent<ScrollSnap>();
              snap->Content = content;
              snap->PageWidth = kWidth;
              snap->OpensOn = opensOn;
              snap->StartingScreen = startingScreen;
              snap->Viewport = viewport;
            }}},
          0);
    Frames(1);
  }

  // Where page k's button and label sit now, relative to the list's view.
  void ExpectResting(int page) {
    EXPECT_EQ(snap->CurrentPage, page);
    for (std::size_t k = 0; k < buttons.size(); ++k) {
      const float shift = (static_cast<float>(k) - static_cast<float>(page)) * kWidth;
      EXPECT_FLOAT_EQ(buttons[k]->rect.x, 10 + shift) << "page " << k;
      EXPECT_FLOAT_EQ(labels[k]->rect.x, 30 + shift) << "page " << k;
      EXPECT_FLOAT_EQ(buttons[k]->rect.y, 50);
    }
  }

  // The one list published, or nullptr when none (or more than one) is.
  const host::scroll_lists::ListOnScreen* Published() {
    lists = host::scroll_lists::Lists();
    return lists.size() == 1 ? &lists.front() : nullptr;
  }

  host::Rect viewport;
  std::vector<host::scroll_lists::ListOnScreen> lists;
  ScrollSnap* snap = nullptr;
  std::vector<host::Button*> buttons;
  std::vector<host::Text*> labels;
};

TEST_F(ScrollSnapWorld, OpensOnItsStartingScreenWithThePagesSideBySide) {
  Make(5, OpeningPage::StartingScreen, 2);
  ExpectResting(2);
}

TEST_F(ScrollSnapWorld, TheLevelListOpensOnTheChosenModesFurthestLevel) {
  struct Case {
    const char* name;
    int fromMainMenu, park, page;
  } cases[] = {{"career", 1, 0, 12}, {"parking", 0, 1, 4}, {"Halloween", 0, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetInt(keys::Level_Unlock, 12);
    prefs.SetInt(keys::LevelPark_Unlock, 4);
    prefs.SetInt(keys::Level_Unlock_H, 9);
    prefs.SetInt(keys::FromMainMenu, c.fromMainMenu);
    prefs.SetInt(keys::park, c.park);
    // The field set in the scene gives way to the rule.
    Make(20, OpeningPage::FurthestUnlockedLevel, 3);
    EXPECT_EQ(snap->StartingScreen, c.page);
    ExpectResting(c.page);
  }
}

TEST_F(ScrollSnapWorld, EveryLevelCompletedOpensOnTheLastPage) {
  prefs.SetInt(keys::FromMainMenu, 1);
  prefs.SetInt(keys::Level_Unlock, 20);
  Make(20, OpeningPage::FurthestUnlockedLevel);
  ExpectResting(19);
}

TEST_F(ScrollSnapWorld, AFrontEndDragsItAndItSnapsToAPageOverTheNextFrames) {
  Make(10, OpeningPage::StartingScreen, 4);
  snap->CallOperation("Drag", host::OpArg{host::ArgKind::Int, -130, {}});
  // While the pointer holds it the widgets follow the pointer.
  EXPECT_FLOAT_EQ(buttons[4]->rect.x, 10 - 130);
  Frames(5);
  EXPECT_FLOAT_EQ(buttons[4]->rect.x, 10 - 130);
  snap->CallOperation("EndDrag");
  Frames(1);
  EXPECT_GT(buttons[4]->rect.x, 10 - 2 * kWidth);
  EXPECT_LT(buttons[4]->rect.x, 10 - 130);
  Seconds(1);
  ExpectResting(5);
}

TEST_F(ScrollSnapWorld, PagingOperationsMoveOnePageAndStayInside) {
  Make(3, OpeningPage::StartingScreen, 0);
  snap->CallOperation("PreviousScreen");
  Seconds(0.5);
  ExpectResting(0);
  snap->CallOperation("NextScreen");
  Seconds(0.5);
  ExpectResting(1);
  snap->CallOperation("GoToScreen", host::OpArg{host::ArgKind::Int, 9, {}});
  Seconds(0.5);
  ExpectResting(2);
}

// -------------------------------------------------------------- published to the front ends

TEST_F(ScrollSnapWorld, PublishesItsViewportThePage0BoundsWhenNoneIsSet) {
  // The label (30, 60, 40, 20) lies inside the button (10, 50, 100, 100) on every page; the list
  // resting on page 2 still shows page 0's place.
  Make(5, OpeningPage::StartingScreen, 2);
  const host::scroll_lists::ListOnScreen* list = Published();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->list.get(), snap);
  EXPECT_EQ(list->content.get(), snap->Content.get());
  EXPECT_EQ(list->viewport, (host::Rect{10, 50, 100, 100}));

  viewport = {0, 40, 300, 200};
  Make(5, OpeningPage::StartingScreen, 2);
  ASSERT_NE(Published(), nullptr);
  EXPECT_EQ(Published()->viewport, viewport);
}

TEST_F(ScrollSnapWorld, ThePublishedCallsScrollTheList) {
  Make(10, OpeningPage::StartingScreen, 4);
  ASSERT_NE(Published(), nullptr);
  host::Ref<const host::Behaviour> list = Published()->list;
  // A fraction of a unit is kept: the window's pixels are rarely the canvas's units.
  host::scroll_lists::Drag(list, -60.5f);
  EXPECT_FLOAT_EQ(buttons[4]->rect.x, 10 - 60.5f);
  host::scroll_lists::Drag(list, -60);
  host::scroll_lists::Release(list);
  Seconds(1);
  ExpectResting(5);
  host::scroll_lists::Next(list);
  Seconds(1);
  ExpectResting(6);
  host::scroll_lists::Previous(list);
  host::scroll_lists::Previous(list);
  Seconds(1);
  ExpectResting(4);
}

TEST_F(ScrollSnapWorld, AHiddenDisabledOrDestroyedListReadsAsGone) {
  Make(3, OpeningPage::StartingScreen, 0);
  ASSERT_NE(Published(), nullptr);
  host::Ref<const host::Behaviour> list = Published()->list;

  snap->gameObject().SetActive(false);
  Frames(1);
  EXPECT_TRUE(host::scroll_lists::Lists().empty()) << "a hidden list was still on screen";
  host::scroll_lists::Next(list);
  snap->gameObject().SetActive(true);
  Frames(1);
  ASSERT_NE(Published(), nullptr) << "shown again, the list was not published again";
  EXPECT_EQ(snap->CurrentPage, 0) << "a hidden list was paged";

  snap->SetEnabled(false);
  Frames(1);
  EXPECT_TRUE(host::scroll_lists::Lists().empty()) << "a disabled list was still on screen";
  snap->SetEnabled(true);
  Frames(1);
  ASSERT_NE(Published(), nullptr);

  world->Destroy(&snap->gameObject(), 0);
  Frames(1);
  EXPECT_TRUE(host::scroll_lists::Lists().empty()) << "a destroyed list was still on screen";
  // Calls on a list that is gone do nothing.
  host::scroll_lists::Drag(list, -50);
  host::scroll_lists::Release(list);
  host::scroll_lists::Next(list);
}

}  // namespace
