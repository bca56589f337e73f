// Content text: a number beyond the range of a double ("1e400") is a fault of the file like a
// syntax error, refused with its line and column, never an exception of the JSON library.
#include <gtest/gtest.h>

#include <string>

#include "runtime/content/json_node.h"

namespace {

TEST(JsonText, NumberOutOfRangeIsPlaced) {
  struct Case {
    std::string text;
    std::string place;
  };
  const Case cases[] = {
      {R"({"x": 1e400})", "1:7"},
      {"[1,\n -1E+999]", "2:2"},
      // The same characters inside a string earlier in the file are not the number.
      {"{\"a\": \"9e999\",\n \"b\": [0, 9e999]}", "2:11"},
  };
  for (const Case& c : cases) {
    try {
      (void)runtime::content::ParseJson(c.text);
      ADD_FAILURE() << c.text << ": read";
    } catch (const runtime::content::Failure& f) {
      EXPECT_EQ(f.place, c.place) << c.text;
      EXPECT_NE(f.message.find("out of range"), std::string::npos) << f.message;
    }
  }
}

}  // namespace
