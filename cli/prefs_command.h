// `busgame prefs`: reads and writes the save store from the command line.
//
//   prefs list [--prefs PATH]                                   KEY TYPE VALUE, one per key
//   prefs get KEY --int|--float|--string [--default V] [--prefs PATH]
//   prefs set KEY --int|--float|--string V [--prefs PATH]
//
// Strings (and keys that are not plain words) are printed in double quotes with \" \\ \n \t
// and \xHH escapes; floats in their shortest form that reads back to the same value. A bad
// value, a missing type flag or a missing or unknown command ends with exit code 2 and says why;
// a set that could not be saved ends with 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// Adds the `prefs` command to root; its callbacks store their exit code in exitCode.
void AddPrefsCommand(CLI::App& root, int& exitCode);

// The words after `prefs` made plain for the parser: a value that starts with a dash (-5, -inf,
// -x) is taken as a value, not an option; an option left without its value is refused (nullopt,
// with why in `error`).
std::optional<std::vector<std::string>> PrefsWords(const std::vector<std::string>& words,
                                                   std::string& error);

}  // namespace cli
