// Reading content files: JSON text with syntax errors placed at line:column, and a cursor over a
// parsed document that knows its JSON pointer, so that every complaint names its place.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/math.h"

namespace runtime::content {

using Json = nlohmann::json;

// What is wrong, and where in the file: a JSON pointer, "line:column" for a syntax error, or
// empty for the file as a whole.
struct Failure {
  std::string place;
  std::string message;
};

// How deep lists and objects may nest in a content file (the game's own go 14 deep): deeper text
// is refused before anything walks it.
constexpr int kMaxJsonDepth = 256;

// Parses a file's text; a syntax error throws a Failure placed at its line and column (both
// counted from 1; a column counts characters, not bytes), nesting deeper than kMaxJsonDepth a
// Failure placed at the JSON pointer of the first value too deep.
Json ParseJson(std::string_view text);

// Throws a Failure placed at the first value nested deeper than `limit` lists and objects (the
// document itself is the first level). Walks the document without recursion.
void CheckDepth(const Json& doc, int limit = kMaxJsonDepth);

// "line:column" of a character of text, given its index (the end of the text is a place too).
std::string LineColumn(std::string_view text, std::size_t index);

// A JSON pointer with one more step: "/objects" + "name" -> "/objects/name" (escaping ~ and /).
std::string PointerStep(const std::string& pointer, std::string_view key);

// "a string", "a number", ... for messages.
std::string_view Describe(const Json& value);

// A value of a parsed document and its place in it.
class Node {
 public:
  Node(const Json& value, std::string place) : value_(&value), place_(std::move(place)) {}

  const Json& json() const { return *value_; }
  const std::string& place() const { return place_; }
  [[noreturn]] void Fail(std::string message) const;

  bool IsNull() const { return value_->is_null(); }
  bool IsString() const { return value_->is_string(); }
  bool IsArray() const { return value_->is_array(); }

  // Objects. Keys fails on the first key not in `allowed` (naming `what` and what it has).
  void Keys(std::string_view what, std::initializer_list<std::string_view> allowed) const;
  void Keys(std::string_view what, const std::vector<std::string_view>& allowed) const;
  std::optional<Node> Find(std::string_view key) const;
  Node Get(std::string_view key) const;  // fails when the key is missing
  // Every key of an object, in the file's (sorted) order.
  std::vector<std::pair<std::string, Node>> Members() const;

  // Arrays.
  std::vector<Node> Items() const;

  // Values.
  double Number() const;
  float Float() const;
  float NonNegative() const;
  double WholeNumber() const;  // any whole number (its range is the field's business)
  int Int() const;
  bool Bool() const;
  const std::string& String() const;
  host::Vec3 Vec3() const;    // [x, y, z]
  host::Color Color() const;  // {r, g, b, a} (a defaults to 1) or "#rrggbb[aa]"
  host::Rect Rect() const;    // {x, y, w, h}
  template <class E>
  E Choice(std::initializer_list<std::pair<std::string_view, E>> choices) const;

 private:
  void Expect(bool ok, std::string_view what) const;
  const Json* value_;
  std::string place_;
};

template <class E>
E Node::Choice(std::initializer_list<std::pair<std::string_view, E>> choices) const {
  const std::string& s = String();
  std::string names;
  for (const auto& [name, value] : choices) {
    if (s == name) return value;
    names += names.empty() ? "" : ", ";
    names += name;
  }
  Fail("\"" + s + "\" is not one of " + names);
}

}  // namespace runtime::content
