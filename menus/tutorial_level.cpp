/*
 * Prepares the controls for a lesson still due and turns tagged volumes the bus enters into steps
 * of the shared lesson.
 */
#include "menus/tutorial_level.h"

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "menus/tutorials.h"

namespace menus {

void TutorialLevel::Bind(host::Binder<TutorialLevel>& /*b*/) {}

void TutorialLevel::Start() {
  host::PrefsStore& prefs = host::Prefs();
  if (prefs.GetInt(keys::Tutorial, 0) != 0) {
    SetEnabled(false);
    return;
  }
  // Tutorials gives the lesson under scheme 0 alone, so another stored choice would suppress it.
  prefs.SetInt(keys::controls, 0);
}

void TutorialLevel::OnTriggerEnter(host::Collider& other) {
  if (!other.gameObject().CompareTag("tutorial")) return;
  if (Tutorials* lesson = Tutorials::Instance.get()) lesson->Tut();
  other.gameObject().SetActive(false);
}

}  // namespace menus
