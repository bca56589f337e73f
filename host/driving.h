// What the game mode being played shows the front ends and the autopilot about its driving: its
// own driving camera, its on-screen driving controls and the cameras that frame no scene of their
// own (a mini-map looking down on the bus). A mode's manager publishes them when it wakes and
// withdraws them when it goes; the front ends read them here, whichever mode runs.
#pragma once

#include <string_view>

#include "host/behaviour.h"
#include "host/object.h"

namespace host::driving {

// The save-store key that holds the garage index of the vehicle the player drives (its colour
// where its template gives none).
inline constexpr std::string_view kSelectedVehicleKey = "SelectedBus";

// Publishes the mode's driving camera (shown while the player drives, hidden while a scene of the
// mode is framed by another camera) and its on-screen driving controls (hidden while the player
// may not drive). Either may be nullptr. A later publication replaces an earlier one.
void Publish(const Behaviour& mode, GameObject* driveCamera, GameObject* controls);
// Withdraws what `mode` published; what another mode published since stays.
void Withdraw(const Behaviour& mode);

// The published driving camera, or nullptr (none published, or it is gone).
GameObject* DriveCamera();
// The mode's on-screen driving controls are shown; also true when no mode published controls or
// they are gone (a scene without them drives freely).
bool DrivingControlsShown();

// Marks a camera that looks on all the time and frames no scene (a mini-map's camera).
void MarkOverviewCamera(GameObject& camera);
bool IsOverviewCamera(const GameObject& camera);

}  // namespace host::driving
