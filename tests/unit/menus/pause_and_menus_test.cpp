// The pause controls, the ways out of a level, the settings a level scene starts with, the
// music tracks and the main menu's coin texts and daily-reward popup.
#include <string>
#include <vector>

#include "foundation/prefs_keys.h"
#include "host/prefs.h"
#include "nav_world.h"

namespace nav_test {
namespace {

// Drives the level's pause and exit controls, the settings applied when a level scene starts, the
// music list and the menu canvas, each on a hand-built scene. A test calls an operation and reads
// its direct effects at once, then runs a frame when it needs the scene change that the operation
// asked for. Scene builders overwrite the fixture's pointers each time a scene comes up, so
// objects of the scene being left must be read or copied first. Time scale and listener volume are
// global to the run, which is why several tests set them before loading a scene.
class Pause : public NavWorld {
 protected:
  void SetUp() override {
    NavWorld::SetUp();
    UseCareerLevel();
    Make();
    Frames(1);
    // The clocks sit on a switched-off object, so nothing else starts them. Unless they run here,
    // the pause test would find them stopped already.
    level.countdown->playfirst = true;
    level.stopwatch->playfirst = true;
  }
};

TEST_F(Pause, PauseFreezesBusAndClocksButNotTime) {
  ASSERT_TRUE(level.controls->CallOperation("pause"));
  EXPECT_EQ(level.bus->constraints, host::Constraints::FreezeAll);
  EXPECT_FALSE(level.countdown->playfirst);
  EXPECT_FALSE(level.stopwatch->playfirst);
  // Pausing holds the bus and the clocks one by one and leaves the time scale at 1; stop is the
  // operation that halts game time.
  EXPECT_EQ(host::Time::timeScale(), 1.0f);

  ASSERT_TRUE(level.controls->CallOperation("resume"));
  EXPECT_EQ(level.bus->constraints, host::Constraints::None);
  EXPECT_TRUE(level.countdown->playfirst);
  EXPECT_TRUE(level.stopwatch->playfirst);
}

TEST_F(Pause, StopHaltsGameTimeUntilResume) {
  ASSERT_TRUE(level.controls->CallOperation("stop"));
  EXPECT_TRUE(level.controls->ButtonSound->isPlaying());
  EXPECT_EQ(host::ListenerVolume(), 0.0f);
  // Lets the stop take hold for a frame before the reference time is read.
  Frames(1);
  const double stoppedAt = host::Time::time();
  Seconds(2);
  EXPECT_EQ(host::Time::time(), stoppedAt);

  level.controls->resume();
  Seconds(1);
  // Compared with a tolerance because the second is a sum of many frame steps.
  EXPECT_NEAR(host::Time::time(), stoppedAt + 1, 1e-6);
  // Only a new level scene brings the sound back.
  EXPECT_EQ(host::ListenerVolume(), 0.0f);
}

TEST_F(Pause, PauseWithoutBusOrClocksStillPauses) {
  // Takes away everything pause acts on: both clock instances are null and the bus is inactive.
  // Pause and resume must then pass over what they cannot find.
  actors::clock::_instance = nullptr;
  actors::Timer::instance = nullptr;
  level.bus->gameObject().SetActive(false);
  level.controls->pause();
  level.controls->resume();
  EXPECT_EQ(host::Time::timeScale(), 1.0f);
}

TEST_F(Pause, WaysOutOfTheLevel) {
  struct Case {
    const char* op;
    const char* scene;
    bool loadingScreen;
    int playedLevel;
    int fromMainMenu;
  };
  const std::vector<Case> cases = {
      {"home", "MainMenu", false, 0, 0},         {"MainMenu", "MainMenu", true, 0, 0},
      {"RestartLevel", "New City1", true, 0, 0}, {"NextLevel", "MainMenu", false, 1, 1},
      {"nextmission", "Start", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    // NextLevel writes 1 to both keys, so without this reset the nextmission row after it would
    // read those values instead of 0.
    prefs.SetInt(keys::PlayedLevel, 0);
    prefs.SetInt(keys::FromMainMenu, 0);
    Make();
    Frames(1);
    level.controls->stop();
    // Keeps the pointers of the level being left, because building another level scene overwrites
    // the fixture's copy. The loading screen is read below before the frame that changes the
    // scene.
    const CareerLevel before = level;
    ASSERT_TRUE(level.controls->CallOperation(c.op));
    EXPECT_EQ(before.loadingscreen->activeSelf(), c.loadingScreen);
    EXPECT_EQ(prefs.GetInt(keys::PlayedLevel), c.playedLevel);
    EXPECT_EQ(prefs.GetInt(keys::FromMainMenu), c.fromMainMenu);
    Frames(1);
    EXPECT_EQ(LoadedScenes().back(), c.scene);
    // The opening level plus one load; an operation that loaded twice would give 3.
    EXPECT_EQ(LoadedScenes().size(), 2u);
  }
}

TEST_F(Pause, LeavingTheStoppedLevelRestoresTime) {
  for (const char* op : {"home", "MainMenu", "RestartLevel"}) {
    SCOPED_TRACE(op);
    Make();
    Frames(1);
    level.controls->stop();
    level.controls->CallOperation(op);
    // Read without running a frame, so the operation itself must restore the scale and cannot
    // leave it to the next scene.
    EXPECT_EQ(host::Time::timeScale(), 1.0f);
  }
}

TEST_F(Pause, OnlyExistingManagersShowTheirLoadingScreen) {
  // Without a manager there is no loading screen to show, and the restart must still go through.
  career::GamePlayManager::Instance = nullptr;
  level.controls->RestartLevel();
  Frames(1);
  EXPECT_EQ(LoadedScenes().back(), "New City1");
}

class LevelStart : public NavWorld {};

TEST_F(LevelStart, SoundSettingSetsTheListenerVolume) {
  struct Case {
    const char* name;
    std::function<void(host::PrefsStore&)> store;
    float volume;
  };
  const std::vector<Case> cases = {
      {"absent", [](host::PrefsStore&) {}, 1.0f},
      // The slider writes a float, which a whole-number read does not see: sound stays on.
      {"slider at 0", [](host::PrefsStore& p) { p.SetFloat(keys::SoundOn, 0.0f); }, 1.0f},
      {"int 1", [](host::PrefsStore& p) { p.SetInt(keys::SoundOn, 1); }, 1.0f},
      {"int 0", [](host::PrefsStore& p) { p.SetInt(keys::SoundOn, 0); }, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime::MemoryPrefs fresh;
    // Each case needs an empty store, or the value saved by the case before it would still be
    // read.
    prefs = fresh;
    c.store(prefs);
    UseCareerLevel();
    Make(kFirstScene);
    // A volume that is neither 0 nor 1 shows that the level's start wrote the result. It is set in
    // the first scene, before the level loads.
    host::SetListenerVolume(0.4f);
    host::scenes::Load(kCareerScene);
    Frames(1);
    EXPECT_EQ(host::ListenerVolume(), c.volume);
  }
}

TEST_F(LevelStart, SavedControlSchemeApplies) {
  struct Case {
    int saved;
    host::ControllerType expected;
  };
  const std::vector<Case> cases = {
      {0, host::ControllerType::TouchButtons},
      {1, host::ControllerType::Tilt},
      {2, host::ControllerType::SteeringWheel},
      {3, host::ControllerType::Tilt},  // unknown: the package keeps its setting
      {-1, host::ControllerType::Tilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    prefs.SetInt(keys::controls, c.saved);
    UseCareerLevel();
    Make(kFirstScene);
    // Set before the level loads, so that saved values 0 and 2 have to change it while 3 and -1
    // have to leave it alone.
    host::vehicles::SetControllerType(host::ControllerType::Tilt);
    host::scenes::Load(kCareerScene);
    Frames(1);
    EXPECT_EQ(host::vehicles::GetControllerType(), c.expected);
  }
}

TEST_F(LevelStart, StoppedLevelRestartsWithSound) {
  UseCareerLevel();
  Make();
  Frames(1);
  level.controls->stop();
  level.controls->RestartLevel();
  Frames(1);
  // The stop left the volume at 0. The restarted level sets it from the saved sound setting, which
  // is absent here and counts as on.
  EXPECT_EQ(host::ListenerVolume(), 1.0f);
}

class Music : public NavWorld {
 protected:
  // The source and the tracks must be filled in before the next frame, when the handler starts and
  // takes its first clip.
  menus::SoundHandler* Handler(std::vector<std::string> tracks) {
    host::GameObject* o = world->CreateObject("Sounds", nullptr);
    music = o->AddComponent<host::AudioSource>();
    auto* h = o->AddComponent<menus::SoundHandler>();
    h->BGAudio = music;
    for (auto& t : tracks) h->BGSounds.push_back(host::AudioClip{t, 60});
    return h;
  }
  host::AudioSource* music = nullptr;
};

TEST_F(Music, TracksCycleInListOrder) {
  Make(kFirstScene);
  menus::SoundHandler* h = Handler({"track0", "track1", "track2"});
  Frames(1);
  EXPECT_EQ(menus::SoundHandler::ins.get(), h);
  EXPECT_EQ(music->clip.name, "track0");
  std::vector<std::string> played;
  // Playback begins on track0, so the four changes give track1, track2, back to track0, then
  // track1.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(h->CallOperation("ChangeBGSound"));
    played.push_back(music->clip.name);
  }
  EXPECT_EQ(played, (std::vector<std::string>{"track1", "track2", "track0", "track1"}));
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 0.3f);
}

TEST_F(Music, NoTracksLeavesTheMusicWithoutAClip) {
  Make(kFirstScene);
  menus::SoundHandler* h = Handler({});
  Frames(1);
  // With an empty list there is no next index to wrap to, so the change must leave the clip empty
  // and the source silent.
  h->ChangeBGSound();
  EXPECT_TRUE(music->clip.empty());
  EXPECT_FALSE(music->isPlaying());
}

class MainMenuCanvas : public NavWorld {
 protected:
  void SetUp() override {
    NavWorld::SetUp();
    UseCareerLevel();
    // Runs on each load of the menu and points popup, panel, mainCanvas and texts at the new
    // objects.
    buildMenu = [this](runtime::World& w) {
      host::GameObject* canvas = w.CreateObject("MenuCanvas", nullptr);
      popup = w.CreateObject("DailyReward", canvas);
      popup->SetActive(false);
      panel = w.CreateObject("DailyRewardPannle", canvas);
      panel->SetActive(false);
      mainCanvas = canvas->AddComponent<menus::MainCanvas>();
      mainCanvas->DailyReward = popup;
      mainCanvas->DailyRewardPannle = panel;
      // The list is appended to, so without clearing it texts[0] to texts[3] would be the previous
      // menu's texts on a second visit.
      texts.clear();
      for (const char* name : {"Coinsshow", "Coinsmode", "CoinsReward", "CoinLevelSelection"})
        texts.push_back(w.CreateObject(name, canvas)->AddComponent<host::Text>());
      mainCanvas->Coinsshow = texts[0];
      mainCanvas->Coinsmode = texts[1];
      mainCanvas->CoinsReward = texts[2];
      mainCanvas->CoinLevelSelection = texts[3];
    };
  }
  host::GameObject* popup = nullptr;
  host::GameObject* panel = nullptr;
  menus::MainCanvas* mainCanvas = nullptr;
  std::vector<host::Text*> texts;
};

TEST_F(MainMenuCanvas, DailyRewardOpensOnTheFirstVisitOfARunOnly) {
  Make(kMainMenu);
  Frames(1);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(panel->activeSelf());

  // Leaves and returns by loading scenes within the same run. Calling Make again would begin a new
  // run, in which the popup is due once more.
  host::scenes::Load(kCareerScene);
  Frames(1);
  host::scenes::Load(kMainMenu);
  Frames(2);
  EXPECT_EQ(menus::MainCanvas::Instance.get(), mainCanvas);
  EXPECT_FALSE(popup->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(MainMenuCanvas, CoinTextsShowTheBalance) {
  prefs.SetInt(keys::coinAmount, 2500);
  Make(kMainMenu);
  Frames(1);
  ASSERT_TRUE(mainCanvas->CallOperation("showCoinsUpdate"));
  for (host::Text* t : texts) EXPECT_EQ(t->text(), "2500");
}

}  // namespace
}  // namespace nav_test
