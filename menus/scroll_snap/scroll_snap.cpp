#include "menus/scroll_snap/scroll_snap.h"

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/time.h"

namespace menus::scroll_snap {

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
  snap_.OpenOn(StartingScreen);
  CurrentPage = snap_.targetPage();
  Apply();
}

void ScrollSnap::LayOut() {
  placed_.clear();
  int pages = 0;
  if (auto* content = Content.get()) {
    pages = content->childCount();
    for (int k = 0; k < pages; ++k) {
      std::vector<host::Widget*> widgets;
      content->child(k)->GetComponentsInChildren(widgets, /*includeInactive=*/true);
      for (host::Widget* w : widgets)
        placed_.push_back({w, w->rect.x + static_cast<float>(k) * PageWidth});
    }
  } else {
    host::Log("ScrollSnap: no content, the list has no pages");
  }
  snap_.Configure(pages, PageWidth);
  laidOut_ = true;
}

void ScrollSnap::Apply() {
  for (const Placed& p : placed_)
    if (auto* w = p.widget.get()) w->rect.x = p.x - snap_.position();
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
  snap_.DragBy(static_cast<float>(dx));
  CurrentPage = snap_.targetPage();
  Apply();
}

void ScrollSnap::EndDrag() {
  snap_.Release();
  CurrentPage = snap_.targetPage();
}

}  // namespace menus::scroll_snap
