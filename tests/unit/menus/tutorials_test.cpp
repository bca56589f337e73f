// The driving lesson of the first level: when it starts, how a press or a "tutorial" volume moves
// it on, how the button being taught is brought above the fader, and how it ends.
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/components.h"
#include "host/vehicle.h"
#include "menus/tutorial_level.h"
#include "menus/tutorials.h"
#include "runtime/controls.h"
#include "tests/support/game_world.h"

namespace {

using host::DrivingInput;

// One step for each control. Buttons, drives, hands and lines all use the lesson's order, so index
// i means the same control in each, and kLines must have this many entries.
constexpr int kButtons = 4;

// The controls as the career scene lays them out: the three controls not taught first, the
// lesson's object, the lesson's root (fader, line, hands) at place 4 and the first control
// above it.
struct Lesson {
  host::GameObject* group = nullptr;
  std::vector<host::Button*> buttons;  // lesson order
  std::vector<host::DrivingControl*> drives;
  host::GameObject* lessonObject = nullptr;
  menus::Tutorials* tutorials = nullptr;
  host::GameObject* root = nullptr;
  host::GameObject* fader = nullptr;
  host::Text* text = nullptr;
  std::vector<host::GameObject*> hands;
};

const std::vector<std::string> kLines = {"left", "right", "brake", "pedal"};

class TutorialsTest : public test_support::GameWorld {
 protected:
  // A run on the lesson's scene; the controls are shown or not.
  void Make(bool controlsShown = true) {
    Start({{"Lesson", [this, controlsShown](runtime::World& w) { Build(w, controlsShown); }}});
  }

  void Build(runtime::World& w, bool controlsShown) {
    // Build runs once for each Make(), and hands is only appended to; without the reset, pointers
    // from an earlier run would stay at its front.
    lesson = {};
    lesson.group = w.CreateObject("Controllers", nullptr);
    lesson.group->SetActive(controlsShown);
    const char* names[kButtons] = {"SteerLeft", "SteerRight", "Brake", "Accelerate"};
    const DrivingInput inputs[kButtons] = {DrivingInput::SteerLeft, DrivingInput::SteerRight,
                                           DrivingInput::Brake, DrivingInput::Accelerate};
    // Sized up front because the controls are created out of lesson order and each is written to
    // its own index.
    lesson.buttons.resize(kButtons);
    lesson.drives.resize(kButtons);
    auto control = [&](int i) {
      host::GameObject* o = w.CreateObject(names[i], lesson.group);
      lesson.buttons[static_cast<std::size_t>(i)] = o->AddComponent<host::Button>();
      host::DrivingControl* d = o->AddComponent<host::DrivingControl>();
      d->input = inputs[i];
      lesson.drives[static_cast<std::size_t>(i)] = d;
    };
    // Creation order becomes sibling order: right 0, brake 1, pedal 2, the lesson's object 3, its
    // root 4, and left, created last, 5. The first control therefore starts right above the root,
    // where step 0 needs it.
    for (int i = 1; i < kButtons; ++i) control(i);
    lesson.lessonObject = w.CreateObject("Tutorials", lesson.group);
    lesson.root = w.CreateObject("Tutorialz", lesson.group);
    lesson.fader = w.CreateObject("Fader", lesson.root);
    // Off until the lesson starts, so an active fader is proof that it did.
    lesson.fader->SetActive(false);
    lesson.text = w.CreateObject("Instruction", lesson.root)->AddComponent<host::Text>();
    for (int i = 0; i < kButtons; ++i) {
      host::GameObject* hand = w.CreateObject("Hand" + std::to_string(i), lesson.root);
      hand->SetActive(i == 0);
      lesson.hands.push_back(hand);
    }
    control(0);
    // Added once every object it refers to exists, and linked at once, so the fields are complete
    // before a test runs its first frame.
    menus::Tutorials* t = lesson.lessonObject->AddComponent<menus::Tutorials>();
    for (host::Button* b : lesson.buttons) t->btns.emplace_back(b);
    t->Fader = lesson.fader;
    t->Text = lesson.text;
    t->ButtonText = kLines;
    for (host::GameObject* h : lesson.hands) t->Hand.emplace_back(h);
    t->Tutorialz = lesson.root;
    lesson.tutorials = t;
  }

