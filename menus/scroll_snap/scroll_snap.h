// A horizontal list of pages that always comes to rest on a whole page. The pages are the
// children of `Content`, in order; when the list starts it lays them out side by side, each
// `PageWidth` further right, and from then on it moves every widget they hold by the list's
// offset. A front end scrolls it through its bound operations: Drag (pixels) and EndDrag for the
// pointer, NextScreen, PreviousScreen and GoToScreen for paging buttons.
//
// The page it opens on is `StartingScreen`, or, for the main menu's level list, the furthest
// unlocked level of the mode the mode buttons chose last (LevelListOpeningPage).
//
// While it is enabled the list is published to the front ends (host/scroll_lists.h) with its
// `Viewport`, the part of the canvas it shows: widgets of its pages outside it are not shown.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/prefs.h"
#include "host/ref.h"
#include "menus/scroll_snap/page_snap.h"

namespace menus::scroll_snap {

// The level list's opening page: the furthest unlocked career level when "FromMainMenu" is 1,
// else the parking one when "park" is 1, else the Halloween one.
int LevelListOpeningPage(host::PrefsStore& prefs);

enum class OpeningPage : std::uint8_t { StartingScreen, FurthestUnlockedLevel };

class ScrollSnap : public host::BehaviourOf<ScrollSnap> {
 public:
  static constexpr std::string_view kClassName = "ScrollSnap";
  static void Bind(host::Binder<ScrollSnap>& b);

  // The object whose children are the pages.
  host::Ref<host::GameObject> Content;
  float PageWidth = 100;
  // Snap motion, pages a second.
  float SnapSpeed = 4;
  OpeningPage OpensOn = OpeningPage::StartingScreen;
  int StartingScreen = 0;
  // The page the list rests on or is heading for.
  int CurrentPage = 0;
  // The part of the canvas the list shows, in the widgets' units; when left empty, the bounds of
  // page 0's widgets where the scene places them.
  host::Rect Viewport;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void NextScreen();
  void PreviousScreen();
  void GoToScreen(int page);
  // The pointer moved `dx` pixels while held on the list; then it let go.
  void Drag(int dx);
  void EndDrag();

  const PageSnap& snap() const { return snap_; }
  // The viewport the list shows (see Viewport).
  host::Rect ShownViewport() const;

 private:
  struct Placed {
    host::Ref<host::Widget> widget;
    float x = 0;  // where the page puts it when the list rests on page 0
    int page = 0;
  };
  void LayOut();
  void Apply();
  void DragBy(float dx);
  void PublishList();

  PageSnap snap_;
  std::vector<Placed> placed_;
  bool laidOut_ = false;
};

}  // namespace menus::scroll_snap
