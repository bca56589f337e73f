/*
 * Keeps a scroll offset between 0 and the last page's position and brings it to rest on a whole
 * page. Dragging moves the offset and the target follows the nearest page; releasing and paging
 * set the target, and Step then closes the gap.
 */
#include "menus/scroll_snap/page_snap.h"

#include <algorithm>
#include <cmath>

namespace menus::scroll_snap {

void PageSnap::Configure(int pageCount, float pageWidth) {
  count_ = std::max(1, pageCount);
  width_ = pageWidth > 0 ? pageWidth : 1;
  dragging_ = false;
  OpenOn(0);
}

int PageSnap::Clamp(int page) const {
  return std::clamp(page, 0, count_ - 1);
}

void PageSnap::OpenOn(int page) {
  target_ = Clamp(page);
  position_ = PagePosition(target_);
  dragging_ = false;
}

void PageSnap::DragBy(float dx) {
  if (!std::isfinite(dx)) return;
  dragging_ = true;
  position_ = std::clamp(position_ - dx, 0.0f, PagePosition(count_ - 1));
  target_ = currentPage();
}

void PageSnap::Release() {
  dragging_ = false;
  target_ = currentPage();
}

void PageSnap::GoTo(int page) {
  dragging_ = false;
  target_ = Clamp(page);
}

int PageSnap::currentPage() const {
  return Clamp(static_cast<int>(std::lround(position_ / width_)));
}

void PageSnap::Step(double seconds, float speed) {
  if (dragging_ || seconds <= 0 || !(speed > 0)) return;
  const float goal = PagePosition(target_);
  // With width 100, speed 4 and a 0.05 s frame the reach is 20: from 130 towards 200 the offset
  // becomes 150, while from 185 it lands on 200.
  const float reach = static_cast<float>(seconds) * speed * width_;
  const float left = goal - position_;
  if (std::fabs(left) <= reach)
    position_ = goal;
  else
    position_ += left > 0 ? reach : -reach;
}

}  // namespace menus::scroll_snap
