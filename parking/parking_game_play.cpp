#include "parking/parking_game_play.h"

namespace parking {

void ParkingGamePlay::Bind(host::Binder<ParkingGamePlay>& b) {
  b.Field("loadingscreen", &ParkingGamePlay::loadingscreen);
  b.Field("ConnectionLoading", &ParkingGamePlay::ConnectionLoading);
  b.Field("AdLoadingScreen", &ParkingGamePlay::AdLoadingScreen);
  b.Field("ConnectionRetry", &ParkingGamePlay::ConnectionRetry);
  b.Field("controllers", &ParkingGamePlay::controllers);
  b.Field("objective", &ParkingGamePlay::objective);
  b.Field("Environment", &ParkingGamePlay::Environment);
  b.Field("BusNo", &ParkingGamePlay::BusNo);
  b.Field("BusIndex", &ParkingGamePlay::BusIndex);
  b.Field("buses", &ParkingGamePlay::buses);
  b.Field("Level_Index", &ParkingGamePlay::Level_Index);
  b.Field("loading_level", &ParkingGamePlay::loading_level);
  b.Field("Boxtext", &ParkingGamePlay::Boxtext);
  b.Field("PlayerPosition", &ParkingGamePlay::PlayerPosition);
  b.Field("levelPrefab", &ParkingGamePlay::levelPrefab);
  b.Field("Missions", &ParkingGamePlay::Missions);
  b.Field("Engine", &ParkingGamePlay::Engine);
  b.Field("Fail", &ParkingGamePlay::Fail);
  b.Field("comp", &ParkingGamePlay::comp);
  b.Field("coinText", &ParkingGamePlay::coinText);
  b.Field("DriveCamera", &ParkingGamePlay::DriveCamera);
  b.Field("BusCam", &ParkingGamePlay::BusCam);
  b.Field("playerPrefab", &ParkingGamePlay::playerPrefab);
  b.Field("bgSound", &ParkingGamePlay::bgSound);
  b.Field("Rain", &ParkingGamePlay::Rain);
  b.Field("HitSound", &ParkingGamePlay::HitSound);
  b.Field("EngineStart", &ParkingGamePlay::EngineStart);
  b.Field("ButtonSound", &ParkingGamePlay::ButtonSound);
  b.Field("Achieved", &ParkingGamePlay::Achieved);
  b.Field("Audio", &ParkingGamePlay::Audio);
  b.Field("skyboxSimple", &ParkingGamePlay::skyboxSimple);
  b.Field("skyboxRain", &ParkingGamePlay::skyboxRain);
  b.Field("PromoGameA", &ParkingGamePlay::PromoGameA);
  b.Field("PromoGameB", &ParkingGamePlay::PromoGameB);
  b.Op("LevelHandler", &ParkingGamePlay::LevelHandler);
  b.Op("CutSceneDelay", &ParkingGamePlay::CutSceneDelay);
  b.Op("objectext", &ParkingGamePlay::objectext);
  b.Op("ConnectionAlert", &ParkingGamePlay::ConnectionAlert);
  b.Op("Music", &ParkingGamePlay::Music);
  b.Op("Play", &ParkingGamePlay::Play);
  b.Op("ButtonCliked", &ParkingGamePlay::ButtonCliked);
  b.Op("linkPromoGameB", &ParkingGamePlay::linkPromoGameB);
  b.Op("linkPromoGameA", &ParkingGamePlay::linkPromoGameA);
  b.Op("startTimer", &ParkingGamePlay::startTimer);
  b.Op("RainnyDay", &ParkingGamePlay::RainnyDay);
  b.Instance("Instance", &Instance);
}

void ParkingGamePlay::Awake() {}
void ParkingGamePlay::Start() {}
void ParkingGamePlay::OnDestroy() {}
void ParkingGamePlay::LevelHandler() {}
void ParkingGamePlay::CutSceneDelay() {}
void ParkingGamePlay::objectext() {}
void ParkingGamePlay::ConnectionAlert() {}
void ParkingGamePlay::Music() {}
void ParkingGamePlay::Play() {}
void ParkingGamePlay::ButtonCliked() {}
void ParkingGamePlay::linkPromoGameB() {}
void ParkingGamePlay::linkPromoGameA() {}
void ParkingGamePlay::startTimer() {}
void ParkingGamePlay::RainnyDay() {}
void ParkingGamePlay::CreateBus() {}
host::Sequence ParkingGamePlay::CutSceneDelaySequence() {
  co_return;
}
host::Sequence ParkingGamePlay::objectextSequence() {
  co_return;
}
host::Sequence ParkingGamePlay::PlaySequence() {
  co_return;
}

}  // namespace parking
