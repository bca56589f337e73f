// The arithmetic of a horizontal list of equal pages that always comes to rest on a whole page:
// where the content sits, which page it shows, dragging, paging and the snap motion. No scene
// objects here; ScrollSnap applies the offset to the widgets it holds.
#pragma once

namespace menus::scroll_snap {

class PageSnap {
 public:
  // `pageCount` pages of `pageWidth` each (at least one page, a width above 0); the list rests on
  // page 0.
  void Configure(int pageCount, float pageWidth);

  // Rests on `page` at once, with no motion (clamped to the pages there are).
  void OpenOn(int page);
  // The content follows the pointer: a move of `dx` to the right shows earlier pages. The list
  // never moves past its first or last page.
  void DragBy(float dx);
  // The pointer lets go: the list snaps to the page nearest to where it is.
  void Release();
  // Snaps to `page` (clamped), or to the page after or before the one it is heading for.
  void GoTo(int page);
  void Next() { GoTo(target_ + 1); }
  void Previous() { GoTo(target_ - 1); }

  // Moves towards the page it is heading for, `speed` pages a second, and stops on it exactly.
  void Step(double seconds, float speed);

  // How far the content has moved left from page 0, in the pages' units.
  float position() const { return position_; }
  // The page nearest to where the content is now.
  int currentPage() const;
  // The page the list is heading for or resting on.
  int targetPage() const { return target_; }
  bool dragging() const { return dragging_; }
  bool settled() const { return !dragging_ && position_ == PagePosition(target_); }
  int pageCount() const { return count_; }
  float pageWidth() const { return width_; }

 private:
  int Clamp(int page) const;
  float PagePosition(int page) const { return static_cast<float>(page) * width_; }

  int count_ = 1;
  float width_ = 1;
  float position_ = 0;
  int target_ = 0;
  bool dragging_ = false;
};

}  // namespace menus::scroll_snap
