/*
 * Registers the validate subcommand. Its callback resolves the content folder, loads it through
 * the content library against the registered behaviour classes, and reports the outcome as text
 * and as an exit code: 0 when the library loads, 1 when loading fails, 2 when the path is not a
 * folder. With --classes the class listing is printed first and the check still runs after it.
 */
#include "cli/validate_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <system_error>

#include "cli/content_dir.h"
#include "host/bindings.h"
#include "runtime/content/library.h"

namespace cli {

namespace {

// Builds one line from the parts that apply, in a fixed order: name, kind, referenced type, list
// mark, allowed words, sign rule.
void PrintField(std::ostream& out, const host::FieldInfo& f) {
  out << "  field " << f.name << ": " << host::ValueKindName(f.kind);
  if (!f.refType.empty()) out << " " << f.refType;
  if (f.list) out << " list";
  if (!f.words.empty()) {
    out << " (";
    // The separator goes before each word but the first, so the words a and b print as (a, b).
    for (std::size_t i = 0; i < f.words.size(); ++i) out << (i ? ", " : "") << f.words[i];
    out << ")";
  }
  if (f.nonNegative) out << ", not negative";
  out << "\n";
}

// One block per class: its fields with their kinds, then its operations with their argument;
// then one block per built-in component, with its keys as content writes them.
void PrintClasses(std::ostream& out) {
  for (const auto& [name, info] : host::Classes().all()) {
    out << name;
    if (!info->instanceName.empty()) out << " (instance " << info->instanceName << ")";
    out << "\n";
    for (const host::FieldInfo& f : info->fields) PrintField(out, f);
    for (const host::OpInfo& op : info->ops) {
      out << "  op " << op.name;
      if (op.arg == host::ArgKind::Int) out << "(int)";
      if (op.arg == host::ArgKind::String) out << "(text)";
      out << "\n";
    }
  }
  for (const auto& [name, info] : host::Components().all()) {
    out << name << " (built-in component)\n";
    for (const host::FieldInfo& f : info->fields) PrintField(out, f);
  }
}

}  // namespace

void AddValidateCommand(CLI::App& root, int& exitCode) {
  // Parsing fills these values after this function has returned, so they live on the heap and the
  // callback's copies of the pointers keep them alive. exitCode is captured by reference and must
  // outlive the parsing too.
  auto content = std::make_shared<std::string>();
  auto classes = std::make_shared<bool>(false);
  CLI::App* cmd = root.add_subcommand("validate", "Check the game's content files");
  cmd->add_flag("--classes", *classes,
                "Also list every behaviour class and built-in component content can use, with "
                "their fields (and the behaviours' operations)");
  cmd->add_option("content", *content, "The content folder (default: the game's own)");
  cmd->add_option("--content", *content, "The content folder (default: the game's own)");
  cmd->callback([content, classes, &exitCode] {
    if (*classes) PrintClasses(std::cout);
    std::filesystem::path dir = ContentDir(*content);
    // With an error code the test does not throw; a path that cannot be examined counts as not a
    // folder.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
      // Nothing to check: a wrong argument, not a content fault.
      std::cerr << "validate: " << dir.string() << " is not a folder\n";
      exitCode = 2;
      return;
    }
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
