/*
 * Runs one career level from loading to driving. Start picks the level and the bus from the stored
 * preferences, LevelHandler puts both into the scene, and a sequence then waits out the loading
 * screen, plays the intro and starts the briefing. After that the class mostly answers calls bound
 * by name: the info panel, the paid helps, music and links. Level_Index selects the table row
 * behind most of these choices, so it has to be current before anything reads it. The sequences
 * share loading_ and briefingRun_, which let a skip or a restart take over from one already
 * running.
 */
#include "career/game_play_manager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "actors/clock.h"
#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "actors/toll_barrier.h"
#include "career/level_tables.h"
#include "career/rank.h"
#include "career/trigger_enter.h"
#include "foundation/load_bar.h"
#include "foundation/prefs_keys.h"
#include "foundation/progress.h"
#include "host/device.h"
#include "host/driving.h"
#include "host/log.h"
#include "host/prefs.h"
#include "host/time.h"
#include "host/vehicle.h"
#include "menus/sound_handler.h"
#include "services/admob_manager.h"
#include "services/analytics_events.h"

namespace career {

namespace {

// Shows or hides an object the scene may leave unset: a missing one is logged and skipped, so
// that one absent panel does not stop the rest of the level from being built.
void SetShown(const host::Ref<host::GameObject>& object, bool shown, std::string_view field) {
  if (host::GameObject* o = object.get()) {
    o->SetActive(shown);
  } else {
    host::Log(std::string("GamePlayManager: ") + std::string(field) + " is not set");
  }
}

void SetText(const host::Ref<host::Text>& text, std::string_view value, std::string_view field) {
  if (host::Text* t = text.get()) {
    t->SetText(value);
  } else {
    host::Log(std::string("GamePlayManager: ") + std::string(field) + " is not set");
  }
}

// The # turns the member's name into the text used in the log: SHOW(Info_Box) becomes
// SetShown(Info_Box, true, "Info_Box"). They work only inside the manager's own methods, where the
// bare field name can be resolved.
#define SHOW(field) SetShown(field, true, #field)
#define HIDE(field) SetShown(field, false, #field)
#define WRITE(field, value) SetText(field, value, #field)

// The level to build: "Level_Number", or level 0 when the number names no career level (it
// reaches 20 once every level is completed). Level 0 is then written back, so that the clock,
// the loading text and the next-level button all agree with what is played.
int LevelToPlay() {
  int level = host::Prefs().GetInt(keys::Level_Number, 0);
  if (level < 0 || level >= levels::kLevelCount) {
    // Because 0 is stored right after this, the later calls from Start and LevelHandler find a
    // valid number and do not log it again.
    host::Log("GamePlayManager: no career level " + std::to_string(level) + ", playing level 0");
    level = 0;
    host::Prefs().SetInt(keys::Level_Number, level);
  }
  return level;
}

// Falls back to row 0, so callers can read the result without a test. It relies on the table
// having a row 0, and returns a copy.
levels::LevelRow RowOf(int level) {
  auto row = levels::Row(level);
  return row ? *row : *levels::Row(0);
}

void SetBusDrag(float drag) {
  if (host::RigidBody* body = host::vehicles::FindVehicleBody()) body->drag = drag;
}

// Reads the stored number and not Level_Index, so Loadbar names the level stored at that moment. A
// stored 0 reads "Level 1".
std::string LevelCaption() {
  // Shown as index + 1, in a wider type so that no stored number overflows it.
  return "Level " +
         std::to_string(static_cast<long long>(host::Prefs().GetInt(keys::Level_Number, 0)) + 1);
}

}  // namespace

// Ties the members to the names by which data and other code reach them. The strings matter beyond
// this method: Invoke and CancelInvoke below pass "UIcontroller" and "Play", so renaming one of
// these means changing both places.
void GamePlayManager::Bind(host::Binder<GamePlayManager>& b) {
  b.Field("Missions", &GamePlayManager::Missions);
  b.Field("PlayerPosition", &GamePlayManager::PlayerPosition);
  b.Field("buses", &GamePlayManager::buses);

  b.Field("Level_Index", &GamePlayManager::Level_Index);
  b.Field("BusIndex", &GamePlayManager::BusIndex);
  b.Field("BusNo", &GamePlayManager::BusNo);
  b.Field("coinAmount", &GamePlayManager::coinAmount);
  b.Field("isfuelincrese", &GamePlayManager::isfuelincrese);
  b.Field("currentvalue", &GamePlayManager::currentvalue);
  b.Field("levelPrefab", &GamePlayManager::levelPrefab);
  b.Field("playerPrefab", &GamePlayManager::playerPrefab);
  b.Field("BusCam", &GamePlayManager::BusCam);
  b.Field("CutScene", &GamePlayManager::CutScene);
  b.Field("AccidentBus", &GamePlayManager::AccidentBus);

  b.Field("loadingscreen", &GamePlayManager::loadingscreen);
  b.Field("loading_level", &GamePlayManager::loading_level);
  b.Field("loadingbar", &GamePlayManager::loadingbar);
  b.Field("objective", &GamePlayManager::objective);
  b.Field("Boxtext", &GamePlayManager::Boxtext);
  b.Field("Information", &GamePlayManager::Information);
  b.Field("Info_Box", &GamePlayManager::Info_Box);
  b.Field("InfoYes", &GamePlayManager::InfoYes);
  b.Field("InfoNo", &GamePlayManager::InfoNo);
  b.Field("CLK", &GamePlayManager::CLK);
  b.Field("SkipCutScene", &GamePlayManager::SkipCutScene);
  b.Field("Engine", &GamePlayManager::Engine);
  b.Field("AdLoadingScreen", &GamePlayManager::AdLoadingScreen);
  b.Field("controllers", &GamePlayManager::controllers);
  b.Field("SpeedMeter", &GamePlayManager::SpeedMeter);
  b.Field("coinScore", &GamePlayManager::coinScore);
  b.Field("Coins", &GamePlayManager::Coins);
  b.Field("checkpoint", &GamePlayManager::checkpoint);
  b.Field("checkpointScore", &GamePlayManager::checkpointScore);
  b.Field("LimitUI", &GamePlayManager::LimitUI);
  b.Field("Transport2", &GamePlayManager::Transport2);
  b.Field("TollTaxBtn", &GamePlayManager::TollTaxBtn);
  b.Field("PaidFuelbutton", &GamePlayManager::PaidFuelbutton);
  b.Field("Pbutton", &GamePlayManager::Pbutton);
  b.Field("Reward", &GamePlayManager::Reward);
  b.Field("Pick_Drop_fader", &GamePlayManager::Pick_Drop_fader);
  b.Field("skyboxSimple", &GamePlayManager::skyboxSimple);
  b.Field("skyboxRain", &GamePlayManager::skyboxRain);
  b.Field("lightColor", &GamePlayManager::lightColor);
  b.Field("Rain", &GamePlayManager::Rain);

  b.Field("DriveCamera", &GamePlayManager::DriveCamera);
  b.Field("fade", &GamePlayManager::fade);
  b.Field("fadeCS", &GamePlayManager::fadeCS);
  b.Field("slider", &GamePlayManager::slider);
  b.Field("FuelPopup", &GamePlayManager::FuelPopup);
  b.Field("fuelconversation", &GamePlayManager::fuelconversation);
  b.Field("CoinAmountOnFuel", &GamePlayManager::CoinAmountOnFuel);
  b.Field("CoinsAmountOnFuel2", &GamePlayManager::CoinsAmountOnFuel2);
  b.Field("CoinAmountOnPuncture", &GamePlayManager::CoinAmountOnPuncture);
  b.Field("CoinAmountOnTollTax", &GamePlayManager::CoinAmountOnTollTax);
  b.Field("SpeedCamera", &GamePlayManager::SpeedCamera);
  b.Field("OverSpeedC", &GamePlayManager::OverSpeedC);
  b.Field("Snap", &GamePlayManager::Snap);
  b.Field("TrainTrack", &GamePlayManager::TrainTrack);
  b.Field("Waterdrop", &GamePlayManager::Waterdrop);
  b.Field("MinorAccident", &GamePlayManager::MinorAccident);
  b.Field("ACtext", &GamePlayManager::ACtext);
  b.Field("DrinkText", &GamePlayManager::DrinkText);
  b.Field("comp", &GamePlayManager::comp);
  b.Field("coinText", &GamePlayManager::coinText);
  b.Field("Fail", &GamePlayManager::Fail);
  b.Field("PromoGameA", &GamePlayManager::PromoGameA);
  b.Field("PromoGameB", &GamePlayManager::PromoGameB);

  b.Op("LevelHandler", &GamePlayManager::LevelHandler);
  b.Op("AssignInfo", &GamePlayManager::AssignInfo);
  b.Op("ShowCutScene", &GamePlayManager::ShowCutScene);
  b.Op("skipCutScene", &GamePlayManager::skipCutScene);
  b.Op("startTimer", &GamePlayManager::startTimer);
  b.Op("StartGamePlay", &GamePlayManager::StartGamePlay);
  b.Op("Obj", &GamePlayManager::Obj);
  b.Op("UIcontroller", &GamePlayManager::UIcontroller);
  b.Op("CheckInfo", &GamePlayManager::CheckInfo);
  b.Op("DisableYes", &GamePlayManager::DisableYes);
  b.Op("DisableNO", &GamePlayManager::DisableNO);
  b.Op("StartFuelFilling", &GamePlayManager::StartFuelFilling);
  b.Op("paidRepair", &GamePlayManager::paidRepair);
  b.Op("pauseFuel", &GamePlayManager::pauseFuel);
  b.Op("resumeFuel", &GamePlayManager::resumeFuel);
  b.Op("TryIt", &GamePlayManager::TryIt);
  b.Op("Music", &GamePlayManager::Music);
  b.Op("Play", &GamePlayManager::Play);
  b.Op("Loadbar", &GamePlayManager::Loadbar);
  b.Op("Reset", &GamePlayManager::Reset);
  b.Op("Resetrigidbody", &GamePlayManager::Resetrigidbody);
  b.Op("OldBus", &GamePlayManager::OldBus);
  b.Op("linkPromoGameA", &GamePlayManager::linkPromoGameA);
  b.Op("linkPromoGameB", &GamePlayManager::linkPromoGameB);
  b.Op("RainnyDay", &GamePlayManager::RainnyDay);
  b.Op("objectext", &GamePlayManager::objectext);
  b.Op("ShowObj2", &GamePlayManager::ShowObj2);
  b.Instance("Instance", &Instance);
}

// ------------------------------------------------------------------------------ lifecycle

void GamePlayManager::Awake() {
  // pauseFuel can leave time standing at 0. Without this reset, a level begun after such a pause
  // would not move.
  host::Time::SetTimeScale(1);
  Instance = this;
  // Start publishes the same objects again, and OnDestroy withdraws them.
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());
  host::vehicles::SetMobileController(true);
  host::SetLogEnabled(false);
  // Known from the wake on, so that the level's actors see it whichever starts first.
  Level_Index = LevelToPlay();
}

