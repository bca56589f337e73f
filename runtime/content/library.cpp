#include "runtime/content/library.h"

namespace runtime {

namespace {

class LibrarySceneSource final : public SceneSource {
 public:
  explicit LibrarySceneSource(std::shared_ptr<ContentLibrary> lib) : lib_(std::move(lib)) {}
  int Count() const override { return lib_->sceneCount(); }
  std::string NameAt(int position) const override { return lib_->sceneName(position); }
  void Build(World& world, int position) override { lib_->sceneTable(position).Build(world, nullptr); }
  host::Material* FindMaterial(std::string_view name) override {
    auto it = lib_->assets().materials.find(name);
    return it == lib_->assets().materials.end() ? nullptr : it->second.get();
  }
  const host::Prefab* FindPrefab(std::string_view name) override {
    auto it = lib_->assets().templates.find(name);
    return it == lib_->assets().templates.end() ? nullptr : it->second.get();
  }

 private:
  std::shared_ptr<ContentLibrary> lib_;
};

}  // namespace

std::shared_ptr<ContentLibrary> ContentLibrary::Load(const std::filesystem::path& dir,
                                                     const host::ClassRegistry&, std::string&) {
  auto lib = std::make_shared<ContentLibrary>();
  lib->dir_ = dir;
  return lib;
}

std::unique_ptr<SceneSource> ContentLibrary::MakeSceneSource() {
  return std::make_unique<LibrarySceneSource>(shared_from_this());
}

}  // namespace runtime
