/*
 * Assembles content, preference store, services and world into one engine, runs its frames and
 * takes it apart again. Create builds them in that order, since each step uses the ones before,
 * and returns nullptr with an error if content, the temporary folder or the advert units fail.
 * Launch then makes the world current and loads scene 0, and Frame steps it. The world holds a
 * reference to the store and its hooks hold a plain pointer to the services, so the destructor
 * releases the world before both.
 */
#include "runtime/engine.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <system_error>

#include "runtime/content/library.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/prefs/sqlite_prefs.h"

namespace runtime {

namespace {

// A fresh folder under the system's temporary folder.
std::filesystem::path MakeTempDir(std::string& error) {
  // Atomic, so engines created on several threads in one process draw different numbers.
  static std::atomic<int> counter{0};
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    auto dir = base / ("busgame-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1)));
    // create_directory returns false for a folder that already exists, so a leftover with the same
    // name leads to the next number, not to reuse.
    if (std::filesystem::create_directory(dir, ec)) return dir;
  }
  error = "cannot make a temporary folder under " + base.string();
  return {};
}

// config.adNetwork.units: {"unit id": "slot name", ...}.
bool ReadAdUnits(const content::Json& config, AdNetworkConfig& ads, std::string& error) {
  // A missing "adNetwork" or "units" is no fault: the unit table is just left as it was.
  auto network = config.find("adNetwork");
  if (network == config.end()) return true;
  auto units = network->find("units");
  if (units == network->end()) return true;
  if (!units->is_object()) {
    error = "game.json: /config/adNetwork/units: expected an object";
    return false;
  }
  for (auto it = units->begin(); it != units->end(); ++it) {
    std::optional<AdSlot> slot;
    if (it.value().is_string()) slot = ParseAdSlot(it.value().get<std::string>());
    if (!slot) {
      error = "game.json: /config/adNetwork/units/" + it.key() + ": not an advert slot name";
      return false;
    }
    ads.unitSlots[it.key()] = *slot;
  }
  return true;
}

// Shared by the whole process, not per engine, so a notice can be set before an engine exists and
// Create can already use it.
std::function<void(std::string_view)>& TroubleNotice() {
  static std::function<void(std::string_view)> notice;
  return notice;
}

}  // namespace

void Engine::SetStoreTroubleNotice(std::function<void(std::string_view)> notice) {
  TroubleNotice() = std::move(notice);
}

// Returns a reference, so the empty answer needs a static string that outlives the call.
const std::string& Engine::StoreTrouble() const {
  static const std::string none;
  return sqlite_ != nullptr ? sqlite_->Trouble() : none;
}

void Engine::TellTrouble() {
  if (troubleTold_ || StoreTrouble().empty()) return;
  // Set before the notice is looked up, so trouble counts as told even when no notice is
  // installed.
  troubleTold_ = true;
  if (TroubleNotice()) TroubleNotice()("progress cannot be saved: " + StoreTrouble());
}

std::unique_ptr<Engine> Engine::Create(EngineOptions options, std::string& error) {
  std::unique_ptr<Engine> e(new Engine());

  // Content first: a bad file stops everything before anything is written.
  e->content_ = ContentLibrary::Load(options.contentDir, host::Classes(), error);
  if (!e->content_) return nullptr;

  if (options.prefsPath) {
    e->prefsPath_ = *options.prefsPath;
    e->dataDir_ = e->prefsPath_.parent_path();
    // A bare file name such as "prefs.sqlite" has an empty parent path, which stands for the
    // working folder.
    if (e->dataDir_.empty()) e->dataDir_ = ".";
  } else {
    e->dataDir_ = MakeTempDir(error);
    if (e->dataDir_.empty()) return nullptr;
    e->removeDataDir_ = true;
    e->prefsPath_ = e->dataDir_ / "prefs.sqlite";
  }
  // Holds what the store reports while opening, before there is a world to log it; the lines are
  // replayed below.
  std::vector<std::string> reports;
  if (options.store) {
    e->store_ = options.store;
  } else {
    auto store = SqlitePrefs::Open(
        e->prefsPath_, [&reports](std::string_view line) { reports.emplace_back(line); });
    // The raw pointer is taken before ownership moves to prefs_. It stays null when the caller
    // supplies a store, which turns off trouble reports, the observer and the final save.
    e->sqlite_ = store.get();
    e->prefs_ = std::move(store);
    e->store_ = e->prefs_.get();
  }

  ServiceConfig sc = std::move(options.services);
  // Which of the game's ad units is which slot on the network's side.
  if (!ReadAdUnits(e->content_->config(), sc.ads, error)) return nullptr;
  // Paths the caller has set are kept; only empty ones fall back to the data folder and the
  // preferences database.
  if (sc.analyticsLogPath.empty()) sc.analyticsLogPath = (e->dataDir_ / "analytics.log").string();
  if (sc.saveDatabasePath.empty() && e->sqlite_) sc.saveDatabasePath = e->prefsPath_.string();
  e->services_ = std::make_unique<Services>(std::move(sc));

  std::unique_ptr<SceneSource> scenes =
      options.scenes ? std::move(options.scenes) : e->content_->MakeSceneSource();
  e->world_ = std::make_unique<World>(options.world, std::move(scenes), *e->store_);
  World& w = *e->world_;
  w.logSink = options.logSink;
  Services::current = e->services_.get();
  Services* services = e->services_.get();
  w.onFrameStart = [services](double step) { services->Update(step); };
  w.onBeforeUpdates = [services] { services->RunMainThreadQueue(); };
  for (auto& line : reports) w.Log(line, true);
  // Trouble the store meets later (a commit that fails) goes to the host log as well.
  if (e->sqlite_) e->sqlite_->SetReport([&w](std::string_view line) { w.Log(line, true); });
  e->TellTrouble();
  return e;
}

Engine::~Engine() {
  // The last frame's writes are in; nothing reports into the world once it is gone.
  if (sqlite_) {
    sqlite_->Save();
    sqlite_->SetReport({});
  }
  world_.reset();
  // Cleared only if it is still this engine's, so that another engine's services stay current.
  if (Services::current == services_.get()) Services::current = nullptr;
  services_.reset();
  prefs_.reset();
  // Comes last, once the store that keeps its database in this folder is gone. A folder the caller
  // chose is never removed.
  if (removeDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void Engine::Launch() {
  world_->MakeCurrent();
  Services::current = services_.get();
  world_->LoadNow(0);
}

void Engine::Frame(double realStep) {
  // Set again on each frame, because another engine may have made its own services current in
  // between.
  Services::current = services_.get();
  world_->Step(realStep);
  if (!troubleTold_) TellTrouble();
}

// Has no effect when the caller supplied the store.
void Engine::SetPrefsObserver(std::function<void(const host::PrefEntry&)> observer) {
  if (sqlite_) sqlite_->SetObserver(std::move(observer));
}

}  // namespace runtime