void GamePlayManager::Start() {
  HIDE(Pick_Drop_fader);
  Instance = this;
  host::driving::Publish(*this, DriveCamera.get(), controllers.get());

  Level_Index = LevelToPlay();
  host::Prefs().SetInt(keys::Current_Level, Level_Index);

  // The sky is set globally, so the plain sky and the grey light are put back here to undo what
  // RainnyDay did in an earlier level.
  host::SetSkyMaterial(skyboxSimple);
  if (lightColor) lightColor->color = host::Color{0.5f, 0.5f, 0.5f, 1};

  HIDE(checkpoint);
  host::GetDevice().SetSleepTimeout(host::kSleepNever);

  // 0 means the info panel is closed, so the first CheckInfo of the level opens it.
  host::Prefs().SetInt(keys::Information_No, 0);
  WRITE(loading_level, LevelCaption());

  // The balance is written at the start only on levels that offer a paid help; Pay rewrites it
  // after a purchase.
  if (RowOf(Level_Index).help != levels::PaidHelp::None)
    WRITE(coinScore, std::to_string(host::Prefs().GetInt(keys::coinAmount, 0)));

  // Must be read before LevelHandler, which picks the bus template by BusIndex. The number is
  // stored unchecked here and tested there.
  BusIndex = BusNo = host::Prefs().GetInt(keys::SelectedBus, 0);

  LevelHandler();

  if (Rank* rank = Rank::instance.get())
    rank->StartAnalytics();
  else
    host::Log("GamePlayManager: no career rank to report the level start to");
}

