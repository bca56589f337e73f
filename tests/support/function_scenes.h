// Scenes made of build functions, for tests that lay their scenes out in code.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/world.h"

namespace test_support {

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

}  // namespace test_support
