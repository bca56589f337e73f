// The game's content: the ordered scene list, the templates, materials and clips, and the
// configuration the services read, all loaded and checked once at start. A bad file refuses the
// whole library with its path and the place in it; nothing half-read is ever played.
//
// The format is described in docs/content-format.md.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/bindings.h"
#include "runtime/content/json_node.h"
#include "runtime/content/tree.h"
#include "runtime/world.h"

namespace runtime {

class ContentLibrary : public std::enable_shared_from_this<ContentLibrary> {
 public:
  // Reads dir/game.json and every file it names; on a bad file returns nullptr and sets error to
  // "path: place: what is wrong".
  static std::shared_ptr<ContentLibrary> Load(const std::filesystem::path& dir,
                                              const host::ClassRegistry& classes,
                                              std::string& error);

  // The scene list as the world sees it (the source keeps the library alive).
  std::unique_ptr<SceneSource> MakeSceneSource();

  const std::filesystem::path& dir() const { return dir_; }
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  const std::string& sceneName(int position) const {
    return scenes_[static_cast<std::size_t>(position)].name;
  }
  const content::ObjectTable& sceneTable(int position) const {
    return scenes_[static_cast<std::size_t>(position)].table;
  }
  const content::ContentAssets& assets() const { return assets_; }
  // The "config" object of game.json (advert unit ids, addresses, ...): an empty object when the
  // file has none.
  const content::Json& config() const { return config_; }
  // The number of files read.
  int fileCount() const { return files_; }

 private:
  struct Scene {
    std::string name;
    content::ObjectTable table;
  };
  friend class ContentReader;
  std::filesystem::path dir_;
  std::vector<Scene> scenes_;
  content::ContentAssets assets_;
  content::Json config_ = content::Json::object();
  int files_ = 0;
};

}  // namespace runtime
