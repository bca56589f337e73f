// The window on a page-snapping list (the menu's level lists): what lies outside the list's
// viewport is neither drawn nor pressed and gets no key, and the pointer scrolls it: the wheel
// pages it, a drag moves it and snaps on release, and a press that barely moves still presses
// the button under it.
#include <SDL.h>
#include <gtest/gtest.h>
#include "tests/support/game_world.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "host/components.h"
#include "host/scroll_lists.h"
#include "menus/scroll_snap/scroll_snap.h"

namespace {

using menus::scroll_snap::ScrollSnap;

constexpr float kPageWidth = 500;
// The list shows x 80 to 520, y 180 to 320 of the canvas; each page has two buttons in it.
constexpr host::Rect kViewport{80, 180, 440, 140};
constexpr host::Rect kFirst{100, 200, 200, 100}, kSecond{400, 200, 100, 100};

class ScrollListWindow : public test_support::GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    Start({{"Menu",
            [this](runtime::World& w) {
              host::GameObject* canvas = w.CreateObject("Canvas", nullptr);
              canvas->AddComponent<host::Canvas>();
              host::GameObject* list = w.CreateObject("List", canvas);
              host::GameObject* content = w.CreateObject("Content", list);
              for (int k = 0; k < 4; ++k) {
                host::GameObject* page = w.CreateObject("Page" + std::to_string(k), content);
                first.push_back(AddButton(w, *page, "First", kFirst));
                second.push_back(AddButton(w, *page, "Second", kSecond));
                host::GameObject* label = w.CreateObject("Label", page);
                auto* t = label->AddComponent<host::Text>();
                t->rect = {120, 220, 100, 30};
                t->SetText("Level " + std::to_string(k + 1));
                labels.push_back(t);
              }
              back = AddButton(w, *canvas, "Back", {1000, 600, 200, 80});
              // A pop-up's button over the list, between its buttons.
              overlay = AddButton(w, *canvas, "Overlay", {320, 190, 60, 40});
              snap = list->AddComponent<ScrollSnap>();
              snap->Content = content;
              snap->PageWidth = kPageWidth;
              snap->Viewport = kViewport;
            }}},
          0);
    std::string error;
    front = frontend::FrontEnd::Create(*engine, {}, error);
    ASSERT_TRUE(front) << error;
    Step(2);
  }
  void TearDown() override {
    front.reset();
    GameWorld::TearDown();
    SDL_Quit();
  }

  host::Button* AddButton(runtime::World& w, host::GameObject& parent, const std::string& name,
                          host::Rect rect) {
    host::GameObject* o = w.CreateObject(name, &parent);
    auto* b = o->AddComponent<host::Button>();
    b->rect = rect;
    b->AddListener([this, b] { pressed.push_back(b); });
    return b;
  }

  void Step(int n) {
    for (int i = 0; i < n; ++i) front->Frame(kStep);
  }
  void Settle() { Step(60); }

  const frontend::ButtonSpot* Spot(const host::Button* b) {
    for (const frontend::ButtonSpot& s : front->interfaceView().buttons())
      if (s.button.get() == b) return &s;
    return nullptr;
  }

  void Send(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(x);
      e.motion.y = static_cast<int>(y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(x);
      e.button.y = static_cast<int>(y);
    }
    front->HandleEvent(e);
  }
  // Presses at (x, y), moves by dx in `moves` steps (a frame between each), lets go.
  void Press(float x, float y, float dx, int moves) {
    Send(SDL_MOUSEMOTION, x, y);
    Send(SDL_MOUSEBUTTONDOWN, x, y);
    for (int i = 1; i <= moves; ++i) {
      Send(SDL_MOUSEMOTION, x + dx * static_cast<float>(i) / static_cast<float>(moves), y);
      Step(1);
    }
    Send(SDL_MOUSEBUTTONUP, x + dx, y);
  }
  void WheelAt(float x, float y, int notches) {
    Send(SDL_MOUSEMOTION, x, y);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    front->HandleEvent(e);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    front->HandleEvent(e);
    e.type = SDL_KEYUP;
    front->HandleEvent(e);
  }

  std::unique_ptr<frontend::FrontEnd> front;
  ScrollSnap* snap = nullptr;
  std::vector<host::Button*> first, second;
  std::vector<host::Text*> labels;
  host::Button* back = nullptr;
  host::Button* overlay = nullptr;
  std::vector<host::Button*> pressed;
};

