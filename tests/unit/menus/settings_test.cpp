// The settings panel: the music and sound sliders, the control scheme buttons and what the panel
// applies each time it opens in the main menu, a career level or another level scene.
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/bindings.h"
#include "host/prefs.h"
#include "host/vehicle.h"
#include "menus/register_settings.h"
#include "menus/slider_settings.h"
#include "nav_world.h"
#include "runtime/controls.h"

namespace nav_test {
namespace {

// The main menu's controller, present only so that the panel can tell it is in the menu.
class MenuControllerStandIn : public host::BehaviourOf<MenuControllerStandIn> {
 public:
  static constexpr std::string_view kClassName = "PopUpMenus";
  // Nothing is bound because no test calls an operation or sets a field on it.
  static void Bind(host::Binder<MenuControllerStandIn>&) {}
};

// The panel's objects in one scene.
struct Panel {
  // Plain pointers into the world of the current run; the scene builder in MakeIn replaces the
  // whole struct each time it runs.
  host::GameObject* object = nullptr;
  menus::SliderSettings* settings = nullptr;
  host::AudioSource* music = nullptr;
  host::AudioSource* sound = nullptr;
  host::Slider* musicSlider = nullptr;
  host::Slider* soundSlider = nullptr;
};

// A closed panel whose sliders call its handlers, as the scenes bind them.
Panel BuildPanel(runtime::World& w, host::AudioSource* music) {
  Panel p;
  p.object = w.CreateObject("Settings", nullptr);
  // Made inactive before the component goes on, so the panel is closed while its fields and
  // bindings are still being filled in. Open() activates it with all of them set.
  p.object->SetActive(false);
  p.settings = p.object->AddComponent<menus::SliderSettings>();
  // Both audio sources sit on root objects outside the panel, so closing the panel does not
  // deactivate them.
  p.music = music ? music : w.CreateObject("Music", nullptr)->AddComponent<host::AudioSource>();
  p.sound = w.CreateObject("Sound", nullptr)->AddComponent<host::AudioSource>();
  p.musicSlider = w.CreateObject("M_Slider", p.object)->AddComponent<host::Slider>();
  p.soundSlider = w.CreateObject("S_Slider", p.object)->AddComponent<host::Slider>();
  // The target is given by object id, class name and operation name, so a renamed operation shows
  // up when the tests run and not when they compile.
  p.musicSlider->onValueChangedBindings.push_back(
      {p.object->id(), "SliderSettings", "OnMusicSliderValueChange", {}});
  p.soundSlider->onValueChangedBindings.push_back(
      {p.object->id(), "SliderSettings", "OnSoundSliderValueChange", {}});
  p.settings->Music = p.music;
  p.settings->Sound = p.sound;
  p.settings->M_Slider = p.musicSlider;
  p.settings->S_Slider = p.soundSlider;
  return p;
}

class Settings : public NavWorld {
 protected:
  enum class Where { Menu, Career, OtherLevel, MenuAndCareer };

  // A run that opens on a scene with the closed panel in it.
  void MakeIn(Where where) {
    // The builder runs after this function has handed it over, so the variant is captured by
    // value.
    buildMenu = [this, where](runtime::World& w) {
      if (where == Where::Menu || where == Where::MenuAndCareer)
        w.CreateObject("PopUps", nullptr)->AddComponent<MenuControllerStandIn>();
      if (where == Where::MenuAndCareer || where == Where::Career) {
        host::GameObject* managers = w.CreateObject("Managers", nullptr);
        // The tests need the manager to exist, not a level in play: its object stays inactive and
        // Instance is set by hand.
        managers->SetActive(false);
        career::GamePlayManager::Instance = managers->AddComponent<career::GamePlayManager>();
      }
      panel = BuildPanel(w, nullptr);
    };
    // All four variants load as kMainMenu. What sets them apart is the objects built above, so
    // OtherLevel simply has neither the menu controller nor the career manager.
    Make(kMainMenu);
    Frames(1);
  }
  void Open() { world->SetActive(panel.object, true); }
  void Close() { world->SetActive(panel.object, false); }
  // Goes through the runtime's slider move and not straight to the handler, so the bindings made
  // in BuildPanel are tested as well.
  void Move(host::Slider* slider, float value) { runtime::MoveSlider(*world, *slider, value); }

  Panel panel;
};

TEST_F(Settings, MusicSliderPlaysAtHalfAndReopensAtMenuVolume) {
  MakeIn(Where::Menu);
  Open();
  EXPECT_FLOAT_EQ(panel.music->volume, 0.5f);

  Move(panel.musicSlider, 0.6f);
  // The music plays at half the slider: 0.6 * 0.5 = 0.3. The key keeps the slider's own 0.6; if it
  // held the volume, the level would halve at each reopening.
  EXPECT_FLOAT_EQ(panel.music->volume, 0.3f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::MusicOn, -1), 0.6f);

