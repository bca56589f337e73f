// Small helpers the trigger handler, its stop scenes and the level end share: reaching the career
// manager, showing and hiding its objects, playing the sound handler's clips on the announcement
// source, and posing the bus.
#pragma once

#include <string_view>

#include "career/trigger_enter.h"
#include "host/assets.h"
#include "host/components.h"
#include "host/object.h"
#include "host/ref.h"
#include "menus/sound_handler.h"

namespace career {
class GamePlayManager;
}
namespace freedrive {
class FreeGamePlayManager;
}

namespace career::internal {

// The career manager of the level; a missing one ends the callback with a log line.
GamePlayManager& Career();
// The free-drive manager of the city; a missing one ends the callback with a log line.
freedrive::FreeGamePlayManager& Free();

// Shows or hides an object; an empty reference ends the callback with a log line.
void SetShown(const host::Ref<host::GameObject>& object, bool shown);
// Shows or hides the object a text sits on.
void SetShown(const host::Ref<host::Text>& text, bool shown);
// Child `index` of an object; a missing parent or child ends the callback with a log line.
host::GameObject& ChildOf(const host::Ref<host::GameObject>& parent, int index);
host::GameObject& ChildOf(host::GameObject& parent, int index);
// Switches on the animator of an object; a missing one ends the callback with a log line.
void EnableAnimator(host::GameObject& object);

// Writes the saved coin balance into a text.
void ShowBalance(const host::Ref<host::Text>& text);
// The saved coin balance and the bus the player drives.
int Balance();
int SelectedBus();

// A clip of the sound handler; none (and a log line) when the level has no sound handler.
const host::AudioClip* Clip(host::AudioClip menus::SoundHandler::*clip);
// Plays a clip of the sound handler once on the announcement source. A level without the
// source or the sound handler stays silent and goes on.
void PlayOnce(TriggerEnter& handler, host::AudioClip menus::SoundHandler::*clip);

// Places the bus at a world position and turns it to a heading.
void PlaceBus(host::Transform& bus, host::Vec3 position, float yaw);
void TurnBus(host::Transform& bus, float yaw);

// The level the career manager plays.
int Level();

// Switches a level's mission display to its second half, where the level has one.
void ShowMissionParts();
// Shows an interstitial advert; a run without the ad manager shows nothing and goes on.
void ShowInterstitial();

}  // namespace career::internal
