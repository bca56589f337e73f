// Scenes and templates made of build functions, for tests that lay their scenes out in code.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/components.h"
#include "runtime/world.h"

namespace test_support {

// A template that builds its tree with a function.
class FunctionPrefab : public runtime::RuntimePrefab {
 public:
  FunctionPrefab(std::string name, std::function<host::GameObject*(runtime::World&)> build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  host::GameObject* Build(runtime::World& world, host::GameObject* parent) const override {
    host::GameObject* root = build_(world);
    if (parent) root->SetParent(parent, false);
    return root;
  }

 private:
  std::string name_;
  std::function<host::GameObject*(runtime::World&)> build_;
};

class FunctionScenes : public runtime::SceneSource {
 public:
  struct Entry {
    std::string name;
    std::function<void(runtime::World&)> build;
  };
  explicit FunctionScenes(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  int Count() const override { return static_cast<int>(entries_.size()); }
  std::string NameAt(int position) const override {
    return entries_[static_cast<std::size_t>(position)].name;
  }
  void Build(runtime::World& world, int position) override {
    loaded.push_back(entries_[static_cast<std::size_t>(position)].name);
    if (auto& b = entries_[static_cast<std::size_t>(position)].build) b(world);
  }

  // The scenes built so far, in order.
  std::vector<std::string> loaded;

 private:
  std::vector<Entry> entries_;
};

// The career scene alone, laid out by one function.
inline std::unique_ptr<FunctionScenes> CareerScene(std::function<void(runtime::World&)> build) {
  return std::make_unique<FunctionScenes>(
      std::vector<FunctionScenes::Entry>{{"New City1", std::move(build)}});
}

// Names of every clip played, in order.
class ClipLog : public runtime::WorldObserver {
 public:
  void OnClipPlayed(const host::AudioSource&, const host::AudioClip& clip) override {
    played.push_back(clip.name);
  }
  std::vector<std::string> played;
};

}  // namespace test_support
