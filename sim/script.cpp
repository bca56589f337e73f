/*
 * Splits script text into numbered lines of tokens and reads single words as numbers or durations.
 * Lex throws a ScriptError at the first malformed line, whereas the Parse functions return nullopt
 * and leave the message to a caller that knows the line. Tokens keep quoted and keyed flags so
 * that later code can tell the word 5 from the string "5". DurationText turns seconds back into
 * the short form that ParseDuration reads.
 */
#include "sim/script.h"

#include "runtime/services/analytics_sim.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {

std::vector<Line> Lex(std::string_view text) {
  // A UTF-8 byte order mark would otherwise become part of the first word.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Blank and comment lines are counted though not returned, so numbers match the file as an
    // editor shows it.
    ++number;
    Line line;
    line.number = number;
    line.raw = std::string(raw);
    std::size_t i = 0;
    while (i < raw.size()) {
      char c = raw[i];
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      // Starts a comment only where a token could start: a#b stays one word.
      if (c == '#') break;
      Token t;
      if (c != '"') {
        // A plain word, or NAME="string".
        std::size_t start = i;
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '"') ++i;
        if (i < raw.size() && raw[i] == '"') {
          // A quote may follow a bare word only right after an equals sign: who="Bob" gives key
          // who and text Bob, while who"Bob" is refused.
          if (i == start || raw[i - 1] != '=') throw ScriptError(number, "a quote inside a word");
          t.key = std::string(raw.substr(start, i - start - 1));
          t.keyed = true;
          // Sends the value through the string branch below, with the key already stored.
          c = '"';
        } else {
          t.text = std::string(raw.substr(start, i - start));
          line.words.push_back(std::move(t));
          continue;
        }
      }
      if (c == '"') {
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          char d = raw[i++];
          if (d == '"') {
            closed = true;
            break;
          }
          if (d == '\\') {
            if (i >= raw.size()) throw ScriptError(number, "a string ends in a lone backslash");
            char e = raw[i++];
            switch (e) {
              case 'n':
                t.text += '\n';
                break;
              case 't':
                t.text += '\t';
                break;
              case '"':
                t.text += '"';
                break;
              case '\\':
                t.text += '\\';
                break;
              default:
                throw ScriptError(number, std::string("unknown escape \\") + e + " in a string");
            }
          } else {
            t.text += d;
          }
        }
        // The scan stops at the end of the line, so a string cannot span lines; a line break
        // inside one is written as \n.
        if (!closed) throw ScriptError(number, "a string is not closed");
        if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '#')
          throw ScriptError(number, "a string must be followed by a space");
      }
      line.words.push_back(std::move(t));
    }
    if (!line.words.empty()) lines.push_back(std::move(line));
    if (end == text.size()) break;
    pos = end + 1;
  }
  return lines;
}

std::optional<double> ParseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '+') return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be used up, so 1.5x is refused. from_chars also reads inf and nan, which
  // the finite test turns away.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Empty both for text that is not a whole number and for one too large for long long;
// Args::Integer tells the two apart.
std::optional<long long> ParseInteger(std::string_view s) {
  if (s.empty()) return std::nullopt;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Without a suffix the number is in seconds; 1.5m gives 90. A suffix alone leaves an empty number
// and is refused, as is a negative value.
std::optional<double> ParseDuration(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double unit = 1;
  switch (s.back()) {
    case 's':
      unit = 1;
      s.remove_suffix(1);
      break;
    case 'm':
      unit = 60;
      s.remove_suffix(1);
      break;
    case 'h':
      unit = 3600;
      s.remove_suffix(1);
      break;
    case 'd':
      unit = 86400;
      s.remove_suffix(1);
      break;
    default:
      break;
  }
  auto v = ParseNumber(s);
  if (!v || *v < 0) return std::nullopt;
  return *v * unit;
}

// Picks the largest unit that divides the time exactly: 5400 is not a whole number of hours, so it
// becomes 90m, and 90 becomes 90s. Zero is below each unit and comes out as 0s.
std::string DurationText(double seconds) {
  struct Unit {
    double seconds;
    const char* suffix;
  };
  for (const Unit u : {Unit{86400, "d"}, Unit{3600, "h"}, Unit{60, "m"}})
    if (seconds >= u.seconds && std::fmod(seconds, u.seconds) == 0) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.0f%s", seconds / u.seconds, u.suffix);
      return buffer;
    }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%gs", seconds);
  return buffer;
}

std::string Quote(std::string_view s) {
  return runtime::QuoteText(s);
}

}  // namespace sim
