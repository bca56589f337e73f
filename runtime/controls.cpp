/*
 * Carries out a control's content bindings through RunBinding. Any binding may destroy the control
 * that started it, so the button and slider loops hold a Ref and check it after each step.
 */
#include "runtime/controls.h"

#include "host/behaviour.h"
#include "runtime/guard.h"

namespace runtime {

void RunBinding(World& world, const host::OperationBinding& binding) {
  host::GameObject* target = world.Resolve(binding.target);
  if (!target) return;
  if (binding.component == kObjectBinding) {
    world.SetActive(target, binding.arg.number != 0);
    return;
  }
  // Only the first behaviour whose class name matches exactly is called; with no match nothing
  // happens.
  for (auto& c : target->components())
    if (auto* b = dynamic_cast<host::Behaviour*>(c.get()))
      if (b->Class().name == binding.component) {
        b->CallOperation(binding.operation, binding.arg);
        return;
      }
}

bool PressButton(World& world, host::Button& button) {
  if (!button.gameObject().activeInHierarchy() || !button.interactable) return false;
  host::Ref<host::Button> keep = &button;
  for (const host::OperationBinding& b : button.onClick) {
    RunBinding(world, b);
    // Still true, because the press did take place.
    if (!keep) return true;
  }
  // A copy, so a listener may change the button's list during the loop.
  auto listeners = button.listeners();
  for (auto& l : listeners) Guarded("a button listener", l);
  return true;
}

void MoveSlider(World& world, host::Slider& slider, float value) {
  const float before = slider.value();
  Guarded("a slider handler", [&] { slider.SetValue(value); });
  // Compares the value actually stored, so bindings are skipped if it ended where it began.
  if (slider.value() == before) return;
  host::Ref<host::Slider> keep = &slider;
  for (const host::OperationBinding& b : slider.onValueChangedBindings) {
    RunBinding(world, b);
    if (!keep) return;
  }
}

}  // namespace runtime
