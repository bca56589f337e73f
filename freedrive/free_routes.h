// The four passenger routes of the free-drive city, as the children of its level object carry
// them: for route k, child 3k is the route's selection marker (shown while the bus stands in the
// route's pick-up box), 3k+1 its destination marker and 3k+2 its pick-up marker; child 18 is the
// marker shown after a drop. The bus's handler, its stop scenes and the passenger walkers switch
// them through here.
#pragma once

#include "host/object.h"

namespace freedrive::routes {

inline constexpr int kCount = 4;
// The route features are built for the first free-drive level only.
inline constexpr int kRoutesLevel = 0;
inline constexpr int kAfterDrop = 18;

constexpr int Selection(int route) {
  return 3 * route;
}
constexpr int Destination(int route) {
  return 3 * route + 1;
}
constexpr int PickUp(int route) {
  return 3 * route + 2;
}

// Child `index` of the level object; a missing one ends the callback with a log line.
host::GameObject& Marker(host::GameObject& level, int index);
// Whether child `index` of the level object is shown.
bool Shown(host::GameObject& level, int index);

// The passengers of every selected route have boarded: each such route shows its destination
// marker and hides its pick-up marker. Several selected routes switch together.
void BoardSelected(host::GameObject& level);

}  // namespace freedrive::routes
