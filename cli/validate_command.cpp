#include "cli/validate_command.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/content_dir.h"
#include "host/bindings.h"
#include "runtime/content/library.h"

namespace cli {

void AddValidateCommand(CLI::App& root, int& exitCode) {
  auto content = std::make_shared<std::string>();
  CLI::App* cmd = root.add_subcommand("validate", "Check the game's content files");
  cmd->add_option("content", *content, "The content folder (default: the game's own)");
  cmd->add_option("--content", *content, "The content folder (default: the game's own)");
  cmd->callback([content, &exitCode] {
    std::filesystem::path dir = ContentDir(*content);
    std::string error;
    auto lib = runtime::ContentLibrary::Load(dir, host::Classes(), error);
    if (!lib) {
      std::cerr << error << "\n";
      exitCode = 1;
      return;
    }
    std::cout << dir.string() << ": " << lib->fileCount() << " files, " << lib->sceneCount()
              << " scenes, " << lib->assets().templates.size() << " templates: no fault found\n";
    exitCode = 0;
  });
}

}  // namespace cli