  Close();
  Open();
  EXPECT_FLOAT_EQ(panel.musicSlider->value(), 0.6f);
  // The stored 0.6 would give 0.3, yet the menu's fixed 0.5 wins. Restoring the slider can run its
  // handler, so the fixed volume has to be applied after that.
  EXPECT_FLOAT_EQ(panel.music->volume, 0.5f);
  EXPECT_EQ(menus::SliderSettings::instance.get(), panel.settings);
}

// With 0.8 stored, half is 0.4, and only the scene with neither object plays at that. The menu
// gets 0.5 and a career manager 0.3, which wins when both are present. Sound has no such rule:
// 0.25 is both its slider value and its volume.
TEST_F(Settings, OpeningSetsTheMusicBySceneWhateverTheStoredLevel) {
  struct Case {
    const char* name;
    Where where;
    float volume;
  };
  // Elsewhere the stored level reaches the music through the slider's handler.
  const std::vector<Case> cases = {
      {"menu", Where::Menu, 0.5f},
      {"career level", Where::Career, 0.3f},
      {"menu and career manager", Where::MenuAndCareer, 0.3f},
      {"other level", Where::OtherLevel, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.SetFloat(keys::MusicOn, 0.8f);
    prefs.SetFloat(keys::SoundOn, 0.25f);
    MakeIn(c.where);
    Open();
    EXPECT_FLOAT_EQ(panel.musicSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(panel.music->volume, c.volume);
    EXPECT_FLOAT_EQ(panel.soundSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(panel.sound->volume, 0.25f);
    // Opening must not write the scene's volume back over the player's level.
    EXPECT_FLOAT_EQ(prefs.GetFloat(keys::MusicOn, -1), 0.8f);
  }
}

// With no keys stored both sliders fall back to 1, which gives music 1 * 0.5 = 0.5 and sound 1.
TEST_F(Settings, NewDeviceOpensWithFullSliders) {
  MakeIn(Where::OtherLevel);
  Open();
  EXPECT_FLOAT_EQ(panel.musicSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel.soundSlider->value(), 1.0f);
  EXPECT_FLOAT_EQ(panel.music->volume, 0.5f);
  EXPECT_FLOAT_EQ(panel.sound->volume, 1.0f);
  EXPECT_EQ(host::vehicles::GetControllerType(), host::ControllerType::TouchButtons);
}

TEST_F(Settings, SoundSliderAtZeroSilencesAndStoresAFloat) {
  MakeIn(Where::Menu);
  Open();
  Move(panel.soundSlider, 0.0f);
  EXPECT_FLOAT_EQ(panel.sound->volume, 0.0f);
  EXPECT_TRUE(prefs.HasKey(keys::SoundOn));
  // The default of -1 keeps a stored 0 apart from a value that is missing.
  EXPECT_FLOAT_EQ(prefs.GetFloat(keys::SoundOn, -1), 0.0f);
  // Held as a float: a whole-number read gives its default.
  EXPECT_EQ(prefs.GetInt(keys::SoundOn, 7), 7);
  // The music is another source.
  EXPECT_FLOAT_EQ(panel.music->volume, 0.5f);
}

TEST_F(Settings, SchemeButtonsSwitchAtOnceAndStore) {
  struct Case {
    int index;
    host::ControllerType expected;
    int stored;
  };
  // Unknown indexes change nothing; the package and the key keep what they had.
  const std::vector<Case> cases = {
      {0, host::ControllerType::TouchButtons, 0},  {1, host::ControllerType::Tilt, 1},
      {2, host::ControllerType::SteeringWheel, 2}, {3, host::ControllerType::Tilt, 9},
      {-1, host::ControllerType::Tilt, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // No button stores 9, so a key still at 9 shows that nothing was written.
    prefs.SetInt(keys::controls, 9);
    MakeIn(Where::Menu);
    Open();
    // Set after opening, since opening applies the stored scheme. For index 1 the scheme is Tilt
    // already, so there the stored 1 is what shows that the switch ran.
    host::vehicles::SetControllerType(host::ControllerType::Tilt);
    // True is expected for the unknown indexes too: the result does not tell whether the index was
    // accepted.
    ASSERT_TRUE(
        panel.settings->CallOperation("SetMobileController", {host::ArgKind::Int, c.index, {}}));
    EXPECT_EQ(host::vehicles::GetControllerType(), c.expected);
    EXPECT_EQ(prefs.GetInt(keys::controls, -5), c.stored);
  }
}

TEST_F(Settings, SteeringWheelChosenInTheMenuDrivesTheNextLevel) {
  MakeIn(Where::Menu);
  Open();
  panel.settings->SetMobileController(2);
  EXPECT_EQ(host::vehicles::GetControllerType(), host::ControllerType::SteeringWheel);

  UseCareerLevel();
  // Moved away from the wheel first, so that the wheel seen after the load can only come from the
  // stored choice.
  host::vehicles::SetControllerType(host::ControllerType::TouchButtons);
  host::scenes::Load(kCareerScene);
  Frames(1);
  EXPECT_EQ(host::vehicles::GetControllerType(), host::ControllerType::SteeringWheel);
}

TEST_F(Settings, OpeningAppliesTheStoredScheme) {
  struct Case {
    int saved;
    host::ControllerType expected;
  };
  const std::vector<Case> cases = {
      {0, host::ControllerType::TouchButtons},
      {1, host::ControllerType::Tilt},
      {2, host::ControllerType::SteeringWheel},
      {3, host::ControllerType::Tilt},  // unknown: the package keeps its setting
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    prefs.SetInt(keys::controls, c.saved);
    MakeIn(Where::Menu);
    // Set between the start of the run and the opening, so that an unknown saved value is seen to
    // leave Tilt in place.
    host::vehicles::SetControllerType(host::ControllerType::Tilt);
    Open();
    EXPECT_EQ(host::vehicles::GetControllerType(), c.expected);
  }
}

// The lookups go by string. Two of the operations are the ones BuildPanel binds the sliders to.
TEST(SettingsRegistration, ClassOperationsAndInstanceByName) {
  host::ClassRegistry registry;
  menus::RegisterSettingsClasses(registry);
  const host::ClassInfo* info = registry.Find("SliderSettings");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->instanceName, "instance");
  for (const char* op :
       {"SetMobileController", "OnMusicSliderValueChange", "OnSoundSliderValueChange"})
    EXPECT_NE(info->FindOp(op), nullptr) << op;
  for (const char* field : {"Music", "Sound", "M_Slider", "S_Slider"})
    EXPECT_NE(info->FindField(field), nullptr) << field;
}

}  // namespace
}  // namespace nav_test
