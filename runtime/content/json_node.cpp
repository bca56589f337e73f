/*
 * Turns content text into a JSON document and reads typed values out of it, throwing a Failure
 * that says where the text or value is wrong. ParseJson translates the library's exceptions and
 * checks the nesting before it returns the document. The Node readers test the type through
 * Expect, and Find, Get, Members and Items add a step to the pointer on the way down, so a failure
 * deep in a file carries its full path. A Node only points at its value, so the document must
 * outlive it.
 */
#include "runtime/content/json_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace runtime::content {

std::string LineColumn(std::string_view text, std::size_t index) {
  index = std::min(index, text.size());
  int line = 1;
  int column = 1;
  for (std::size_t i = 0; i < index; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {  // UTF-8 continuation bytes belong to the character before
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

namespace {

// Where `number` first stands as a number of text, outside strings (the end when nowhere).
std::size_t NumberAt(std::string_view text, std::string_view number) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so that \" does not close the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (!number.empty() && text.substr(i, number.size()) == number) {
      return i;
    }
  }
  // An empty number ends here too; without the test above it would match the first character
  // outside a string.
  return text.size();
}

}  // namespace

void CheckDepth(const Json& doc, int limit) {
  if (!doc.is_structured()) return;
  // The lists and objects open from the document down to the value being looked at, each with
  // its entry being looked at.
  struct Frame {
    const Json* value;
    Json::const_iterator current;
    std::size_t index;
  };
  std::vector<Frame> open;
  open.push_back({&doc, doc.cbegin(), 0});
  // A parent is stepped only after its child has been popped. While the child is open, the
  // parent's entry still names it, which is what the failure's pointer is built from.
  auto step = [](Frame& f) {
    ++f.current;
    ++f.index;
  };
  while (!open.empty()) {
    Frame& f = open.back();
    if (f.current == f.value->cend()) {
      open.pop_back();
      if (!open.empty()) step(open.back());  // past the entry just walked
      continue;
    }
    const Json& child = *f.current;
    if (!child.is_structured()) {
      step(f);
      continue;
    }
    // `open` counts the levels down to the child's parent, so the child would be one more. With
    // limit 2, [[[]]] fails at the innermost list, placed at "/0/0".
    if (open.size() >= static_cast<std::size_t>(limit)) {
      std::string place;
      for (const Frame& o : open)
        place = o.value->is_object() ? PointerStep(place, o.current.key())
                                     : place + "/" + std::to_string(o.index);
      throw Failure{place,
                    "lists and objects nested deeper than " + std::to_string(limit) + " levels"};
    }
    // The push may move the frames in memory, so `f` must not be used after it.
    open.push_back({&child, child.cbegin(), 0});
  }
}

Json ParseJson(std::string_view text) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // e.byte counts the characters read, the offending one included.
    std::size_t index = e.byte > 0 ? e.byte - 1 : 0;
    // The library's prefix and position are cut off because the Failure has its own place. If the
    // expected pattern is missing, the whole message stays.
    std::string message = e.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
    if (auto at = message.find("column "); at != std::string::npos)
      if (auto colon = message.find(": ", at); colon != std::string::npos)
        message = message.substr(colon + 2);
    throw Failure{LineColumn(text, index), message};
  } catch (const Json::out_of_range& e) {
    // A number beyond a double ("1e400"): the library names the number but not its place, so
    // the place is that of the first such number outside a string.
    std::string message = e.what();
    std::string number;
    // Takes what stands between the first and last quote. With no quote the number stays empty and
    // the place becomes the end of the text.
    if (auto open = message.find('\''); open != std::string::npos)
      number = message.substr(open + 1, message.rfind('\'') - open - 1);
    throw Failure{LineColumn(text, NumberAt(text, number)), "a number is out of range: " + number};
  }
  CheckDepth(doc);
  return doc;
}

// A bare "/" in a key would read as two steps. Escaping in one pass keeps the added "~" from being
// escaped again: key "a/b~" gives "/a~1b~0".
std::string PointerStep(const std::string& pointer, std::string_view key) {
  std::string out = pointer + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string_view Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    // Covers the library's binary and discarded types.
    default:
      return "something else";
  }
}

void Node::Fail(std::string message) const {
  throw Failure{place_, std::move(message)};
}

void Node::Expect(bool ok, std::string_view what) const {
  if (!ok) Fail("expected " + std::string(what) + ", got " + std::string(Describe(*value_)));
}

void Node::Keys(std::string_view what, std::initializer_list<std::string_view> allowed) const {
  Keys(what, std::vector<std::string_view>(allowed));
}

void Node::Keys(std::string_view what, const std::vector<std::string_view>& allowed) const {
  // Checked first, because iterating over a value that is not an object would yield keys that make
  // no sense here.
  Expect(value_->is_object(), "an object");
  for (const auto& [key, value] : value_->items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string known;
    for (std::string_view k : allowed) known += (known.empty() ? "" : ", ") + std::string(k);
    // A Node is made for the offending entry so that the failure is placed at the key itself, not
    // at the object around it.
    Node(value, PointerStep(place_, key))
        .Fail("unknown key \"" + key + "\" (" + std::string(what) +
              (known.empty() ? " has none" : " has " + known) + ")");
  }
}

