// One run of the game: the save store, the platform's services, the content and the world,
// wired together. Every front end (the window game, the scenario runner, the autopilot, the
// benchmarks) plays the game through an Engine.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/prefs.h"
#include "runtime/services/services.h"
#include "runtime/world.h"

namespace runtime {

class ContentLibrary;
class SqlitePrefs;

struct EngineOptions {
  std::filesystem::path contentDir;
  // The save store; none: a fresh, empty store in a temporary folder removed afterwards.
  std::optional<std::filesystem::path> prefsPath;
  ServiceConfig services;
  WorldConfig world;
  // Scenes in place of the content's scene list (tests that lay their scenes out in code).
  std::unique_ptr<SceneSource> scenes;
  // A store of the caller's, which outlives the engine, in place of the SQLite one; the
  // notifications then stay in memory.
  host::PrefsStore* store = nullptr;
  // Where the host log goes besides its record (nullptr: nowhere).
  std::function<void(std::string_view)> logSink;
};

class Engine {
 public:
  // Builds the engine; on a content or store error returns nullptr and says why.
  static std::unique_ptr<Engine> Create(EngineOptions options, std::string& error);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return *world_; }
  Services& services() { return *services_; }
  host::PrefsStore& prefs() { return *store_; }
  ContentLibrary& content() { return *content_; }
  // The folder of the save store (the analytics log sits beside it).
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& prefsPath() const { return prefsPath_; }

  // Cold start: the scene at build position 0 loads now.
  void Launch();
  // Plays one frame of the given real duration.
  void Frame(double realStep);
  // Why the player's progress cannot be saved just now (the save file cannot be written, the
  // disk is full); empty while saving works. Changes at the end of a frame.
  const std::string& StoreTrouble() const;
  // Called once, with the reason, when the store first has trouble (at Create or at the end of a
  // frame); for every engine made after this is set. The headless commands print it.
  static void SetStoreTroubleNotice(std::function<void(std::string_view)> notice);
  // Whenever the store is written (the runner's trace).
  void SetPrefsObserver(std::function<void(const host::PrefEntry&)> observer);

 private:
  Engine() = default;
  std::filesystem::path dataDir_;
  std::filesystem::path prefsPath_;
  bool removeDataDir_ = false;
  std::unique_ptr<host::PrefsStore> prefs_;
  host::PrefsStore* store_ = nullptr;
  SqlitePrefs* sqlite_ = nullptr;
  bool troubleTold_ = false;
  void TellTrouble();
  std::shared_ptr<ContentLibrary> content_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<World> world_;
};

}  // namespace runtime
