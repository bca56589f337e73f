/*
 * Runs the lesson as one counter over parallel lists of buttons, texts and hands. Update waits
 * until the first button is active, then decides once whether to give the lesson or remove it. The
 * counter moves on from two sides: a click goes through Advance, which also presents the next
 * button, and a trigger volume goes through Tut, which swaps button, text and hand without
 * attaching a listener. Both can end in Finish, which hands the driving controls back.
 */
#include "menus/tutorials.h"

#include "foundation/prefs_keys.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/vehicle.h"

namespace menus {

namespace {

void SetShown(const host::Ref<host::GameObject>& o, bool shown) {
  if (host::GameObject* g = o.get()) g->SetActive(shown);
}

// The driving control of a lesson button, or nullptr (a button without one, or gone).
host::DrivingControl* DrivingOf(const host::Ref<host::Button>& button) {
  host::Button* b = button.get();
  return b ? b->gameObject().GetComponent<host::DrivingControl>() : nullptr;
}

}  // namespace

void Tutorials::Bind(host::Binder<Tutorials>& b) {
  b.Instance("Instance", &Instance);
  b.Field("btns", &Tutorials::btns);
  b.Field("Fader", &Tutorials::Fader);
  b.Field("Text", &Tutorials::Text);
  b.Field("ButtonText", &Tutorials::ButtonText);
  b.Field("Hand", &Tutorials::Hand);
  b.Field("Tutorialz", &Tutorials::Tutorialz);
  b.Op("Tut", &Tutorials::Tut);
  b.Op("showtutorial", &Tutorials::showtutorial);
}

void Tutorials::Start() {
  Instance = this;
  if (Text && !ButtonText.empty()) Text->SetText(ButtonText[0]);
  activated_ = false;
}

void Tutorials::OnDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void Tutorials::Update() {
  if (activated_ || btns.empty()) return;
  host::Button* first = btns[0].get();
  if (!first || !first->gameObject().activeInHierarchy()) return;
  // Latched before deciding: the lesson is marked as had when it begins, so a second pass on the
  // next frame would read that mark and take the running lesson away.
  activated_ = true;
  host::PrefsStore& prefs = host::Prefs();
  const int had = prefs.GetInt(keys::Tutorial, 0);
  const int scheme = prefs.GetInt(keys::controls, 0);
  if (had == 0 && scheme == 0) {
    // Had from its start: a lesson left half-way is not given again.
    prefs.SetInt(keys::Tutorial, 1);
    count_ = 0;
    showtutorial();
  } else if (had == 1 || scheme != 0) {
    // When another scheme is the reason, the stored mark stays 0, so a later start under scheme 0
    // can still give the lesson.
    SetShown(Fader, false);
    gameObject().SetActive(false);
    SetShown(Tutorialz, false);
  }
}

void Tutorials::showtutorial() {
  if (count_ < 0 || count_ >= ButtonCount()) {
    host::Log("Tutorials: no button for step " + std::to_string(count_));
    return;
  }
  SetShown(Fader, true);
  // The control stays off after its step too, until Finish turns them all back on.
  if (host::DrivingControl* d = DrivingOf(btns[static_cast<std::size_t>(count_)]))
    d->enabled = false;
  if (host::Button* b = btns[static_cast<std::size_t>(count_)].get()) {
    // Held as a reference that is checked on each click, because the button may outlive the
    // lesson.
    host::Ref<Tutorials> self = this;
    // Stays attached after its step: pressing a taught button again moves the lesson on from
    // the step it has reached.
    b->AddListener([self] {
      if (Tutorials* t = self.get()) t->Advance();
    });
  }
}

// The count moves first, since NextButton and showtutorial read it as the step to present, while
// the step just taught is passed along. With four buttons, clicks take it to 1, 2 and 3, and the
// next one makes it 4 and finishes.
void Tutorials::Advance() {
  const int clicked = count_;
  count_ = clicked + 1;
  if (count_ < ButtonCount()) {
    NextButton(clicked);
    showtutorial();
  } else {
    Finish();
  }
}

void Tutorials::Tut() {
  SetShown(Fader, true);
  ++count_;
  if (count_ != ButtonCount() - 1) {
    NextButton(count_ - 1);
  } else {
    Finish();
  }
}

void Tutorials::NextButton(int taught) {
  const int n = ButtonCount();
  if (taught >= 0 && taught < n && count_ >= 0 && count_ < n) {
    host::Button* was = btns[static_cast<std::size_t>(taught)].get();
    host::Button* now = btns[static_cast<std::size_t>(count_)].get();
    if (was && now) {
      // Read before either move, because moving the taught button changes its index.
      const int place = was->gameObject().siblingIndex();
      was->gameObject().SetSiblingIndex(n);
      now->gameObject().SetSiblingIndex(place);
    }
  }
  if (Text && count_ >= 0 && count_ < static_cast<int>(ButtonText.size()))
    Text->SetText(ButtonText[static_cast<std::size_t>(count_)]);
  // Reaching step 2 hides hand 1 and shows hand 2. Nothing here switches hand 0 on, so the scene
  // decides how it starts. A list shorter than the buttons leaves later steps without a hand.
  const int hands = static_cast<int>(Hand.size());
  if (count_ - 1 >= 0 && count_ - 1 < hands)
    SetShown(Hand[static_cast<std::size_t>(count_ - 1)], false);
  if (count_ >= 0 && count_ < hands) SetShown(Hand[static_cast<std::size_t>(count_)], true);
}

void Tutorials::Finish() {
  SetShown(Fader, false);
  for (const host::Ref<host::Button>& b : btns)
    if (host::DrivingControl* d = DrivingOf(b)) d->enabled = true;
  SetShown(Tutorialz, false);
}

}  // namespace menus
