/*
 * Turns page arithmetic into widget positions. Start picks the opening page, records where each
 * widget rests, then applies the offset; after that a drag moves the widgets at once, while paging
 * and releasing change the target and leave the motion to Update. The widgets are collected once,
 * so ones added to the content later don't scroll. Front ends work through callbacks that are
 * published while the list is enabled.
 */
#include "menus/scroll_snap/scroll_snap.h"

#include <algorithm>

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/scroll_lists.h"
#include "host/time.h"

namespace menus::scroll_snap {

// The career flag is tested first, so it wins when the parking flag is 1 too. The stored number
// isn't compared with the page count here; OpenOn clamps it.
int LevelListOpeningPage(host::PrefsStore& prefs) {
  if (prefs.GetInt(keys::FromMainMenu, 0) == 1) return prefs.GetInt(keys::Level_Unlock, 0);
  if (prefs.GetInt(keys::park, 0) == 1) return prefs.GetInt(keys::LevelPark_Unlock, 0);
  return prefs.GetInt(keys::Level_Unlock_H, 0);
}

void ScrollSnap::Bind(host::Binder<ScrollSnap>& b) {
  b.Field("Content", &ScrollSnap::Content);
  b.Field("PageWidth", &ScrollSnap::PageWidth).NonNegative();
  b.Field("SnapSpeed", &ScrollSnap::SnapSpeed).NonNegative();
  b.Enum("OpensOn", &ScrollSnap::OpensOn,
         {{"StartingScreen", OpeningPage::StartingScreen},
          {"FurthestUnlockedLevel", OpeningPage::FurthestUnlockedLevel}});
  b.Field("StartingScreen", &ScrollSnap::StartingScreen);
  b.Field("CurrentPage", &ScrollSnap::CurrentPage);
  b.Field("Viewport", &ScrollSnap::Viewport);
  b.Op("NextScreen", &ScrollSnap::NextScreen);
  b.Op("PreviousScreen", &ScrollSnap::PreviousScreen);
  b.Op("GoToScreen", &ScrollSnap::GoToScreen);
  b.Op("Drag", &ScrollSnap::Drag);
  b.Op("EndDrag", &ScrollSnap::EndDrag);
}

void ScrollSnap::Start() {
  // The opening page is decided before the pages are laid out.
  if (OpensOn == OpeningPage::FurthestUnlockedLevel) {
    StartingScreen = LevelListOpeningPage(host::Prefs());
    CurrentPage = StartingScreen;
  }
  LayOut();
  // Has to follow LayOut, which resets the list to page 0. With 10 pages a stored 12 opens page 9,
  // and CurrentPage takes the clamped number.
  snap_.OpenOn(StartingScreen);
  CurrentPage = snap_.targetPage();
  Apply();
  if (isActiveAndEnabled()) PublishList();
}

// Reads the rects as the scene placed them, so it must run before Apply first writes to them; a
// second run would take scrolled positions for resting ones. A widget at x 20 on page 2 of width
// 100 is recorded at 220. Inactive widgets are included, so one shown later is already in its
// place.
void ScrollSnap::LayOut() {
  placed_.clear();
  int pages = 0;
  if (auto* content = Content.get()) {
    pages = content->childCount();
    for (int k = 0; k < pages; ++k) {
      std::vector<host::Widget*> widgets;
      content->child(k)->GetComponentsInChildren(widgets, /*includeInactive=*/true);
      for (host::Widget* w : widgets)
        placed_.push_back({w, w->rect.x + static_cast<float>(k) * PageWidth, k});
    }
  } else {
    host::Log("ScrollSnap: no content, the list has no pages");
  }
  snap_.Configure(pages, PageWidth);
  laidOut_ = true;
}

// Works from the recorded x rather than the current one, so rounding doesn't build up over frames.
void ScrollSnap::Apply() {
  for (const Placed& p : placed_)
    if (auto* w = p.widget.get()) w->rect.x = p.x - snap_.position();
}

void ScrollSnap::OnEnable() {
  PublishList();
}

// Published again when it starts: the scene sets the content after the list is enabled.
void ScrollSnap::PublishList() {
  // The callbacks hold a plain pointer to this list, so they have to be withdrawn before it goes.
  host::scroll_lists::Publish(
      *this, Content.get(),
      {[this] { return ShownViewport(); }, [this](float dx) { DragBy(dx); }, [this] { EndDrag(); },
       [this] { NextScreen(); }, [this] { PreviousScreen(); }});
}

void ScrollSnap::OnDisable() {
  host::scroll_lists::Withdraw(*this);
}

void ScrollSnap::OnDestroy() {
  host::scroll_lists::Withdraw(*this);
}

// Uses the recorded x, so the bounds don't shift while the list scrolls: widgets from 10 to 60 and
// from 40 to 100 give 10 to 100. If page 0 has no widgets the result is an empty rectangle at 0,
// 0.
host::Rect ScrollSnap::ShownViewport() const {
  if (Viewport.w > 0 && Viewport.h > 0) return Viewport;
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  for (const Placed& p : placed_) {
    const host::Widget* w = p.widget.get();
    if (!w || p.page != 0) continue;
    const host::Rect& r = w->rect;
    if (!any) {
      left = p.x, top = r.y, right = p.x + r.w, bottom = r.y + r.h;
      any = true;
    }
    left = std::min(left, p.x);
    top = std::min(top, r.y);
    right = std::max(right, p.x + r.w);
    bottom = std::max(bottom, r.y + r.h);
  }
  return {left, top, right - left, bottom - top};
}

void ScrollSnap::Update() {
  if (!laidOut_) return;
  if (!snap_.settled()) {
    snap_.Step(host::Time::deltaTime(), SnapSpeed);
    Apply();
  }
  CurrentPage = snap_.targetPage();
}

void ScrollSnap::NextScreen() {
  snap_.Next();
  CurrentPage = snap_.targetPage();
}

void ScrollSnap::PreviousScreen() {
  snap_.Previous();
  CurrentPage = snap_.targetPage();
}

void ScrollSnap::GoToScreen(int page) {
  snap_.GoTo(page);
  CurrentPage = snap_.targetPage();
}

void ScrollSnap::Drag(int dx) {
  DragBy(static_cast<float>(dx));
}

void ScrollSnap::DragBy(float dx) {
  snap_.DragBy(dx);
  CurrentPage = snap_.targetPage();
  Apply();
}

void ScrollSnap::EndDrag() {
  snap_.Release();
  CurrentPage = snap_.targetPage();
}

}  // namespace menus::scroll_snap