void GamePlayManager::Update() {
  host::VehicleController* bus = host::vehicles::ActivePlayerVehicle();
  if (!bus) return;
  // Nearest whole number, halves to the even neighbour.
  int speed = static_cast<int>(std::lrint(bus->speedKmh()));
  // The text is touched only when the rounded speed changes: 50.5 rounds to 50 and 51.5 to 52, so
  // small changes often cost nothing. With no meter set, the method leaves before shownSpeed_ is
  // updated, so the speed is still written once a meter appears.
  if (speed == shownSpeed_ || !SpeedMeter) return;
  shownSpeed_ = speed;
  // The longest 32-bit number, "-2147483648", takes 11 characters, so the conversion always fits
  // and its error code needs no test.
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof digits, speed);
  // The string is a member so that its storage is reused from one change to the next.
  speedText_.assign(digits, result.ptr);
  SpeedMeter->SetText(speedText_);
}

void GamePlayManager::OnDestroy() {
  // A newer manager may have put itself into Instance before this one is destroyed; clearing it
  // without the test would wipe out the newer one.
  if (Instance.get() == this) Instance.reset();
  host::driving::Withdraw(*this);
}

// ------------------------------------------------------------------------------ building the level

void GamePlayManager::LevelHandler() {
  Level_Index = LevelToPlay();
  auto level = static_cast<std::size_t>(Level_Index);

  int bus = BusIndex;
  // The sign is tested before the cast, which would turn a negative number into a huge one. With 5
  // templates, a stored bus 7 falls back to bus 0, and so does an empty slot.
  if (bus < 0 || static_cast<std::size_t>(bus) >= buses.size() ||
      !buses[static_cast<std::size_t>(bus)]) {
    host::Log("GamePlayManager: no template for bus " + std::to_string(bus) + ", using bus 0");
    bus = 0;
  }
  host::GameObject* start = level < PlayerPosition.size() ? PlayerPosition[level].get() : nullptr;
  // Tests the bus again because the fallback may fail too, when the list is empty or slot 0 is
  // unset. The level is still built below without a bus.
  if (!start || static_cast<std::size_t>(bus) >= buses.size() ||
      !buses[static_cast<std::size_t>(bus)]) {
    host::Log("GamePlayManager: no bus or start point for level " + std::to_string(Level_Index));
  } else {
    // The start point's local pose is used as the bus's world pose.
    playerPrefab =
        host::Instantiate(*buses[static_cast<std::size_t>(bus)], start->transform().localPosition(),
                          start->transform().localRotation());
    // The map may not have registered itself yet when the level is built, so the scene is searched
    // as a second try.
    actors::MiniMap* map = actors::MiniMap::Instance.get();
    if (!map) map = host::FindObjectOfType<actors::MiniMap>();
    if (map) {
      map->Player = playerPrefab;
      host::driving::MarkOverviewCamera(map->gameObject());
    }
    // The cameras are found by their place in the bus template: child 2 here, child 0 for the
    // pick-up intro. Every bus template must keep that order.
    BusCam = playerPrefab->child(2);
  }

  if (level >= Missions.size() || !Missions[level]) {
    host::Log("GamePlayManager: no template for level " + std::to_string(Level_Index));
  } else {
    levelPrefab = host::Instantiate(*Missions[level]);
  }

  // Looked up after the level is instantiated, so that a cut-scene belonging to the level template
  // can be found. It stays hidden until the loading wait is over, and a null result later sends
  // the sequence to skipCutScene.
  CutScene = host::Find("CutScene");
  if (CutScene) {
    HIDE(SkipCutScene);
    CutScene->SetActive(false);
    HIDE(Engine);
  }

  AssignInfo();
  ShowCutScene();
}

