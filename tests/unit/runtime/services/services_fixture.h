// A fresh set of platform services per test, in a folder of its own, driven frame by frame as
// the world drives them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/services/services.h"

namespace services_test {

class ServicesTest : public ::testing::Test {
 public:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id too: another run of the same test (another build on this machine) must
    // not share the folder.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("services_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    services_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Replaces the running services (the old ones close first, as a world ends).
  runtime::Services& Start(runtime::ServiceConfig config = {}) {
    services_.reset();
    services_ = std::make_unique<runtime::Services>(std::move(config));
    runtime::Services::current = services_.get();
    return *services_;
  }
  runtime::Services& services() { return *services_; }

  // n whole frames: the services' start of frame, then the dispatcher before the update pass.
  void Frames(int n, double step = 1.0 / 60) {
    for (int i = 0; i < n; ++i) {
      services_->Update(step);
      services_->RunMainThreadQueue();
    }
  }

  std::string Path(const std::string& file) const { return (dir_ / file).string(); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<runtime::Services> services_;
};

}  // namespace services_test
