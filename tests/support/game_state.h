// The game's class-wide state outlives a world: a test that starts a fresh run forgets it first.
// (Class-wide handles of an earlier world read as none anyway; this also empties the reward
// event and the once-per-run flags.)
#pragma once

#include "actors/clock.h"
#include "actors/decorations.h"
#include "actors/fuel.h"
#include "actors/stopwatch.h"
#include "actors/toll_barrier.h"
#include "actors/walkers.h"
#include "career/game_play_manager.h"
#include "career/rank.h"
#include "career/trigger_enter.h"
#include "menus/go_to_main_menu.h"
#include "menus/main_canvas.h"
#include "menus/sound_handler.h"
#include "services/admob_manager.h"
#include "services/firebase_manager.h"
#include "services/interstitial_low.h"

namespace test_support {

inline void ForgetGameState() {
  services::AdmobManager::Instance = nullptr;
  services::AdmobManager::ClearRewardedAdCompletedEvent();
  services::InterstitialLow::Ins = nullptr;
  services::FirebaseManager::Instance = nullptr;
  career::GamePlayManager::Instance = nullptr;
  career::TriggerEnter::Instance = nullptr;
  career::Rank::instance = nullptr;
  actors::Timer::instance = nullptr;
  actors::clock::_instance = nullptr;
  actors::Fuel::Instance = nullptr;
  actors::TollBarrier::Instance = nullptr;
  actors::pickPassenegers::instance = nullptr;
  actors::dropassengers::instance = nullptr;
  actors::MiniMap::Instance = nullptr;
  actors::MissionHandler::instance = nullptr;
  menus::SoundHandler::ins = nullptr;
  menus::GoToMainMenu::instance = nullptr;
  menus::MainCanvas::Instance = nullptr;
  menus::MainCanvas::ForgetPopupShown();
}

}  // namespace test_support