void GamePlayManager::AssignInfo() {
  if (!Information) {
    host::Log("GamePlayManager: Information is not set");
    return;
  }
  std::string line;
  // Uses the row itself and not RowOf, so a level without a row gets an empty text instead of
  // level 0's.
  if (auto row = levels::Row(Level_Index))
    for (std::string_view piece : row->info) line += piece;
  Information->SetText(line);
}

// ------------------------------------------------------------------------------ the intro

void GamePlayManager::ShowCutScene() {
  // Set before the sequence starts, so that a skip during the loading wait knows it has to end the
  // loading itself.
  loading_ = true;
  StartSequence(ShowCutSceneSequence());
}

// Reached from the intro sequence or from an early skip, whichever comes first. The accident bus
// is looked up and hidden here; skipCutScene and StartGamePlay show it again.
void GamePlayManager::EndLoading() {
  loading_ = false;
  HIDE(loadingscreen);
  AccidentBus = host::Find("AccidentBus");
  if (AccidentBus) AccidentBus->SetActive(false);
}

host::Sequence GamePlayManager::ShowCutSceneSequence() {
  co_await host::WaitForSeconds(kLoadingSeconds);

  EndLoading();

  // Without a cut-scene, the skip path does the rest. It stops all sequences, this one included,
  // so nothing may be added between that call and the return.
  if (!CutScene) {
    skipCutScene();
    co_return;
  }
  CutScene->SetActive(true);

  // A copy that lives in the sequence's own frame, so it stays the same across the waits even if
  // Level_Index changes meanwhile.
  const levels::LevelRow row = RowOf(Level_Index);
  switch (row.intro) {
    case levels::IntroKind::PickUpCam: {
      host::Ref<host::GameObject> cam = playerPrefab ? playerPrefab->child(0) : nullptr;
      SetShown(cam, true, "the bus's pick-up camera");
      co_await host::WaitForSeconds(row.introTime);
      SetShown(cam, false, "the bus's pick-up camera");
      break;
    }
    // The two times add up: with beforeSkip 3 and introTime 10, the button appears after 3 seconds
    // and the intro ends after 13, unless it is skipped.
    case levels::IntroKind::SkipButton:
      co_await host::WaitForSeconds(row.beforeSkip);
      SHOW(SkipCutScene);
      co_await host::WaitForSeconds(row.introTime);
      break;
    case levels::IntroKind::None:
      break;
  }
  EndIntro();
}

