/*
 * Tests the string methods from the script side: each test runs an assembled listing through the
 * interpreter and compares the lines it traces. The table covers single calls with their edge
 * positions, missing arguments and multi-byte characters. The second test looks at what a traced
 * text alone can't show, such as the elements of a split array.
 */
#include "ui/player/KelString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"

namespace {

using KelStringMethodTest = KelActionTest;

// One call: args are operands in listing syntax, so a string carries its own quotes, and result is
// the traced text without the "KelTrace: " prefix.
struct StringMethodCase {
  const char* subject;
  const char* method;
  std::vector<std::string> args;
  const char* result;
};

// An array is traced as its elements joined by commas, so splitting "a,b,,c" at "," shows the
// subject again. Case changes leave C3 A9 as it is.
TEST_F(KelStringMethodTest, MethodTable) {
  const StringMethodCase cases[] = {
      {"abc", "charAt", {"int:1"}, "b"},
      {"abc", "charAt", {"int:3"}, ""},
      {"abc", "charAt", {"int:4"}, "undefined"},
      {"abc", "charAt", {"int:-1"}, "undefined"},
      {"abc", "charCodeAt", {"int:0"}, "97"},
      {"abc", "charCodeAt", {"int:3"}, "0"},
      {"a\xC3\xA9z", "charCodeAt", {"int:1"}, "233"},
      {"a\xC3\xA9z", "charAt", {"int:2"}, "z"},
      {"ab", "concat", {"int:1", "str:\"c\""}, "ab1c"},
      {"", "fromCharCode", {"int:72", "int:233"}, "H\xC3\xA9"},
      {"banana", "indexOf", {"str:\"a\"", "int:2"}, "3"},
      {"banana", "indexOf", {"str:\"a\"", "int:2", "int:0"}, "1"},
      {"banana", "indexOf", {"str:\"x\""}, "-1"},
      {"banana", "indexOf", {}, "undefined"},
      {"banana", "lastIndexOf", {"str:\"a\""}, "undefined"},
      {"abcdef", "slice", {"int:-2"}, "ef"},
      {"abcdef", "slice", {"int:4", "int:2"}, ""},
      {"abcdef", "slice", {"int:1", "int:-2"}, "bcd"},
      {"abcdef", "slice", {}, "undefined"},
      {"abcdef", "substring", {"int:4", "int:1"}, "bcd"},
      {"abcdef", "substring", {"int:-3", "int:2"}, "ab"},
      {"abcdef", "substr", {"int:-2"}, "ef"},
      {"abcdef", "substr", {"int:-8", "int:3"}, "a"},
      {"abcdef", "substr", {"int:1", "int:2"}, "bc"},
      {"a\xC3\xA9Z", "toUpperCase", {}, "A\xC3\xA9Z"},
      {"a\xC3\xA9Z", "toLowerCase", {}, "a\xC3\xA9z"},
      {"a,b,,c", "split", {"str:\",\""}, "a,b,,c"},
      {"a,b,,c", "split", {"str:\",\"", "int:2"}, "a,b"},
      {"a,b,,c", "split", {"str:\",\"", "int:0"}, ""},
      {"a\xC3\xA9", "split", {"str:\"\""}, "a,\xC3\xA9"},
      {"", "split", {"str:\",\""}, ""},
      {"a-b", "split", {}, "a-b"},
  };
  for (const StringMethodCase& c : cases) {
    const std::string listing =
        CallListing(std::string("PushString \"") + c.subject + "\"", c.method, c.args);
    EXPECT_EQ(Run(listing, 7), (std::vector<std::string>{std::string("KelTrace: ") + c.result}))
        << c.subject << "." << c.method;
  }
}

// Four pieces give length 4, and the piece at index 2 is the empty one between the two commas,
// hence 0. The five bytes C3 A9 E2 82 AC are two characters, hence 2. That operand stands in an
// ordinary literal between the raw ones, because a raw literal would not turn the \x escapes into
// bytes.
TEST_F(KelStringMethodTest, SplitGivesArraysAndLengthCountsCharacters) {
  EXPECT_EQ(Run(R"(
    ; "a,b,,c".split(",").length and its empty third piece
    Push str:"," int:1 str:"a,b,,c" str:"split"
    CallMethod
    StoreRegister 1
    PushStringGetMember "length"
    Trace
    Push reg:1
    PushStringGetMember "2"
    StringLength
    Trace
    ; one two-byte and one three-byte character
)"
                "PushString \"\xC3\xA9\xE2\x82\xAC\"\n"
                R"(
    PushStringGetMember "length"
    Trace
    ; a method value of the global string object
    PushStringGetVar "String"
    PushStringGetMember "charAt"
    TypeOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 4", "KelTrace: 0", "KelTrace: 2",
                                      "KelTrace: function"}));
}

}  // namespace