  void Press(int i) {
    // A failed ASSERT leaves only this helper, so the calling test still carries on to its next
    // check.
    ASSERT_TRUE(runtime::PressButton(*world, *lesson.buttons[static_cast<std::size_t>(i)]));
  }
  // The index among the siblings; a higher one counts as above.
  int Place(const host::GameObject* o) const { return o->siblingIndex(); }
  int ButtonPlace(int i) const {
    return Place(&lesson.buttons[static_cast<std::size_t>(i)]->gameObject());
  }

  // The lesson shows step `step`: its line and hand, the fader, and its control right above
  // the lesson's root while every other control lies under it.
  void ExpectStep(int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(lesson.tutorials->count(), step);
    EXPECT_TRUE(lesson.fader->activeInHierarchy());
    EXPECT_TRUE(lesson.root->activeInHierarchy());
    EXPECT_EQ(lesson.text->text(), kLines[static_cast<std::size_t>(step)]);
    for (int i = 0; i < kButtons; ++i)
      EXPECT_EQ(lesson.hands[static_cast<std::size_t>(i)]->activeSelf(), i == step) << "hand " << i;
    // Read afresh and not taken as 4, because moving one sibling shifts the indexes of others.
    const int fader = Place(lesson.root);
    EXPECT_EQ(ButtonPlace(step), fader + 1);
    for (int i = 0; i < kButtons; ++i)
      if (i != step) {
        EXPECT_LT(ButtonPlace(i), fader) << "control " << i;
      }
  }
  void ExpectFinished() {
    // The fader is checked through the hierarchy, since hiding the root hides it whatever its own
    // flag says. The root is checked by its own flag, so a hidden parent cannot pass for a
    // finished lesson.
    EXPECT_FALSE(lesson.fader->activeInHierarchy());
    EXPECT_FALSE(lesson.root->activeSelf());
    for (int i = 0; i < kButtons; ++i)
      EXPECT_TRUE(lesson.drives[static_cast<std::size_t>(i)]->enabled) << "control " << i;
  }
  std::vector<bool> Driving() const {
    std::vector<bool> on;
    for (const host::DrivingControl* d : lesson.drives) on.push_back(d->enabled);
    return on;
  }