// The end of an intro that ran its full length. Unlike skipCutScene it stops no sequences and
// leaves the accident bus hidden, for StartGamePlay to show.
void GamePlayManager::EndIntro() {
  SHOW(objective);
  if (CutScene) CutScene->SetActive(false);
  SHOW(Engine);
  HIDE(SkipCutScene);
  SHOW(AdLoadingScreen);
  objectext();
}

void GamePlayManager::skipCutScene() {
  // A skip while the level is still loading (a level without a cut-scene leaves the skip
  // control up) ends the loading as well: the sequence that would end it stops below.
  if (loading_) EndLoading();
  HIDE(SkipCutScene);
  if (CutScene) CutScene->SetActive(false);
  SHOW(objective);
  SHOW(Engine);
  if (AccidentBus) AccidentBus->SetActive(true);
  // Ends the intro and a briefing already typing.
  StopAllSequences();
  SHOW(AdLoadingScreen);
  // Has to follow the stop above, which would otherwise end the new briefing as well.
  objectext();
}

// ------------------------------------------------------------------------------ driving starts

void GamePlayManager::startTimer() {
  if (actors::clock* c = actors::clock::_instance.get())
    c->SetRunning(true);
  else
    host::Log("GamePlayManager: no level clock to start");
  if (actors::Timer* t = actors::Timer::instance.get())
    t->SetRunning(true);
  else
    host::Log("GamePlayManager: no stopwatch to start");
  // A flag used once: 1 is cleared when driving starts, and any other value is left as it is.
  if (host::Prefs().GetInt(keys::FromMainMenu, 0) == 1) host::Prefs().SetInt(keys::FromMainMenu, 0);
}

void GamePlayManager::StartGamePlay() {
  if (host::Prefs().GetInt(keys::FromMainMenu, 0) == 1) host::Prefs().SetInt(keys::FromMainMenu, 0);
  if (AccidentBus) AccidentBus->SetActive(true);
}

void GamePlayManager::Obj() {
  SHOW(objective);
  // Refreshed before objectext, which chooses the briefing by Level_Index at the moment it is
  // called.
  Level_Index = LevelToPlay();
  Invoke("UIcontroller", 0.5);
  objectext();
  LevelHandler();
}

void GamePlayManager::UIcontroller() {
  using levels::Hud;
  auto coinsAndCheckpoint = [this](bool coins, bool checkpoints) {
    SetShown(Coins, coins, "Coins");
    SetShown(checkpoint, checkpoints, "checkpoint");
  };
  // The table row decides which counters are visible. Untouched leaves them as the scene has them,
  // while Plain hides both.
  switch (RowOf(Level_Index).hud) {
    case Hud::Untouched:
      break;
    case Hud::CoinsOnly:
      coinsAndCheckpoint(true, false);
      break;
    case Hud::Checkpoint1:
      coinsAndCheckpoint(false, true);
      WRITE(checkpointScore, "0/1");
      break;
    case Hud::Checkpoint10:
      coinsAndCheckpoint(false, true);
      WRITE(checkpointScore, "0/10");
      break;
    case Hud::SpeedLimit:
      coinsAndCheckpoint(false, false);
      SHOW(LimitUI);
      break;
    case Hud::Transport:
      SHOW(Transport2);
      coinsAndCheckpoint(false, false);
      break;
    case Hud::Plain:
      coinsAndCheckpoint(false, false);
      break;
  }
  // Drops a call still pending from Obj. If this method is called directly 0.2 seconds after Obj,
  // the one due at 0.5 seconds would otherwise run too and write a counter back to "0/10".
  CancelInvoke("UIcontroller");
}

