/*
 * Turns command-line words into typed reads and writes of the save store. PrefsWords rearranges
 * raw words so that values with a leading dash get through the parser, and AddPrefsCommand builds
 * the commands that parse them. Parsing fills one shared Arguments, from which the chosen callback
 * runs List, Get or Set and hands its result to the caller's exit code. Values and the type flag
 * are checked before a store is opened, so bad usage leaves the store untouched. Results go to
 * stdout and complaints to stderr.
 */
#include "cli/prefs_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/prefs.h"
#include "runtime/prefs/memory_prefs.h"
#include "runtime/prefs/sqlite_prefs.h"

namespace cli {
namespace {

using host::PrefEntry;
using host::PrefType;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// One instance serves prefs and its three commands. Since --prefs is bound to the same prefsPath
// at both levels, it may stand before or after the command's name.
struct Arguments {
  std::string prefsPath;
  std::string key;
  std::string value;
  std::string fallback;
  bool asInt = false;
  bool asFloat = false;
  bool asString = false;
};

// The whole text must be the number: "12x" stops at the x and gives nullopt, as do empty text, a
// leading space or plus, and 2147483648, which is out of range.
std::optional<std::int32_t> ParseInt(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Same whole-text rule as ParseInt. from_chars ignores the locale, so the decimal mark is a point
// everywhere; "1e3" and "-inf" are read, while "1e99" is beyond a float and gives nullopt.
std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    // Without the cast, a UTF-8 byte would be negative where char is signed, pass the test for
    // control bytes and index kHex out of range. As it is, bytes from 0x80 up are printed
    // unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // Two digits, high half first: byte 0x1b is printed as \x1b and byte 0x07 as \x07.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

// A key is printed as it is when it reads as one word, in quotes otherwise.
std::string KeyText(std::string_view key) {
  bool plain = !key.empty();
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    plain = plain && byte > 0x20 && byte != 0x7f && c != '"' && c != '\\';
  }
  return plain ? std::string(key) : Quote(key);
}

std::string FloatText(float value) {
  char buffer[64];
  // Given no precision, to_chars picks the fewest digits that still read back to this float, so
  // 0.1f prints as 0.1 and not 0.100000001.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

const char* TypeName(PrefType type) {
  switch (type) {
    case PrefType::Int:
      return "int";
    case PrefType::Float:
      return "float";
    case PrefType::String:
      return "string";
  }
  return "?";
}

std::string ValueText(const PrefEntry& entry) {
  switch (entry.type) {
    case PrefType::Int:
      return std::to_string(entry.intValue);
    case PrefType::Float:
      return FloatText(entry.floatValue);
    case PrefType::String:
      return Quote(entry.stringValue);
  }
  return "?";
}

std::filesystem::path StorePath(const Arguments& args) {
  return args.prefsPath.empty() ? runtime::DefaultPrefsPath()
                                : std::filesystem::path(args.prefsPath);
}

std::unique_ptr<runtime::SqlitePrefs> OpenStore(const Arguments& args) {
  const std::filesystem::path path = StorePath(args);
  // The report goes to stderr, so stdout holds nothing but the values a script may want to read.
  const auto report = [](std::string_view line) { std::cerr << line << '\n'; };
  auto store = runtime::SqlitePrefs::Open(path, report);
  store->SetReport(report);
  return store;
}

// For list and get: a store that does not exist reads as an empty one, and is not made.
std::unique_ptr<host::PrefsStore> OpenForReading(const Arguments& args) {
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined returns false and so
  // counts as absent.
  if (!std::filesystem::exists(StorePath(args), ec))
    return std::make_unique<runtime::MemoryPrefs>();
  return OpenStore(args);
}

// The one type flag given, or nothing (with a message) when there is not exactly one.
std::optional<PrefType> ChosenType(const Arguments& args, std::string_view command) {
  // The bools add up as integers: no flag gives 0 and two flags give 2, and both are refused.
  if (args.asInt + args.asFloat + args.asString != 1) {
    std::cerr << "prefs " << command << ": give exactly one of --int, --float, --string\n";
    return std::nullopt;
  }
  return args.asInt ? PrefType::Int : args.asFloat ? PrefType::Float : PrefType::String;
}

// Reads text as a value of the given type into entry; prints why not and returns false when
// it is not one.
bool ParseValue(std::string_view command, std::string_view what, std::string_view text,
                PrefType type, PrefEntry& entry) {
  // The type is set even when parsing fails; of the value fields just the one matching the type is
  // written, so callers must pick the field by type.
  entry.type = type;
  switch (type) {
    case PrefType::Int:
      if (const auto value = ParseInt(text)) {
        entry.intValue = *value;
        return true;
      }
      std::cerr << "prefs " << command << ": " << what << " " << Quote(text)
                << " is not a 32-bit integer\n";
      return false;
    case PrefType::Float:
      if (const auto value = ParseFloat(text)) {
        entry.floatValue = *value;
        return true;
      }
      std::cerr << "prefs " << command << ": " << what << " " << Quote(text)
                << " is not a 32-bit float\n";
      return false;
    case PrefType::String:
      entry.stringValue = std::string(text);
      return true;
  }
  return false;
}

int List(const Arguments& args) {
  const auto store = OpenForReading(args);
  for (const PrefEntry& entry : store->Entries()) {
    std::cout << KeyText(entry.key) << ' ' << TypeName(entry.type) << ' ' << ValueText(entry)
              << '\n';
  }
  return kOk;
}

// An absent key is no error here: the fallback is printed and the exit code is 0. Without
// --default the fallback is the value a fresh PrefEntry holds.
int Get(const Arguments& args, bool hasFallback) {
  const auto type = ChosenType(args, "get");
  if (!type) return kBadUsage;
  PrefEntry fallback;
  fallback.type = *type;
  if (hasFallback && !ParseValue("get", "default", args.fallback, *type, fallback)) {
    return kBadUsage;
  }
  const auto store = OpenForReading(args);
  // Starts as a copy of the fallback to carry its type, by which ValueText chooses the field to
  // print.
  PrefEntry read = fallback;
  switch (*type) {
    case PrefType::Int:
      read.intValue = store->GetInt(args.key, fallback.intValue);
      break;
    case PrefType::Float:
      read.floatValue = store->GetFloat(args.key, fallback.floatValue);
      break;
    case PrefType::String:
      read.stringValue = store->GetString(args.key, fallback.stringValue);
      break;
  }
  std::cout << ValueText(read) << '\n';
  return kOk;
}

int Set(const Arguments& args) {
  const auto type = ChosenType(args, "set");
  if (!type) return kBadUsage;
  PrefEntry entry;
  // Parsed before OpenStore, so a bad value cannot create a store or change one.
  if (!ParseValue("set", "value", args.value, *type, entry)) return kBadUsage;
  const auto store = OpenStore(args);
  switch (*type) {
    case PrefType::Int:
      store->SetInt(args.key, entry.intValue);
      break;
    case PrefType::Float:
      store->SetFloat(args.key, entry.floatValue);
      break;
    case PrefType::String:
      store->SetString(args.key, entry.stringValue);
      break;
  }
  store->Save();
  // Success is judged by the store's state after Save: a store held in memory alone, or writes
  // still pending, means the value would be lost when the process ends.
  if (store->InMemoryOnly() || store->PendingWrites() > 0) {
    std::cerr << "prefs set: " << KeyText(args.key) << " could not be saved\n";
    return kFailed;
  }
  return kOk;
}

// The parser keeps a reference to prefsPath and fills it while parsing, so args must outlive this
// call; the shared_ptr captured by the command callbacks keeps it alive.
void AddStoreOption(CLI::App& command, Arguments& args) {
  command.add_option("--prefs", args.prefsPath,
                     "The save store (default: $XDG_DATA_HOME/busgame/prefs.sqlite, else "
                     "~/.local/share/busgame/prefs.sqlite)");
}

void AddTypeFlags(CLI::App& command, Arguments& args) {
  command.add_flag("--int", args.asInt, "The key holds a 32-bit integer");
  command.add_flag("--float", args.asFloat, "The key holds a 32-bit float");
  command.add_flag("--string", args.asString, "The key holds a text");
}

}  // namespace

// Options and the command's name go first, then the plain words, behind a "--" if one starts with
// a dash. For example, `set volume -5 --int` becomes `set --int -- volume -5`.
std::optional<std::vector<std::string>> PrefsWords(const std::vector<std::string>& words,
                                                   std::string& error) {
  // These lists must match the options AddPrefsCommand adds. A name missing from kWithValue would
  // have its value taken for a plain word, and -h would become a key of get or set if it were not
  // listed.
  static const std::vector<std::string_view> kFlags = {"--int", "--float", "--string", "--help",
                                                       "-h"};
  static const std::vector<std::string_view> kWithValue = {"--prefs", "--default"};
  const auto isOption = [](std::string_view w) {
    for (const auto* names : {&kFlags, &kWithValue})
      if (std::find(names->begin(), names->end(), w) != names->end()) return true;
    return false;
  };
  std::vector<std::string> options;     // the options, and the command's name, in order
  std::vector<std::string> positional;  // the command's plain words (key, value), in order
  bool dashed = false;                  // one of those starts with a dash
  std::string command;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool ofCommand = command == "get" || command == "set";
    // After the user's own "--" the rest is plain words, even those spelled like options. Setting
    // dashed puts a "--" back in front of them at the end.
    if (w == "--" && ofCommand) {
      positional.insert(positional.end(), words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        words.end());
      dashed = true;
      break;
    }
    // Must come before the search for the command's name: in `--prefs PATH set`, PATH would
    // otherwise be taken as the command.
    if (std::find(kWithValue.begin(), kWithValue.end(), w) != kWithValue.end()) {
      // A known option cannot be the value: `--default --int` is refused rather than reading --int
      // as the default.
      if (i + 1 >= words.size() || isOption(words[i + 1])) {
        error = "prefs" + (command.empty() ? "" : " " + command) + ": " + w + " needs a value";
        return std::nullopt;
      }
      // Joined with "=" the value cannot be mistaken for an option: `--default -5` becomes
      // `--default=-5`. The ++i skips the value's own word.
      options.push_back(w + "=" + words[++i]);  // taken as it is, dash or not
      continue;
    }
    if (command.empty() && !w.starts_with("-")) {
      command = w;
      options.push_back(w);
      continue;
    }
    // -5, -inf, -x: a word of get or set, not an option; --anything is left to the parser.
    if (ofCommand && !w.starts_with("--") && !isOption(w)) {
      dashed = dashed || w.starts_with("-");
      positional.push_back(w);
      continue;
    }
    options.push_back(w);
  }
  // The parser reads nothing after "--" as an option, so the options must all stand before it.
  if (dashed) options.push_back("--");
  options.insert(options.end(), positional.begin(), positional.end());
  return options;
}

void AddPrefsCommand(CLI::App& root, int& exitCode) {
  auto args = std::make_shared<Arguments>();
  CLI::App* prefs = root.add_subcommand("prefs", "Read and write the saved progress");
  // One command is required; a missing or unknown one is told here rather than as the parser's
  // "A subcommand is required", which names neither the word given nor the choices.
  prefs->require_subcommand(0, 1);
  AddStoreOption(*prefs, *args);
  prefs->callback([prefs, &exitCode] {
    // The parser runs this callback for prefs even when a command was given; returning here keeps
    // that command's exit code.
    if (!prefs->get_subcommands().empty()) return;
    const std::vector<std::string> words = prefs->remaining();
    if (words.empty()) {
      std::cerr << "prefs: give a command: list, get or set\n";
    } else {
      std::cerr << "prefs: unknown command " << Quote(words.front())
                << "; the commands are list, get and set\n";
    }
    exitCode = kBadUsage;
  });

  CLI::App* list = prefs->add_subcommand("list", "Print every key: KEY TYPE VALUE, by key");
  AddStoreOption(*list, *args);
  list->callback([args, &exitCode] { exitCode = List(*args); });

  CLI::App* get = prefs->add_subcommand("get", "Print what the game reads for a key");
  get->add_option("key", args->key, "The key")->required();
  AddTypeFlags(*get, *args);
  // The Option is kept because its count tells a default that was given from one left out, which
  // the text in args alone cannot.
  CLI::Option* fallback = get->add_option("--default", args->fallback,
                                          "What an absent key or one of another type "
                                          "reads as (default 0, 0 or empty)");
  AddStoreOption(*get, *args);
  get->callback([args, fallback, &exitCode] { exitCode = Get(*args, fallback->count() > 0); });

  CLI::App* set = prefs->add_subcommand("set", "Write a key and save it");
  set->add_option("key", args->key, "The key")->required();
  set->add_option("value", args->value, "The value")->required();
  AddTypeFlags(*set, *args);
  AddStoreOption(*set, *args);
  set->callback([args, &exitCode] { exitCode = Set(*args); });

  // Words after prefs that name no command reach its callback above; the commands themselves
  // (made before this, so they do not inherit it) still refuse words they do not expect.
  prefs->allow_extras();
}

}  // namespace cli
