// What pressing a button or moving a slider does, the same for every front end (the window, the
// scenario runner, the autopilot): the operations content bound to the control, in order, then
// the listeners the game added at run time.
#pragma once

#include "host/components.h"
#include "runtime/world.h"

namespace runtime {

// The class name content gives to bind a control to an object's own switch:
// {"component": "GameObject", "operation": "SetActive", "arg": 0 or 1}.
inline constexpr std::string_view kObjectBinding = "GameObject";

// Runs one binding: the operation of the target's behaviour of that class, or the target's own
// switch. A target that is gone is skipped.
void RunBinding(World& world, const host::OperationBinding& binding);

// Presses a button that is shown and pressable; false (and nothing runs) otherwise. A press that
// takes the button away runs nothing after that.
bool PressButton(World& world, host::Button& button);

// Moves a slider as a finger would: its change handlers run when the value changed.
void MoveSlider(World& world, host::Slider& slider, float value);

}  // namespace runtime