std::optional<Node> Node::Find(std::string_view key) const {
  Expect(value_->is_object(), "an object");
  auto it = value_->find(key);
  // Only an absent key gives no value; a key holding null still returns a Node.
  if (it == value_->end()) return std::nullopt;
  return Node(*it, PointerStep(place_, key));
}

Node Node::Get(std::string_view key) const {
  std::optional<Node> n = Find(key);
  // Fail does not return, so `n` holds a Node below.
  if (!n) Fail("missing key \"" + std::string(key) + "\"");
  return *n;
}

std::vector<std::pair<std::string, Node>> Node::Members() const {
  Expect(value_->is_object(), "an object");
  std::vector<std::pair<std::string, Node>> out;
  for (const auto& [key, value] : value_->items())
    out.emplace_back(key, Node(value, PointerStep(place_, key)));
  return out;
}

std::vector<Node> Node::Items() const {
  Expect(value_->is_array(), "a list");
  std::vector<Node> out;
  out.reserve(value_->size());
  // An index has no characters to escape, so PointerStep is not needed.
  for (std::size_t i = 0; i < value_->size(); ++i)
    out.emplace_back((*value_)[i], place_ + "/" + std::to_string(i));
  return out;
}

double Node::Number() const {
  Expect(value_->is_number(), "a number");
  return value_->get<double>();
}

float Node::Float() const {
  double d = Number();
  // Tested before the cast, because converting a double beyond float's range is undefined. 1e39 is
  // refused; a float ends near 3.4e38.
  if (std::fabs(d) > std::numeric_limits<float>::max()) Fail("out of the float range");
  return static_cast<float>(d);
}

float Node::NonNegative() const {
  float f = Float();
  if (f < 0) Fail("must not be negative");
  return f;
}

double Node::WholeNumber() const {
  Expect(value_->is_number(), "a whole number");
  // Covers signed and unsigned integers. Beyond 2^53 the double may be a rounded neighbour. A
  // number written as 3.0 takes the path below and passes, while 3.5 fails.
  if (value_->is_number_integer()) return value_->get<double>();
  double d = value_->get<double>();
  if (d != std::floor(d)) Fail("expected a whole number, got " + value_->dump());
  return d;
}

int Node::Int() const {
  double d = WholeNumber();
  // A double holds the limits of a 32-bit int exactly, so 2147483647 passes and 2147483648 is
  // refused before the cast.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    Fail("out of the int range");
  return static_cast<int>(d);
}

bool Node::Bool() const {
  Expect(value_->is_boolean(), "true or false");
  return value_->get<bool>();
}

const std::string& Node::String() const {
  Expect(value_->is_string(), "a string");
  // Refers to the string inside the document, so it is valid only while the document lives
  // unchanged.
  return value_->get_ref<const std::string&>();
}

host::Vec3 Node::Vec3() const {
  Expect(value_->is_array() && value_->size() == 3, "[x, y, z]");
  std::vector<Node> xyz = Items();
  // Each part is read through its own Node, so a bad y is reported at the list's place plus "/1".
  return {xyz[0].Float(), xyz[1].Float(), xyz[2].Float()};
}

host::Color Node::Color() const {
  if (value_->is_string()) {
    const std::string& s = String();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    // The length is settled before characters are read: "#" with three pairs is 7, with an alpha
    // pair 9. This guarantees that `channel` finds both digits.
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
    if (!ok) Fail("\"" + s + "\" is not a colour (\"#rrggbb\" or \"#rrggbbaa\")");
    auto channel = [&](std::size_t i) {
      // In "#ff8000" the green pair starts at index 3: 8 * 16 + 0 = 128, and 128 / 255 is about
      // 0.502.
      return static_cast<float>(hex(s[i]) * 16 + hex(s[i + 1])) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
  }
  Expect(value_->is_object(), "a colour ({\"r\", \"g\", \"b\", \"a\"} or \"#rrggbb\")");
  // Comes before the reads, so a misspelt key is reported as unknown instead of its proper name as
  // missing. The values are not clamped: an r of 2 is accepted.
  Keys("a colour", {"r", "g", "b", "a"});
  host::Color c{Get("r").Float(), Get("g").Float(), Get("b").Float(), 1.0f};
  if (auto a = Find("a")) c.a = a->Float();
  return c;
}

host::Rect Node::Rect() const {
  Expect(value_->is_object(), "a rectangle {\"x\", \"y\", \"w\", \"h\"}");
  Keys("a rectangle", {"x", "y", "w", "h"});
  // The braces evaluate left to right, so the first missing key in the order x, y, w, h is the one
  // reported. A negative w or h passes.
  return {Get("x").Float(), Get("y").Float(), Get("w").Float(), Get("h").Float()};
}

}  // namespace runtime::content