  Lesson lesson;
};

TEST_F(TutorialsTest, ClickPathTeachesEachControlInTurnAndEndsAfterTheFourthPress) {
  Make();
  Frames(1);
  // Stored when the lesson starts, not when it ends. A lesson left halfway thus counts as had, and
  // the next run skips it.
  EXPECT_EQ(prefs.GetInt(keys::Tutorial, -1), 1);
  ExpectStep(0);
  EXPECT_EQ(Driving(), (std::vector<bool>{false, true, true, true}));
  for (int press = 0; press < kButtons - 1; ++press) {
    Press(press);
    ExpectStep(press + 1);
    // The controls taught so far only click until the lesson is over.
    std::vector<bool> expected(kButtons, true);
    // Both the control just pressed and the one now being taught are off. After the first press
    // this gives false, false, true, true.
    for (int i = 0; i <= press + 1; ++i) expected[static_cast<std::size_t>(i)] = false;
    EXPECT_EQ(Driving(), expected);
  }
  Press(kButtons - 1);
  // The click path ends with the count at 4, one past the last index, because the last control is
  // taught and pressed too.
  EXPECT_EQ(lesson.tutorials->count(), kButtons);
  ExpectFinished();
}

// The count follows the number of presses, not which control was pressed. Three presses of the
// first control reach step 3, and one press of the second then ends the lesson, with brake and
// pedal never pressed.
TEST_F(TutorialsTest, PressingATaughtControlAgainMovesTheLessonOnOnceMore) {
  Make();
  Frames(1);
  Press(0);
  ExpectStep(1);
  Press(0);
  ExpectStep(2);
  // The one listener of each taught control: a third press of the first one is one more step.
  Press(0);
  ExpectStep(3);
  Press(1);
  ExpectFinished();
}

TEST_F(TutorialsTest, TriggerPathEndsWhenTheCountReachesTheLastControl) {
  Make();
  Frames(1);
  // Two calls show steps 1 and 2. The third brings the count to 3, the index of the last control,
  // and ends the lesson there, so step 3 is never shown on this path.
  for (int trigger = 1; trigger < kButtons - 1; ++trigger) {
    lesson.tutorials->Tut();
    ExpectStep(trigger);
    // A volume moves the lesson on without switching the control of its step off.
    EXPECT_EQ(Driving(), (std::vector<bool>{false, true, true, true}));
  }
  lesson.tutorials->Tut();
  EXPECT_EQ(lesson.tutorials->count(), kButtons - 1);
  // This also shows that the first control, off since the start, drives again.
  ExpectFinished();
}

TEST_F(TutorialsTest, StartsOnlyOnceTheFirstControlIsShown) {
  Make(/*controlsShown=*/false);
  Frames(3);
  EXPECT_FALSE(lesson.tutorials->activated());
  EXPECT_FALSE(prefs.HasKey(keys::Tutorial));
  // Checked by its own flag: the group is inactive here, so a check through the hierarchy would be
  // false even if the lesson had started.
  EXPECT_FALSE(lesson.fader->activeSelf());
  world->SetActive(lesson.group, true);
  Frames(1);
  EXPECT_TRUE(lesson.tutorials->activated());
  EXPECT_EQ(prefs.GetInt(keys::Tutorial, -1), 1);
  ExpectStep(0);
  // Decided once: hiding and showing the controls again starts nothing anew.
  Press(0);
  // The lesson is at step 1 by now, so a restart would show as a return to step 0.
  world->SetActive(lesson.group, false);
  world->SetActive(lesson.group, true);
  Frames(2);
  ExpectStep(1);
}

// A stored 1, or a scheme other than touch buttons, skips the lesson. With touch buttons, 0 or no
// key runs it, and an unknown value such as 5 neither runs it nor clears its objects away.
TEST_F(TutorialsTest, StoredProgressAndSchemeDecideWhetherTheLessonRuns) {
  enum class Outcome { Runs, Skipped, Untouched };
  struct Case {
    const char* name;
    int tutorial;  // -1: no key
    int controls;  // -1: no key
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"new device", -1, -1, Outcome::Runs},
      {"not had, touch buttons", 0, 0, Outcome::Runs},
      {"not had, tilt", 0, 1, Outcome::Skipped},
      {"not had, steering wheel", 0, 2, Outcome::Skipped},
      {"had, touch buttons", 1, 0, Outcome::Skipped},
      {"had, tilt", 1, 1, Outcome::Skipped},
      {"unknown progress, tilt", 5, 1, Outcome::Skipped},
      {"unknown progress, touch buttons", 5, 0, Outcome::Untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The earlier run ends before the store is replaced, so nothing of it can touch the next
    // case's prefs.
    End();
    prefs = runtime::MemoryPrefs{};
    if (c.tutorial >= 0) prefs.SetInt(keys::Tutorial, c.tutorial);
    if (c.controls >= 0) prefs.SetInt(keys::controls, c.controls);
    Make();
    Frames(2);
    // True for all three outcomes: it tells that the decision was made, not that the lesson runs.
    EXPECT_TRUE(lesson.tutorials->activated());
    switch (c.outcome) {
      case Outcome::Runs:
        EXPECT_EQ(prefs.GetInt(keys::Tutorial, -1), 1);
        ExpectStep(0);
        break;
      case Outcome::Skipped:
        // Skipping does not mark the lesson as had. After a skip for tilt the key is still 0, so a
        // later run with touch buttons would teach it.
        EXPECT_EQ(prefs.GetInt(keys::Tutorial, -1), c.tutorial);
        EXPECT_FALSE(lesson.fader->activeSelf());
        EXPECT_FALSE(lesson.lessonObject->activeSelf());
        EXPECT_FALSE(lesson.root->activeSelf());
        EXPECT_EQ(Driving(), std::vector<bool>(kButtons, true));
        break;
      // Nothing is taught here either, but unlike a skip the lesson's object and root stay active.
      case Outcome::Untouched:
        EXPECT_EQ(prefs.GetInt(keys::Tutorial, -1), c.tutorial);
        EXPECT_FALSE(lesson.fader->activeSelf());
        EXPECT_TRUE(lesson.lessonObject->activeSelf());
        EXPECT_TRUE(lesson.root->activeSelf());
        EXPECT_EQ(Driving(), std::vector<bool>(kButtons, true));
        break;
    }
  }
}

TEST_F(TutorialsTest, SiblingPlaceMovesAreClampedToTheFirstAndLastPlace) {
  Make();
  host::GameObject* left = &lesson.buttons[0]->gameObject();
  // The group has six children, so the last place is 5: a move to 99 ends there and a move to -3
  // ends at 0.
  const int last = lesson.group->childCount() - 1;
  ASSERT_EQ(Place(left), last);
  struct Case {
    int to, expected;
  };
  for (const Case& c : std::vector<Case>{{2, 2}, {0, 0}, {-3, 0}, {last, last}, {99, last}}) {
    left->SetSiblingIndex(c.to);
    EXPECT_EQ(Place(left), c.expected) << "to " << c.to;
    // The parent's own order must agree with the index the child reports.
    EXPECT_EQ(lesson.group->child(c.expected), left);
    EXPECT_EQ(lesson.group->childCount(), last + 1);
  }
}

// --------------------------------------------------------------------------- on the bus

class TutorialLevelTest : public TutorialsTest {
 protected:
  // The lesson's scene with a bus that carries the handler, and two volumes.
  void MakeWithBus() {
    Start({{"Lesson", [this](runtime::World& w) {
              Build(w, true);
              host::GameObject* bus = w.CreateObject("Bus", nullptr);
              handler = bus->AddComponent<menus::TutorialLevel>();
              // The order fixes the indexes used below: volumes[0] has the tag "tutorial" and
              // volumes[1] has "Stop".
              for (const char* tag : {"tutorial", "Stop"}) {
                host::GameObject* v = w.CreateObject(std::string(tag) + " volume", nullptr);
                v->SetTag(tag);
                host::Collider* c = v->AddComponent<host::Collider>();
                c->isTrigger = true;
                volumes.push_back(c);
              }
            }}});
  }
  menus::TutorialLevel* handler = nullptr;
  std::vector<host::Collider*> volumes;
};

TEST_F(TutorialLevelTest, ANewPlayerDrivesWithTheTouchButtons) {
  prefs.SetInt(keys::controls, 2);
  MakeWithBus();
  Frames(1);
  EXPECT_TRUE(handler->enabled());
  // The stored wheel gives way to touch buttons because the lesson skips itself under any other
  // scheme.
  EXPECT_EQ(prefs.GetInt(keys::controls, -1), 0);
}

TEST_F(TutorialLevelTest, APlayerWhoHadTheLessonKeepsTheSchemeAndTheHandlerIsOff) {
  prefs.SetInt(keys::Tutorial, 1);
  prefs.SetInt(keys::controls, 2);
  MakeWithBus();
  Frames(1);
  // The stored 1 is what turns the handler off, and the wheel setting of 2 is left as it was.
  EXPECT_FALSE(handler->enabled());
  EXPECT_EQ(prefs.GetInt(keys::controls, -1), 2);
}

TEST_F(TutorialLevelTest, EachTutorialVolumeMovesTheLessonOnOnceAndGoes) {
  MakeWithBus();
  Frames(1);
  ExpectStep(0);
  // The trigger is called directly, with no collision needed. The other tag goes first, while the
  // count is still 0, so a wrong match would show at once.
  handler->OnTriggerEnter(*volumes[1]);
  EXPECT_EQ(lesson.tutorials->count(), 0) << "a volume of another tag moved the lesson";
  EXPECT_TRUE(volumes[1]->gameObject().activeSelf());
  handler->OnTriggerEnter(*volumes[0]);
  ExpectStep(1);
  // The used volume is deactivated, which keeps the bus from setting it off a second time.
  EXPECT_FALSE(volumes[0]->gameObject().activeSelf());
}

}  // namespace