TEST_F(ScrollListWindow, OnlyWhatLiesInTheViewportIsDrawnKeyedAndPressed) {
  // The canvas's units are the window's pixels at the default size.
  ASSERT_FLOAT_EQ(front->canvasFrame().scale, 1);
  const frontend::DrawList& picture = front->drawList();
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    EXPECT_EQ(Spot(first[k]), nullptr);
    EXPECT_EQ(Spot(second[k]), nullptr);
    EXPECT_EQ(picture.Find("Button", first[k]->gameObject().id()), nullptr);
    EXPECT_EQ(picture.Find("Text", labels[k]->gameObject().id()), nullptr);
  }
  // The keys go to what shows, in order: the list's hidden pages take none.
  ASSERT_NE(Spot(first[0]), nullptr);
  ASSERT_NE(Spot(second[0]), nullptr);
  ASSERT_NE(Spot(back), nullptr);
  EXPECT_EQ(Spot(first[0])->key, SDLK_1);
  EXPECT_EQ(Spot(second[0])->key, SDLK_2);
  EXPECT_EQ(Spot(back)->key, SDLK_3);
  EXPECT_NE(picture.Find("Text", labels[0]->gameObject().id()), nullptr);
  // Page 1's first button lies at x 600 to 800, outside the list: a click there presses nothing.
  Send(SDL_MOUSEBUTTONDOWN, 700, 250);
  Send(SDL_MOUSEBUTTONUP, 700, 250);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(ScrollListWindow, AButtonHalfOutOfViewIsCutAtTheEdgeAndHasNoKey) {
  host::scroll_lists::Drag(snap, -150);
  Step(1);
  // Page 0's first button (now x -50 to 150) shows from the viewport's edge; page 1's first
  // (now x 450 to 650) up to the other edge, its middle out of view.
  const frontend::ButtonSpot* cut = Spot(first[0]);
  ASSERT_NE(cut, nullptr);
  EXPECT_FLOAT_EQ(cut->box.x, 80);
  EXPECT_FLOAT_EQ(cut->box.w, 70);
  EXPECT_EQ(cut->key, SDLK_UNKNOWN);
  const frontend::ButtonSpot* next = Spot(first[1]);
  ASSERT_NE(next, nullptr);
  EXPECT_FLOAT_EQ(next->box.x, 450);
  EXPECT_FLOAT_EQ(next->box.w, 70);
  EXPECT_EQ(next->key, SDLK_UNKNOWN);
  ASSERT_NE(Spot(second[0]), nullptr);
  EXPECT_EQ(Spot(second[0])->key, SDLK_1);
  EXPECT_EQ(front->interfaceView().ButtonAt(60, 250), nullptr) << "hit outside the viewport";
  EXPECT_EQ(front->interfaceView().ButtonAt(100, 250)->button.get(), first[0]);
  // Letters are not cut: a label whose middle is out of view is left out.
  EXPECT_EQ(front->drawList().Find("Text", labels[0]->gameObject().id()), nullptr)
      << "a label with its middle out of view was drawn";
}