// ------------------------------------------------------------------------------ info panel

void GamePlayManager::CheckInfo() {
  // Switches the panel using the stored state, not the panel's own visibility, so code that opens
  // it must store 1, as ShowObj2 does. Values other than 0 and 1 change nothing.
  int open = host::Prefs().GetInt(keys::Information_No, 0);
  if (open == 0) {
    SHOW(Info_Box);
    host::Prefs().SetInt(keys::Information_No, 1);
  } else if (open == 1) {
    HIDE(Info_Box);
    host::Prefs().SetInt(keys::Information_No, 0);
  }
}

void GamePlayManager::DisableYes() {
  StartSequence(DisableYesSequence());
}
void GamePlayManager::DisableNO() {
  StartSequence(DisableNOSequence());
}
host::Sequence GamePlayManager::DisableYesSequence() {
  return ShowPanelBriefly(InfoYes);
}
host::Sequence GamePlayManager::DisableNOSequence() {
  return ShowPanelBriefly(InfoNo);
}

// The panel is visible from 0.2 to 1.4 seconds after the call. It is passed by value so that the
// sequence holds its own reference across the waits.
host::Sequence GamePlayManager::ShowPanelBriefly(host::Ref<host::GameObject> panel) {
  co_await host::WaitForSeconds(0.2);
  panel->SetActive(true);
  co_await host::WaitForSeconds(1.2);
  panel->SetActive(false);
}

// ------------------------------------------------------------------------------ paid helps

void GamePlayManager::Pay(int n) {
  // Takes a positive price and adds it as a negative amount: Pay(50) passes -50. The field and the
  // label both take the balance that AddCoins returns, so they agree.
  coinAmount = progress::AddCoins(host::Prefs(), -n);
  WRITE(coinScore, std::to_string(coinAmount));
}

void GamePlayManager::StartFuelFilling() {
  // The steps belong to the trigger handler, but the sequence is started on this manager, so a
  // StopAllSequences here ends the refill too.
  if (TriggerEnter* handler = TriggerEnter::Instance.get())
    StartSequence(handler->FillSequence());
  else
    host::Log("GamePlayManager: no bus trigger handler to run the refill");
  coinAmount = progress::AddCoins(host::Prefs(), -kRefuelPrice);
}

void GamePlayManager::paidRepair() {
  SetBusDrag(0);
  // A level has at most one paid help, named in its row, so a single button action can serve all
  // of them. With None, only the drag is reset.
  switch (RowOf(Level_Index).help) {
    case levels::PaidHelp::Toll:
      SHOW(controllers);
      Pay(kTollPrice);
      HIDE(TollTaxBtn);
      SetBusDrag(0);
      if (actors::TollBarrier* barrier = actors::TollBarrier::Instance.get())
        barrier->openToll();
      else
        host::Log("GamePlayManager: no toll barrier to open");
      if (services::AdmobManager* ads = services::AdmobManager::Instance.get())
        ads->ShowInterstitial();
      // Opens the info panel with the next objective once the toll is paid.
      ShowObj2();
      break;
    case levels::PaidHelp::Refuel:
      Pay(kRefuelPrice);
      // Set beside the gauge, which is filled directly to 100 rather than step by step.
      isfuelincrese = true;
      if (actors::Fuel* fuel = actors::Fuel::Instance.get())
        fuel->currentvalue = 100;
      else
        host::Log("GamePlayManager: no fuel gauge to fill");
      HIDE(PaidFuelbutton);
      HIDE(Reward);
      SHOW(controllers);
      break;
    case levels::PaidHelp::Puncture:
      Pay(kPuncturePrice);
      HIDE(Pbutton);
      SetBusDrag(0);
      SHOW(controllers);
      break;
    case levels::PaidHelp::None:
      break;
  }
}

