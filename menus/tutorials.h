// The driving lesson of the first level: once the on-screen driving buttons appear on a device
// that has not had it, a dark fader covers the screen and one button at a time is brought above
// it with a pointing hand and a line of instruction. Pressing that button, or driving through a
// volume tagged "tutorial", moves to the next step. The lesson counts as had from its start.
#pragma once

#include <string_view>
#include <vector>

#include "host/behaviour.h"
#include "host/components.h"
#include "host/ref.h"

namespace menus {

class Tutorials : public host::BehaviourOf<Tutorials> {
 public:
  static constexpr std::string_view kClassName = "Tutorials";
  static void Bind(host::Binder<Tutorials>& b);

  // The lesson of the level in play; set when the object starts.
  static inline host::Ref<Tutorials> Instance;

  // The driving buttons in lesson order, each with its driving control.
  std::vector<host::Ref<host::Button>> btns;
  host::Ref<host::GameObject> Fader;
  host::Ref<host::Text> Text;
  // The instruction and the pointing hand of each step, in the order of btns.
  std::vector<std::string> ButtonText;
  std::vector<host::Ref<host::GameObject>> Hand;
  // The lesson's root object.
  host::Ref<host::GameObject> Tutorialz;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // One step driven by a trigger volume.
  void Tut();
  // Presents the button of the current step: the fader up, the button's driving control off
  // and the step advance on its clicks.
  void showtutorial();

  bool activated() const { return activated_; }
  int count() const { return count_; }

 private:
  // The step advance of a click on a taught button: the lesson moves on from its current step.
  void Advance();
  // Moves the taught button of step `taught` down among the others and the button of the
  // current step into its place, then shows the current step's text and hand.
  void NextButton(int taught);
  // The lesson is over: the fader and the lesson go, and every button drives again.
  void Finish();
  int ButtonCount() const { return static_cast<int>(btns.size()); }

  bool activated_ = false;
  int count_ = 0;
};

}  // namespace menus
