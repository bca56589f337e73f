// Scenario scripts as text: one command a line, words and quoted strings, comments, numbers and
// durations.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A word or a quoted string. A word of the form NAME="text" keeps NAME in `key` and the
// string in `text`, with `quoted` set.
struct Token {
  bool quoted = false;
  std::string text;
  std::string key;
  bool keyed = false;
};

struct Line {
  int number = 0;
  std::string raw;
  std::vector<Token> words;
};

// A script that cannot be read: its line and why.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Splits a script into lines of words; blank and comment-only lines are left out, and a UTF-8
// byte-order mark at the very start is skipped.
std::vector<Line> Lex(std::string_view text);

std::optional<double> ParseNumber(std::string_view s);
std::optional<long long> ParseInteger(std::string_view s);
// Seconds from "0.5", "1.5s", "3m", "2h", "3d".
std::optional<double> ParseDuration(std::string_view s);
// A duration as a script would write it: "1d", "36h", "90m", "45s".
std::string DurationText(double seconds);
// A string as a script would write it, quoted with escapes.
std::string Quote(std::string_view s);

}  // namespace sim