void GamePlayManager::pauseFuel() {
  // Level_Index counts from 0, so this is the level captioned "Level 14". Both methods must test
  // the same number, or time could be stopped with nothing here to start it again.
  if (Level_Index == 13) host::Time::SetTimeScale(0);
}

void GamePlayManager::resumeFuel() {
  if (Level_Index == 13) host::Time::SetTimeScale(1);
}

void GamePlayManager::TryIt() {
  int shown = -1;
  // Only these exact counts offer a bus: 3 gives bus 1, 6 gives bus 2 and 9 gives bus 3. With 4
  // levels unlocked the method does nothing.
  switch (host::Prefs().GetInt(keys::Level_Unlock, 0)) {
    case 9:
      shown = 3;
      break;
    case 6:
      shown = 2;
      break;
    case 3:
      shown = 1;
      break;
    default:
      return;
  }
  // The garage is a page of the main menu; it is reached by its bound name where it is present.
  const host::ClassInfo* garage = host::Classes().Find("BusSelectionNew");
  // Each step can come back empty: the class may not be registered, may have no instance getter,
  // or may have no live object. The write below needs both the page and the field.
  host::Behaviour* page = (garage && garage->instance) ? garage->instance() : nullptr;
  const host::FieldInfo* field = garage ? garage->FindField("BusIndexx") : nullptr;
  if (!page || !field) {
    host::Log("GamePlayManager: no garage to show bus " + std::to_string(shown));
    return;
  }
  // The field is known only by name, so the number goes in as a tagged value, and the kind has to
  // be set along with it.
  host::Value v;
  v.kind = host::ValueKind::Int;
  v.number = shown;
  field->set(*page, v);
}

// ------------------------------------------------------------------------------ music, loading,
// links

void GamePlayManager::Music() {
  menus::SoundHandler* sound = menus::SoundHandler::ins.get();
  if (sound && sound->BGAudio)
    sound->BGAudio->Pause();
  else
    host::Log("GamePlayManager: no background music to pause");
  // The music comes back after 2 seconds through the bound name "Play".
  Invoke("Play", 2);
}

void GamePlayManager::Play() {
  menus::SoundHandler* sound = menus::SoundHandler::ins.get();
  if (sound && sound->BGAudio)
    sound->BGAudio->Play();
  else
    host::Log("GamePlayManager: no background music to play");
}

void GamePlayManager::Loadbar(std::string sceneName) {
  // Kept in a member so that the load can still be reached after this call returns. If there is no
  // load, the bar text is made from 0.
  load_ = host::scenes::LoadAsync(sceneName);
  SHOW(loadingscreen);
  WRITE(loadingbar, loading::BarText(load_ ? load_->progress() : 0.0f));
  WRITE(loading_level, LevelCaption());
}

void GamePlayManager::Reset() {
  if (host::GameObject* main = host::FindWithTag("MainCamera")) {
    if (host::Camera* cam = main->GetComponent<host::Camera>()) cam->enabled = true;
  } else {
    host::Log("GamePlayManager: no main camera");
  }
  // The animator is tried only when there is no simple animation, so at most one of the two is
  // switched off.
  if (auto* animation = gameObject().GetComponent<host::SimpleAnimation>())
    animation->enabled = false;
  else if (auto* animator = gameObject().GetComponent<host::Animator>())
    animator->enabled = false;
}

void GamePlayManager::Resetrigidbody() {
  // Frees the body on the manager's own object; SetBusDrag, by contrast, works on the bus's body.
  if (auto* body = gameObject().GetComponent<host::RigidBody>())
    body->constraints = host::Constraints::None;
}

void GamePlayManager::OldBus() {
  linkPromoGameA();
}

void GamePlayManager::linkPromoGameA() {
  host::GetDevice().OpenURL(PromoGameA);
}

void GamePlayManager::linkPromoGameB() {
  // Sent before the link is opened, since opening it can move the player out of the game.
  services::analytics::Send(services::analytics::AppEvent::Click_To_Open_Promo_Ad);
  host::GetDevice().OpenURL(PromoGameB);
}

// ------------------------------------------------------------------------------ look

void GamePlayManager::RainnyDay() {
  // Called when the briefing of a rainy level has been typed. It lasts until Start sets the plain
  // sky and light again.
  host::SetSkyMaterial(skyboxRain);
  SHOW(Rain);
  if (lightColor) lightColor->color = host::Color{0, 0, 0, 1};
}

}  // namespace career