TEST_F(ScrollListWindow, ThePointerPressesDragsAndPagesTheList) {
  struct Case {
    const char* name;
    float x, dx;             // where the press begins, how far it moves
    int moves;               // in how many steps (0: a click)
    int pressedFirst, page;  // presses on page 0's first button; the page the list rests on
  } cases[] = {
      {"a click on a button in the list", 150, 0, 0, 1, 0},
      {"a press that barely moves is still a click", 150, 4, 2, 1, 0},
      {"a drag under half a page snaps back", 150, -200, 5, 0, 0},
      {"a drag over half a page goes on to the next", 450, -300, 6, 0, 1},
      {"a drag begun between the buttons", 350, -300, 3, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    snap->GoToScreen(0);
    Settle();
    pressed.clear();
    Press(c.x, 250, c.dx, c.moves);
    Settle();
    EXPECT_EQ(std::count(pressed.begin(), pressed.end(), first[0]), c.pressedFirst);
    EXPECT_EQ(pressed.size(), static_cast<std::size_t>(c.pressedFirst));
    EXPECT_EQ(snap->CurrentPage, c.page);
    EXPECT_TRUE(snap->snap().settled());
  }
  // A button over the list that is not the list's own takes the press at once; the list stays.
  snap->GoToScreen(0);
  Settle();
  pressed.clear();
  Press(350, 210, -300, 3);
  Settle();
  EXPECT_EQ(pressed, std::vector<host::Button*>{overlay});
  EXPECT_EQ(snap->CurrentPage, 0);
  // Outside the list a press is a click at once, as before.
  pressed.clear();
  Send(SDL_MOUSEBUTTONDOWN, 1100, 640);
  EXPECT_EQ(pressed, std::vector<host::Button*>{back});
  Send(SDL_MOUSEBUTTONUP, 1100, 640);
}

TEST_F(ScrollListWindow, TheWheelAndThePageKeysTurnPages) {
  WheelAt(300, 250, -1);  // one notch down, over the list
  Settle();
  EXPECT_EQ(snap->CurrentPage, 1);
  WheelAt(300, 250, -2);
  Settle();
  EXPECT_EQ(snap->CurrentPage, 3);
  WheelAt(300, 250, 1);
  Settle();
  EXPECT_EQ(snap->CurrentPage, 2);
  WheelAt(900, 500, -1);  // away from the list
  Settle();
  EXPECT_EQ(snap->CurrentPage, 2);
  // The keys page the only list on screen wherever the pointer is.
  Key(SDLK_PAGEUP);
  Settle();
  EXPECT_EQ(snap->CurrentPage, 1);
  Key(SDLK_RIGHTBRACKET);
  Key(SDLK_RIGHTBRACKET);
  Settle();
  EXPECT_EQ(snap->CurrentPage, 3);
  // The page shown now has its buttons keyed.
  ASSERT_NE(Spot(first[3]), nullptr);
  EXPECT_EQ(Spot(first[3])->key, SDLK_1);
  Key(SDLK_1);
  EXPECT_EQ(pressed, std::vector<host::Button*>{first[3]});
}

TEST_F(ScrollListWindow, ADragLetGoOutsideTheWindowSnapsAtTheNextPress) {
  Send(SDL_MOUSEMOTION, 450, 250);
  Send(SDL_MOUSEBUTTONDOWN, 450, 250);
  Send(SDL_MOUSEMOTION, 100, 250);
  Step(1);
  // No release came; the next press is elsewhere.
  Send(SDL_MOUSEBUTTONDOWN, 1100, 640);
  Send(SDL_MOUSEBUTTONUP, 1100, 640);
  Settle();
  EXPECT_TRUE(snap->snap().settled()) << "the list was left held";
  EXPECT_EQ(snap->CurrentPage, 1);
}

TEST_F(ScrollListWindow, AListThatGoesTakesItsDragWithIt) {
  Send(SDL_MOUSEMOTION, 150, 250);
  Send(SDL_MOUSEBUTTONDOWN, 150, 250);
  Send(SDL_MOUSEMOTION, 100, 250);
  world->Destroy(&snap->gameObject(), 0);
  Step(1);
  EXPECT_TRUE(front->interfaceView().lists().empty());
  Send(SDL_MOUSEMOTION, 0, 250);
  Send(SDL_MOUSEBUTTONUP, 0, 250);
  Key(SDLK_PAGEDOWN);
  Step(1);
  EXPECT_TRUE(pressed.empty());
}

}  // namespace
